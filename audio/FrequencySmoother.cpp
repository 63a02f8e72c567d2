#include "audio/FrequencySmoother.h"

double FrequencySmoother::Push(double value)
{
    m_history.push_back(value);
    if (static_cast<int>(m_history.size()) > m_maxCount)
        m_history.pop_front();
    return Average();
}

double FrequencySmoother::Restart(double value)
{
    m_history.clear();
    return Push(value);
}

double FrequencySmoother::Average() const
{
    if (m_history.empty())
        return 0.0;
    const double alpha = 2.0 / (static_cast<double>(m_history.size()) + 1.0);
    double y = m_history.front();
    for (double v : m_history)
        y = alpha * v + (1.0 - alpha) * y;
    return y;
}
