/*
 * Tests the hertz and cents policies, which turn a target frequency into a meter range, and
 * MeterValueFunctor, which places a measured frequency in that range as a fraction. Each policy is
 * built from an XML element holding Width and Unit. The functor takes a measured source, a target
 * source and a policy, and each case calls it once.
 */
#include "vis/MeterPolicies.h"

#include "tests/vis/VisDrawing.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vis_test;

namespace {

// Wraps a fixed number as a source the functor can call.
FloatSource Constant(float value)
{
    return [value] { return value; };
}

} // namespace

TEST(MeterPolicies, FiftyCentsRatioIsTheFloatCentRaisedInDouble)
{
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so this pins the constant to
    // this exact double.
    EXPECT_DOUBLE_EQ(CentsPolicy::kFiftyCentsRatio, 1.0293031583608812);
}

TEST(MeterPolicies, RangesAroundTheTarget)
{
    TuneVisDocument xml;
    float lower = 0, upper = 0;
    HertzPolicy(xml.Child("Hertz")).GetRange(440.55f, lower, upper);
    // The fixture's hertz width puts the ends 5 Hz either side of the target.
    EXPECT_FLOAT_EQ(lower, 435.55f);
    EXPECT_FLOAT_EQ(upper, 445.55f);

    CentsPolicy cents(xml.Child("Cents"));
    cents.GetRange(440.0f, lower, upper);
    // The upper end is about 452.8934, 12.8934 above 440; the lower end lies the same 12.8934
    // below, at 427.1066.
    EXPECT_NEAR(upper, 452.8934, 1e-3);
    EXPECT_NEAR(lower, 427.1066, 1e-3);   // mirrored in hertz, not 440 / ratio
    EXPECT_EQ(cents.GetUnit(), "c");
}

TEST(MeterPolicies, MissingWidthOrUnitIsAnXmlError)
{
    XmlDocument document("policies.xml");
    document.Parse("<P><NoWidth Unit=\"Hz\" /><NoUnit Width=\"10\" /></P>");
    TiXmlElement* root = document.RootElement();
    EXPECT_THROW(HertzPolicy(root->FirstChildElement("NoWidth")), XMLLoadSave::XMLLoadSaveException);
    EXPECT_THROW(HertzPolicy(root->FirstChildElement("NoUnit")), XMLLoadSave::XMLLoadSaveException);
    EXPECT_THROW(CentsPolicy(root->FirstChildElement("NoUnit")), XMLLoadSave::XMLLoadSaveException);
}

TEST(MeterValueFunctor, PlacesTheMeasuredFrequencyInTheRange)
{
    XmlDocument document("policies.xml");
    document.Parse("<P><Wide Width=\"50\" Unit=\"Hz\" /><Flat Width=\"0\" Unit=\"Hz\" /></P>");
    const HertzPolicy wide(document.RootElement()->FirstChildElement("Wide"));
    const HertzPolicy flat(document.RootElement()->FirstChildElement("Flat"));
    TuneVisDocument xml;
    const CentsPolicy cents(xml.Child("Cents"));
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // Wide spans 415 to 465 around 440: 445 gives (445 - 415) / 50 = 0.6, and 390 gives (390 -
    // 415) / 50 = -0.5. For cents, 445 gives (445 - 427.1066) / 25.7868 = 0.6939.
    struct Case {
        const char* what;
        float value, expected;
    } cases[] = {
        {"hertz at the target", MeterValueFunctor<HertzPolicy>(Constant(440), Constant(440), wide)(), 0.5f},
        {"hertz 445", MeterValueFunctor<HertzPolicy>(Constant(445), Constant(440), wide)(), 0.6f},
        {"hertz below the range", MeterValueFunctor<HertzPolicy>(Constant(390), Constant(440), wide)(), -0.5f},
        {"cents 445", MeterValueFunctor<CentsPolicy>(Constant(445), Constant(440), cents)(), 0.6939f},
        {"cents upper end", MeterValueFunctor<CentsPolicy>(Constant(452.8934f), Constant(440), cents)(), 1.0f},
        // Degenerate inputs leave the meter at rest instead of giving inf or NaN.
        {"target 0", MeterValueFunctor<CentsPolicy>(Constant(445), Constant(0), cents)(), kMeterRestValue},
        {"target NaN", MeterValueFunctor<CentsPolicy>(Constant(445), Constant(nan), cents)(), kMeterRestValue},
        {"width 0", MeterValueFunctor<HertzPolicy>(Constant(440), Constant(440), flat)(), kMeterRestValue},
        {"measured NaN", MeterValueFunctor<HertzPolicy>(Constant(nan), Constant(440), wide)(), kMeterRestValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.value, c.expected, 1e-4);
    }
}
