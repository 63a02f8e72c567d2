#include "audio/JumpFilter.h"

#include <algorithm>
#include <cmath>

float JumpFilter::Filter(float value)
{
    m_history[static_cast<std::size_t>(m_next)] = value;
    m_next = (m_next + 1) % kMaxCount;
    m_count = std::min(m_count + 1, kMaxCount);

    m_jumped = false;
    if (std::fabs(value - m_anchor) < kTolerance)
        return value;
    for (int i = 0; i < m_count; ++i) {
        if (std::fabs(m_history[static_cast<std::size_t>(i)] - value) > kTolerance)
            return m_anchor;
    }
    m_anchor = value;
    m_jumped = true;
    return value;
}
