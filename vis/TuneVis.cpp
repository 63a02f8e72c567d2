/*
 * Builds the tuner composite and its tune-value functors. One measured and one target source feed
 * the hertz and cents policies, the value functors built on them, and the meters that call those
 * functors at each paint. Views are appended in View enum order, so each enum value is also that
 * view's rotation index. The cents dial is the default until a stored view replaces it.
 */
#include "vis/TuneVis.h"

#include "audio/AnalysisEngine.h"
#include "framework/GlobalObjectFactory.h"
#include "model/AppConfig.h"
#include "model/NoteStore.h"

#include <cmath>

namespace {

float TargetFrequency()
{
    return AppConfigInstance().Frequency;
}

float MeasuredFrequency()
{
    return AnalysisEngineInstance().GetFrequency();
}

constexpr float kFarBelow = -1.0f;
constexpr float kFarAbove = 1.0f;

} // namespace

const char* const TuneVis::kTypeName = "TuneVis";

// The free functions read the engine and AppConfig at every call, so a new target reaches the
// meters without rebuilding.
TuneVis::TuneVis(TiXmlElement* element) : TuneVis(element, &MeasuredFrequency, &TargetFrequency) {}

// Members start in header declaration order, and the value functors and meters take the sources
// and policies, so those must stay declared first.
TuneVis::TuneVis(TiXmlElement* element, const FloatSource& measured, const FloatSource& target)
    : Vis(element),
      m_target(target),
      m_measured(measured),
      m_hertzPolicy(GetChild(element, "Hertz")),
      m_centsPolicy(GetChild(element, "Cents")),
      m_hertzValue(m_measured, m_target, m_hertzPolicy),
      m_centsValue(m_measured, m_target, m_centsPolicy),
      m_hertzDial(GetChild(element, "Meter"), m_hertzValue, m_target, m_hertzPolicy),
      m_centsDial(GetChild(element, "Meter"), m_centsValue, m_target, m_centsPolicy),
      m_hertzLineScale(GetChild(element, "Meter"), m_hertzValue, m_target, m_hertzPolicy),
      m_centsLineScale(GetChild(element, "Meter"), m_centsValue, m_target, m_centsPolicy),
      m_slidingScale(GetChild(element, "SlidingMeter"), m_measured, m_target),
      m_fret(GetChild(element, "Fret"), m_measured),
      m_blank(element)
{
    AppendChild(&m_centsDial);
    AppendChild(&m_hertzDial);
    AppendChild(&m_slidingScale);
    AppendChild(&m_centsLineScale);
    AppendChild(&m_hertzLineScale);
    AppendChild(&m_blank);
    SetCurrentIndex(CentsDial);
    LoadComposite(element, kTypeName);
    // A stored index outside 0..5, or no entry at all (kNoChild), leaves the cents dial shown.
    RestoreCurrentChild();
}

TuneVis::~TuneVis()
{
    SaveCurrentChild();
}

void TuneVis::ClearFretNotes()
{
    m_fret.ClearEntries();
}

void TuneVis::AddFretNote(const Note& note)
{
    m_fret.AddEntry(note);
}

template <class Policy>
TuneValueFunctor<Policy>::TuneValueFunctor() : TuneValueFunctor(&MeasuredFrequency, &TargetFrequency)
{
}

template <class Policy>
TuneValueFunctor<Policy>::TuneValueFunctor(const FloatSource& measured, const FloatSource& target)
    : m_measured(measured), m_target(target)
{
}

template <class Policy>
float TuneValueFunctor<Policy>::operator()()
{
    const float t = m_target();
    float lower = 0;
    float upper = 0;
    this->GetRange(t, lower, upper);
    // No target (0, or not a number) has no range to measure against.
    if (upper == t || lower == t || std::isnan(t))
        return 0.0f;
    const float m = m_measured();
    if (std::isnan(m))
        return kFarBelow;
    if (m < lower)
        return kFarBelow;
    if (m > upper)
        return kFarAbove;
    // E.g. target 440 with range 430..450: 445 gives 5/10 = 0.5 and 435 gives -5/10 = -0.5, each
    // side scaled by its own half of the range.
    if (m > t)
        return (m - t) / (upper - t);
    return (m - t) / (t - lower);
}

template class TuneValueFunctor<CentsPolicy>;

template <class Policy>
float TuneSqrAbsValueFunctor<Policy>::operator()()
{
    // The !(v > 0) test also maps a NaN to 0; e.g. a tune value of -0.5 gives v = 0.5 and a result
    // of 0.25.
    const float v = 1.0f - std::fabs(TuneValueFunctor<Policy>::operator()());
    if (!(v > 0.0f))
        return 0.0f;
    return v < 1.0f ? v * v : 1.0f;
}

template class TuneSqrAbsValueFunctor<CentsPolicy>;

void RegisterTuneVis()
{
    Orv::RegisterClass<TuneVis>(TuneVis::kTypeName, "", [](TiXmlElement* element) { return new TuneVis(element); });
}
