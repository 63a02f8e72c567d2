/*
 * Builds the sample display composite from two vector sources, the captured waveform and the
 * spectrum values. Each child view takes the member m_waveform or m_spectrum rather than the
 * constructor argument. Five views are appended to be shown and two waterfalls are hidden. As in
 * the other composites, the constructor sets a default view, loads the composite and restores the
 * saved view.
 */
#include "vis/SampleVis.h"

#include "audio/SampleBuffer.h"
#include "audio/SpectrumSource.h"
#include "framework/GlobalObjectFactory.h"

namespace {

std::vector<float>& CapturedWaveform()
{
    return SampleBufferInstance().GetSamples();
}

std::vector<float>& CapturedSpectrum()
{
    return SpectrumSourceInstance().GetValues();
}

}  // namespace

const char* const SampleVis::kTypeName = "SampleVis";

SampleVis::SampleVis(TiXmlElement* element) : SampleVis(element, &CapturedWaveform, &CapturedSpectrum) {}

SampleVis::SampleVis(TiXmlElement* element, const VectorSource& waveform, const VectorSource& spectrum) :
    Vis(element), m_waveform(waveform), m_spectrum(spectrum), m_scope(GetChild(element, "OScope"), m_waveform),
    m_spectrumBars(GetChild(element, "SpecAn"), m_spectrum), m_waveformBars(GetChild(element, "SpecAn"), m_waveform),
    m_waveformWaterfall(element, m_waveform), m_spectrumWaterfall(element, m_spectrum), m_curtain(element, m_waveform),
    m_blank(element)
{
    AppendChild(&m_scope);
    AppendChild(&m_spectrumBars);
    AppendChild(&m_waveformBars);
    AppendChild(&m_curtain);
    AppendChild(&m_blank);
    // Never shown, but laid out with the composite all the same.
    AppendHiddenChild(&m_waveformWaterfall);
    AppendHiddenChild(&m_spectrumWaterfall);
    // Scope is the default until RestoreCurrentChild picks the saved view.
    SetCurrentIndex(Scope);
    LoadComposite(element, kTypeName);
    RestoreCurrentChild();
}

SampleVis::~SampleVis() = default;

const char* const MetronomeSampleVis::kTypeName = "MetronomeSampleVis";

MetronomeSampleVis::MetronomeSampleVis(TiXmlElement* element) : SampleVis(element)
{
    // The base constructor has already restored once; this runs it again now that the derived part
    // is built.
    RestoreCurrentChild();
}

MetronomeSampleVis::MetronomeSampleVis(TiXmlElement* element, const VectorSource& waveform,
                                       const VectorSource& spectrum) :
    SampleVis(element, waveform, spectrum)
{
    RestoreCurrentChild();
}

MetronomeSampleVis::~MetronomeSampleVis() = default;

void RegisterSampleVis()
{
    // The factory's creator builds the object from the element with the default sources.
    Orv::RegisterClass<SampleVis>(SampleVis::kTypeName, "",
                                  [](TiXmlElement* element) { return new SampleVis(element); });
}

void RegisterMetronomeSampleVis()
{
    Orv::RegisterClass<MetronomeSampleVis>(MetronomeSampleVis::kTypeName, "",
                                           [](TiXmlElement* element) { return new MetronomeSampleVis(element); });
}
