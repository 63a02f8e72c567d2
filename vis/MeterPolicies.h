#pragma once

#include "vis/VisBase.h"

#include <string>

class TiXmlElement;

// The range of a tuning meter around its centre (the target frequency, Hz), and the unit shown
// beside it. Value types, copied into every meter that uses them.

// ± half a configured width in hertz. XML: "Width" (Hz), "Unit".
class HertzPolicy {
public:
    HertzPolicy() = default;
    explicit HertzPolicy(TiXmlElement* element);

    void GetRange(float centre, float& lower, float& upper) const;
    const std::string& GetUnit() const { return m_unit; }

private:
    std::string m_unit;
    float m_width = 0.0f;
};

// ± 50 cents above the centre; the lower end mirrors the upper one linearly in hertz
// (centre - (upper - centre)), not centre / ratio. XML: "Unit".
class CentsPolicy {
public:
    // 2^(1/1200) as the nearest 32-bit float, raised to the 50th power in double precision.
    static const double kFiftyCentsRatio;

    CentsPolicy() = default;
    explicit CentsPolicy(TiXmlElement* element);

    void GetRange(float centre, float& lower, float& upper) const;
    const std::string& GetUnit() const { return m_unit; }

private:
    std::string m_unit;
};

// The meter value of the measured frequency: 0 at the policy's lower end around the target, 0.5 at
// the target, 1 at the upper end; not clamped. Degenerate inputs give kMeterRestValue.
template <class Policy>
class MeterValueFunctor {
public:
    MeterValueFunctor(const FloatSource& measured, const FloatSource& target, const Policy& policy)
        : m_measured(measured), m_target(target), m_policy(policy)
    {
    }
    float operator()() const;

private:
    FloatSource m_measured;
    FloatSource m_target;
    Policy m_policy;
};

extern template class MeterValueFunctor<HertzPolicy>;
extern template class MeterValueFunctor<CentsPolicy>;
