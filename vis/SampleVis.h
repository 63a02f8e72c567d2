#pragma once

#include "vis/BlankVis.h"
#include "vis/SignalVis.h"
#include "vis/Vis.h"

class TiXmlElement;

// The captured signal in one place, switched by a click: oscilloscope, spectrum bars, bars of the
// waveform, curtain, nothing. Both bar views take the one "SpecAn" configuration. The two
// waterfalls are built and resized with the composite but never shown. The shown view is kept in
// the profile under "SampleVis", which the metronome screen's composite shares.
//
// XML children, both required: "OScope" ("Color") and "SpecAn" ("Image", "Bar", "Config"). The
// composite's own "Color" (optional, black without it) colours the curtain and the waterfalls.
class SampleVis : public Vis {
public:
    static const char* const kTypeName;  // "SampleVis", also the profile key
    enum View { Scope, Spectrum, WaveformBars, Curtain, Blank, ViewCount };

    // The waveform of SampleBuffer and the spectrum of SpectrumSource.
    explicit SampleVis(TiXmlElement* element);
    SampleVis(TiXmlElement* element, const VectorSource& waveform, const VectorSource& spectrum);
    ~SampleVis() override;

private:
    VectorSource m_waveform;
    VectorSource m_spectrum;
    OScope m_scope;
    SpecAnVis m_spectrumBars;
    SpecAnVis m_waveformBars;
    TopdownRedraw m_waveformWaterfall;
    TopdownRedraw m_spectrumWaterfall;
    OScopeCurtain m_curtain;
    BlankVis m_blank;
};

// The same composite under its own type name for the metronome screen; it shares the saved view.
class MetronomeSampleVis : public SampleVis {
public:
    static const char* const kTypeName;  // "MetronomeSampleVis"

    explicit MetronomeSampleVis(TiXmlElement* element);
    MetronomeSampleVis(TiXmlElement* element, const VectorSource& waveform, const VectorSource& spectrum);
    ~MetronomeSampleVis() override;
};

// Register "SampleVis" and "MetronomeSampleVis" with the object factory.
void RegisterSampleVis();
void RegisterMetronomeSampleVis();
