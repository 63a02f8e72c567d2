#pragma once

#include "framework/GridLayout.h"
#include "vis/VisBase.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

class TiXmlElement;

namespace Orv {

class ObjectSlider;

// A light: a value 0..1 shown as the position of a slider laid over a picture. The position
// follows the value on every timer tick and asks for a redraw only when it changes, so an
// unchanging value costs no drawing. XML children, both optional and created once: "Orv::Image"
// and then "Orv::ObjectSlider", each covering the whole light. GUI thread only.
class ObjectSliderVis : public GridLayout {
public:
    // typeName is the registered name the loader runs under.
    ObjectSliderVis(TiXmlElement* element, const FloatSource& value, const std::string& typeName);
    ~ObjectSliderVis() override;

    // Moves the slider to trunc(value × (max − min)) + min; a value outside 0..1 (or not a
    // number, as 0) is taken at the nearer end. Nothing without a slider.
    void Update();
    // False: the light repaints itself whenever its slider moves.
    bool HasNewPicture() override { return false; }

    ObjectSlider* GetSlider() const { return m_slider.get(); }
    const std::vector<boost::shared_ptr<GuiObject>>& GetLightChildren() const { return m_lightChildren; }

private:
    bool LoadChildren(TiXmlElement* element);
    void OnTimer(Signal::Base* signal, GuiObject* object);
    boost::shared_ptr<GuiObject> CreateChild(TiXmlElement* element, const std::string& tag);

    bool m_loaded = false;
    std::vector<boost::shared_ptr<GuiObject>> m_lightChildren;  // creation order
    boost::shared_ptr<ObjectSlider> m_slider;
    FloatSource m_value;
};

}  // namespace Orv

// The in-tune light of the tuner screen: the closeness of the measured frequency to the target.
class PowerLightVis : public Orv::ObjectSliderVis {
public:
    static const char* const kTypeName;  // "PowerLightVis"

    explicit PowerLightVis(TiXmlElement* element);
    PowerLightVis(TiXmlElement* element, const FloatSource& value);
};

// The beat light of the metronome screen: the time left in the beat heard, 1 at the beat falling
// to 0; 0 while the metronome is stopped.
class BeatLightVis : public Orv::ObjectSliderVis {
public:
    static const char* const kTypeName;  // "BeatLightVis"

    explicit BeatLightVis(TiXmlElement* element);
    BeatLightVis(TiXmlElement* element, const FloatSource& value);
};

// Register "PowerLightVis" and "BeatLightVis" with the object factory.
void RegisterPowerLightVis();
void RegisterBeatLightVis();
