/*
 * Implements the two tuning-meter ranges and maps a measured frequency to a meter value around the
 * target. MeterValueFunctor asks its policy for the range at each call, so the target may change
 * between calls.
 */
#include "vis/MeterPolicies.h"

#include "framework/xml/XMLLoadSave.h"

#include <cmath>

const double CentsPolicy::kFiftyCentsRatio = std::pow(static_cast<double>(1.0005778074264526f), 50.0);

HertzPolicy::HertzPolicy(TiXmlElement* element)
{
    XMLLoadSave reader;
    reader.GetAttribute(m_width, element, "Width", true);
    reader.GetAttribute(m_unit, element, "Unit", true);
}

void HertzPolicy::GetRange(float centre, float& lower, float& upper) const
{
    lower = centre - m_width * 0.5f;
    upper = centre + m_width * 0.5f;
}

CentsPolicy::CentsPolicy(TiXmlElement* element)
{
    XMLLoadSave reader;
    reader.GetAttribute(m_unit, element, "Unit", true);
}

void CentsPolicy::GetRange(float centre, float& lower, float& upper) const
{
    upper = static_cast<float>(centre * kFiftyCentsRatio);
    // For a centre of 440 Hz and an upper end u, the lower end is 880 - u, so the centre lies
    // exactly halfway.
    lower = 2.0f * centre - upper;
}

template <class Policy>
float MeterValueFunctor<Policy>::operator()() const
{
    const float measured = m_measured();
    float lower = 0.0f;
    float upper = 0.0f;
    m_policy.GetRange(m_target(), lower, upper);
    // A target of 0 or not a number, or a zero width, leaves no range to divide by.
    if (!(upper != lower) || !std::isfinite(lower) || !std::isfinite(upper))
        return kMeterRestValue;
    // With a range of 430 to 450 Hz, a measured 445 Hz gives 0.75 and 460 Hz gives 1.5, left
    // unclamped.
    const float value = (measured - lower) / (upper - lower);
    return std::isnan(value) ? kMeterRestValue : value;
}

template class MeterValueFunctor<HertzPolicy>;
template class MeterValueFunctor<CentsPolicy>;
