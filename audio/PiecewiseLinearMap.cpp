/*
 * Evaluates the curve by finding the first key above x, holding flat beyond both ends and
 * interpolating linearly between the two keys around x.
 */
#include "audio/PiecewiseLinearMap.h"

#include <iterator>

float PiecewiseLinearMap::Lookup(float x) const
{
    if (m_points.empty())
        return 0.0f;
    const auto upper = m_points.upper_bound(x);
    if (upper == m_points.begin())
        return upper->second;
    if (upper == m_points.end())
        return std::prev(upper)->second;
    const auto lower = std::prev(upper);
    // Example: points (100, 0) and (200, 10) at x = 150 give 50 / 100 * 10 + 0 = 5.
    return (x - lower->first) / (upper->first - lower->first) * (upper->second - lower->second) + lower->second;
}
