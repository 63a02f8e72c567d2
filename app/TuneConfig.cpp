/*
 * Builds the tuner's configuration from one XML element, handing each store the child element
 * named for it.
 */
#include "app/TuneConfig.h"

TuneConfig::TuneConfig(TiXmlElement* config)
    : m_instruments(GetChild(config, "InstrumentStore"))
    , m_notes(GetChild(config, "NoteStore"))
    , m_transpositions(GetChild(config, "TransposeStore"))
    , m_inputLines(GetChild(config, "InputStore"))
    , m_loudnessCurve(GetChild(config, "PerceivedHearing"))
{
}
