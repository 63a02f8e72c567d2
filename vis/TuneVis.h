#pragma once

#include "vis/BlankVis.h"
#include "vis/FretVis.h"
#include "vis/MeterPolicies.h"
#include "vis/MeterVis.h"
#include "vis/SlidingMeterVis.h"
#include "vis/Vis.h"

#include <map>
#include <string>

class Note;
class TiXmlElement;

// The tuner screen's main display: one of six views of how far the measured frequency lies from
// the target, switched by a click: cents dial, hertz dial, sliding note scale, cents line scale,
// hertz line scale, nothing. The shown view is kept in the profile under "TuneVis".
//
// XML children, all required: "Hertz" ("Width", "Unit"), "Cents" ("Unit"), "Meter" (the four
// meters), "SlidingMeter" and "Fret". The fret display is configured but never shown.
class TuneVis : public Vis {
public:
    static const char* const kTypeName;   // "TuneVis"

    // Measures with the analysis engine against AppConfig's target.
    explicit TuneVis(TiXmlElement* element);
    TuneVis(TiXmlElement* element, const FloatSource& measured, const FloatSource& target);
    ~TuneVis() override;

    void ClearFretNotes();
    void AddFretNote(const Note& note);
    // Hz to name, ascending.
    const std::map<float, std::string>& GetFretNotes() const { return m_fret.GetEntries(); }

    enum View { CentsDial, HertzDial, SlidingScale, CentsLineScale, HertzLineScale, Blank, ViewCount };

private:
    FloatSource m_target;
    FloatSource m_measured;
    HertzPolicy m_hertzPolicy;
    CentsPolicy m_centsPolicy;
    MeterValueFunctor<HertzPolicy> m_hertzValue;
    MeterValueFunctor<CentsPolicy> m_centsValue;
    SimpleDialVis<HertzPolicy> m_hertzDial;
    SimpleDialVis<CentsPolicy> m_centsDial;
    SimpleLineScaleVis<HertzPolicy> m_hertzLineScale;
    SimpleLineScaleVis<CentsPolicy> m_centsLineScale;
    SlidingMeterVis<FloatSource, FloatSource> m_slidingScale;
    FretVis<FloatSource> m_fret;
    BlankVis m_blank;
};

// How far the measured frequency lies from the target, -1 .. +1, reaching ±1 at the policy's
// ends and linear in hertz on each side of the target; for the in-tune light. No target gives 0,
// a measured value that is not a number -1 (as no pitch does).
template <class Policy>
class TuneValueFunctor : public Policy {
public:
    // Measures with the analysis engine against AppConfig's target.
    TuneValueFunctor();
    TuneValueFunctor(const FloatSource& measured, const FloatSource& target);
    virtual ~TuneValueFunctor() = default;

    virtual float operator()();

protected:
    FloatSource m_measured;
    FloatSource m_target;
};

extern template class TuneValueFunctor<CentsPolicy>;

// Closeness to the target for the in-tune light, 0..1: (1 - |tune value|)², 1 exactly on the
// target, 0 at the policy's ends and beyond.
template <class Policy>
class TuneSqrAbsValueFunctor : public TuneValueFunctor<Policy> {
public:
    using TuneValueFunctor<Policy>::TuneValueFunctor;

    float operator()() override;
};

extern template class TuneSqrAbsValueFunctor<CentsPolicy>;

// Registers "TuneVis" with the object factory.
void RegisterTuneVis();
