#include "audio/JumpFilter.h"

#include <cmath>

float JumpFilter::Filter(float value)
{
    m_history.push_front(value);
    if (static_cast<int>(m_history.size()) > m_maxCount)
        m_history.pop_back();

    m_jumped = false;
    if (std::fabs(value - m_anchor) < m_tolerance)
        return value;
    for (float kept : m_history) {
        if (std::fabs(kept - value) > m_tolerance)
            return m_anchor;
    }
    m_anchor = value;
    m_jumped = true;
    return value;
}
