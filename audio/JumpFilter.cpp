/*
 * Each estimate goes into the ring first. One near the anchor passes at once. Otherwise it becomes
 * the anchor only when every held estimate, itself included, lies within the tolerance of it.
 */
#include "audio/JumpFilter.h"

#include <algorithm>
#include <cmath>

namespace {

// How far apart a and b lie, in cents; infinite unless both are above 0.
double CentsApart(float a, float b)
{
    if (!(a > 0.0f && b > 0.0f))
        return HUGE_VAL;
    return std::fabs(1200.0 * std::log2(static_cast<double>(a) / b));
}

} // namespace

float JumpFilter::Filter(float value)
{
    m_history[static_cast<std::size_t>(m_next)] = value;
    m_next = (m_next + 1) % kMaxCount;
    m_count = std::min(m_count + 1, kMaxCount);

    m_jumped = false;
    if (IsNearAnchor(value))
        return value;
    // Until five estimates have arrived only m_count are checked, so the first one, infinitely far
    // from anchor 0 and alone in the ring, is accepted at once.
    for (int i = 0; i < m_count; ++i) {
        if (CentsApart(m_history[static_cast<std::size_t>(i)], value) > kToleranceCents)
            return m_anchor;
    }
    m_anchor = value;
    m_jumped = true;
    return value;
}

bool JumpFilter::IsNearAnchor(float value) const
{
    return CentsApart(value, m_anchor) < kToleranceCents;
}
