#include "model/TuneConfig.h"

#include "platform/CNumbers.h"

#include <tinyxml.h>

#include <cmath>

namespace {

constexpr const char* kLoudnessCurveTag = "PerceivedHearing";

} // namespace

TuneConfig::TuneConfig(TiXmlElement* config)
    : m_instruments(GetChild(config, "InstrumentStore"))
    , m_notes(GetChild(config, "NoteStore"))
    , m_transpositions(GetChild(config, "TransposeStore"))
    , m_inputLines(GetChild(config, "InputStore"))
    , m_loudnessCurve(GetChild(config, kLoudnessCurveTag))
{
    CheckLoudnessCurve(GetChild(config, kLoudnessCurveTag));
}

void TuneConfig::CheckLoudnessCurve(TiXmlElement* curve)
{
    // Each point is keyed by its frequency: a name that is not one would leave the reference
    // tone's level undefined, so the document is refused here rather than the point dropped later.
    for (TiXmlElement* data : GetChildren(curve, "Data")) {
        std::string name;
        float hertz = 0.0f;
        GetAttribute(name, data, "Name", true);
        if (!ParseCNumber(name, hertz) || !std::isfinite(hertz))
            ReportXMLError(data, "Name");
        float gain = 0.0f;
        GetAttribute(gain, data, "Value", true);
        if (!std::isfinite(gain))
            ReportXMLError(data, "Value");
    }
}
