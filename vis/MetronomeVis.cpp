/*
 * Builds the metronome composite from a single MetronomeTime over the stream. Lambdas capturing
 * this turn that time into the sources every child display reads. The three shown views are
 * appended in View order, and the time line and swinging meter are added as hidden children. The
 * constructor then sets the default view, loads the composite and restores the view.
 */
#include "vis/MetronomeVis.h"

#include "framework/GlobalObjectFactory.h"

const char* const MetronomeVis::kTypeName = "MetronomeVis";

MetronomeVis::MetronomeVis(TiXmlElement* element) : MetronomeVis(element, OutputMetronomeStream()) {}

// Members are built in declaration order, so m_stream, m_time and the callables exist before the
// children that take them.
MetronomeVis::MetronomeVis(TiXmlElement* element, const MetronomeStream& stream) :
    Vis(element), m_stream(stream), m_time(stream), m_beatPhase([this] { return m_time.BeatPhase(); }),
    m_barPhase([this] { return m_time.BarPhase(); }), m_beatPhaseAt([this](float t) { return m_time.BeatPhaseAt(t); }),
    m_barPhaseAt([this](float t) { return m_time.BarPhaseAt(t); }),
    m_position([this] { return static_cast<float>(m_time.PlaybackPosition()); }),
    m_beatColumns(GetChild(element, "BeatVis"), m_beatPhase, m_barPhase),
    m_timeLine(GetChild(element, "TimeVis"), m_position, m_beatPhaseAt, m_barPhaseAt),
    m_barMarkers(GetChild(element, "BarVis"), m_beatPhase, m_barPhase),
    m_swingingMeter(GetChild(element, "DualAnalogVis"), m_beatPhase, m_barPhase, m_stream.running,
                    m_stream.beatsPerBar),
    m_blank(element)
{
    // The append order matches the View enum passed to SetCurrentIndex.
    AppendChild(&m_beatColumns);
    AppendChild(&m_barMarkers);
    AppendChild(&m_blank);
    AppendHiddenChild(&m_timeLine);
    AppendHiddenChild(&m_swingingMeter);
    // BeatColumns is only the default; RestoreCurrentChild, after loading, may select another
    // view.
    SetCurrentIndex(BeatColumns);
    LoadComposite(element, kTypeName);
    RestoreCurrentChild();
}

MetronomeVis::~MetronomeVis() = default;

void RegisterMetronomeVis()
{
    Orv::RegisterClass<MetronomeVis>(MetronomeVis::kTypeName, "",
                                     [](TiXmlElement* element) { return new MetronomeVis(element); });
}
