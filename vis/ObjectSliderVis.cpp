/*
 * Shows a value as a slider position over a picture. On each timer signal, Update clamps the value
 * and moves the slider. The first run of LoadChildren creates the children through the object
 * factory. PowerLightVis reads a closeness functor, and BeatLightVis reads the beat time left from
 * a function-local MetronomeTime; both are registered with the factory by name.
 */
#include "vis/ObjectSliderVis.h"

#include "audio/AnalysisEngine.h"
#include "framework/GlobalObjectFactory.h"
#include "framework/Signals.h"
#include "framework/widgets/ObjectSlider.h"
#include "model/AppConfig.h"
#include "vis/MeterPolicies.h"
#include "vis/MetronomeTime.h"
#include "vis/TuneVis.h"

#include <cmath>

namespace Orv {

ObjectSliderVis::ObjectSliderVis(TiXmlElement* element, const FloatSource& value, const std::string& typeName) :
    GridLayout(element, true), m_value(value)
{
    // The timer is connected even with no element; Update then returns because there is no slider.
    ConnectSignal<Signal::Timer>(this, &ObjectSliderVis::OnTimer, this, nullptr);
    if (!element)
        return;
    // The loader and Load may both run LoadChildren; m_loaded makes the second call return without
    // creating duplicates.
    AddElementLoader([this](TiXmlElement* e) { return LoadChildren(e); });
    Load(element, this, typeName, &ObjectSliderVis::LoadChildren);
}

ObjectSliderVis::~ObjectSliderVis() = default;

boost::shared_ptr<GuiObject> ObjectSliderVis::CreateChild(TiXmlElement* element, const std::string& tag)
{
    // A missing tag gives an empty pointer and adds nothing.
    if (!HasChild(element, tag))
        return {};
    // The factory reports a type it cannot make; such a child is left out.
    boost::shared_ptr<GuiObject> child =
        DllGlobalObjectFactoryInstance().CreateObjectFromElement(GetChild(element, tag));
    if (child)
        m_lightChildren.push_back(child);
    return child;
}

bool ObjectSliderVis::LoadChildren(TiXmlElement* element)
{
    if (m_loaded)
        return true;
    CreateChild(element, "Orv::Image");
    // If the created object is not an ObjectSlider, the cast yields null, so Update does nothing
    // even though the object is kept in m_lightChildren.
    m_slider = boost::dynamic_pointer_cast<ObjectSlider>(CreateChild(element, "Orv::ObjectSlider"));
    // Each child covers the whole grid area, in creation order.
    for (const boost::shared_ptr<GuiObject>& child : m_lightChildren)
        AddObjectFractions(child.get(), 0.0f, 0.0f, 1.0f, 1.0f, nullptr, nullptr);
    m_loaded = true;
    return true;
}

void ObjectSliderVis::OnTimer(Signal::Base*, GuiObject*)
{
    Update();
}

void ObjectSliderVis::Update()
{
    if (!m_slider)
        return;
    // With min 0, max 10 and a value of 0.37, the product 3.7 truncates to position 3; NaN is
    // taken as 0 and gives min.
    float value = m_value();
    // Truncating a product that is not a finite number would be undefined.
    if (!(value > 0.0f))
        value = 0.0f;
    else if (value > 1.0f)
        value = 1.0f;
    const int min = m_slider->GetMin();
    const int max = m_slider->GetMax();
    m_slider->SetPosition(static_cast<int>(value * static_cast<float>(max - min)) + min);
}

}  // namespace Orv

namespace {

// The light is polled every tick: reading the engine's last estimate, it leaves each new window to
// the tuner screen's update, which shows a note only from a window it analysed itself.
float LastMeasuredFrequency()
{
    return AnalysisEngineInstance().GetLastFrequency();
}

float TargetFrequency()
{
    return AppConfigInstance().Frequency;
}

float TuneCloseness()
{
    // The functor is built on the first call and kept, holding pointers to the two reader
    // functions.
    static TuneSqrAbsValueFunctor<CentsPolicy> closeness(&LastMeasuredFrequency, &TargetFrequency);
    return closeness();
}

float BeatTimeLeft()
{
    // It is built once, but each stream callable reads the singletons again on every call, so
    // later changes to tempo or stream are still seen.
    static const MetronomeTime time(OutputMetronomeStream());
    return time.BeatValue();
}

}  // namespace

const char* const PowerLightVis::kTypeName = "PowerLightVis";

PowerLightVis::PowerLightVis(TiXmlElement* element) : PowerLightVis(element, &TuneCloseness) {}

PowerLightVis::PowerLightVis(TiXmlElement* element, const FloatSource& value) :
    ObjectSliderVis(element, value, kTypeName)
{}

const char* const BeatLightVis::kTypeName = "BeatLightVis";

BeatLightVis::BeatLightVis(TiXmlElement* element) : BeatLightVis(element, &BeatTimeLeft) {}

BeatLightVis::BeatLightVis(TiXmlElement* element, const FloatSource& value) : ObjectSliderVis(element, value, kTypeName)
{}

void RegisterPowerLightVis()
{
    Orv::RegisterClass<PowerLightVis>(PowerLightVis::kTypeName, "",
                                      [](TiXmlElement* element) { return new PowerLightVis(element); });
}

void RegisterBeatLightVis()
{
    Orv::RegisterClass<BeatLightVis>(BeatLightVis::kTypeName, "",
                                     [](TiXmlElement* element) { return new BeatLightVis(element); });
}
