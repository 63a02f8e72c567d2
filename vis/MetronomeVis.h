#pragma once

#include "vis/BlankVis.h"
#include "vis/DualAnalogVis.h"
#include "vis/MetronomeDisplays.h"
#include "vis/MetronomeTime.h"
#include "vis/Vis.h"

class TiXmlElement;

// The metronome screen's display, switched by a click: beat columns, sweeping bar markers,
// nothing. The time line and the swinging meter are built, configured and resized with it but
// never shown. The shown view is kept in the profile under "MetronomeVis".
//
// XML children, all required: "BeatVis", "TimeVis", "BarVis" ("Color" each) and "DualAnalogVis"
// ("Color", "DialLength", "DialWidth", "OnTop" and the meter's "Analog").
class MetronomeVis : public Vis {
public:
    static const char* const kTypeName;  // "MetronomeVis", also the profile key
    enum View { BeatColumns, BarMarkers, Blank, ViewCount };

    // The time of AudioIO's output stream and the bar in the playback buffer.
    explicit MetronomeVis(TiXmlElement* element);
    MetronomeVis(TiXmlElement* element, const MetronomeStream& stream);
    ~MetronomeVis() override;

private:
    MetronomeStream m_stream;
    MetronomeTime m_time;
    FloatSource m_beatPhase;
    FloatSource m_barPhase;
    TimeVis::PhaseOfTime m_beatPhaseAt;
    TimeVis::PhaseOfTime m_barPhaseAt;
    FloatSource m_position;
    BeatVis m_beatColumns;
    TimeVis m_timeLine;
    BarVis m_barMarkers;
    DualAnalogVis m_swingingMeter;
    BlankVis m_blank;
};

// Registers "MetronomeVis" with the object factory.
void RegisterMetronomeVis();
