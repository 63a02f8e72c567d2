#pragma once

#include "framework/xml/XMLLoadSave.h"
#include "model/InstrumentStore.h"
#include "model/NoteStore.h"
#include "model/SimpleStore.h"
#include "model/TransposeStore.h"

class TiXmlElement;

// The tuner screen's choices from its "Config" element. Every store's element is required: a
// missing one (or a missing attribute in it) throws XMLLoadSave::XMLLoadSaveException, and so
// does a loudness point whose frequency or gain is not a finite number.
class TuneConfig : public XMLLoadSave {
public:
    explicit TuneConfig(TiXmlElement* config);

    InstrumentStore& GetInstruments() { return m_instruments; }
    const InstrumentStore& GetInstruments() const { return m_instruments; }
    const NoteStore& GetNotes() const { return m_notes; }
    const TransposeStore& GetTranspositions() const { return m_transpositions; }
    // Input line labels and the number attached to each.
    const SimpleStore<long>& GetInputLines() const { return m_inputLines; }
    // Frequency (Hz, as text) to gain (dB) of the reference tone.
    const SimpleStore<float>& GetLoudnessCurve() const { return m_loudnessCurve; }

private:
    void CheckLoudnessCurve(TiXmlElement* curve);

    InstrumentStore m_instruments;
    NoteStore m_notes;
    TransposeStore m_transpositions;
    SimpleStore<long> m_inputLines;
    SimpleStore<float> m_loudnessCurve;
};
