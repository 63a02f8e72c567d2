/*
 * Keeps up to ten estimates, oldest first. Push drops the oldest when full, and Average blends
 * them with weight 2/(count+1), seeded by the oldest.
 */
#include "audio/FrequencySmoother.h"

#include <algorithm>

double FrequencySmoother::Push(double value)
{
    if (m_count == kMaxCount) {
        std::copy(m_history.begin() + 1, m_history.end(), m_history.begin());
        --m_count;
    }
    m_history[static_cast<std::size_t>(m_count++)] = value;
    return Average();
}

double FrequencySmoother::Restart(double value)
{
    m_count = 0;
    return Push(value);
}

double FrequencySmoother::Average() const
{
    if (m_count == 0)
        return 0.0;
    // The first pass blends the oldest with itself. For 100, 100, 200: alpha 0.5, so y = 100, 100,
    // 100, then 150.
    const double alpha = 2.0 / (static_cast<double>(m_count) + 1.0);
    double y = m_history[0];
    for (int i = 0; i < m_count; ++i)
        y = alpha * m_history[static_cast<std::size_t>(i)] + (1.0 - alpha) * y;
    return y;
}
