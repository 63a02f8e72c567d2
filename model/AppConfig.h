#pragma once

#include "model/OctaveLookup.h"

#include <boost/function.hpp>

#include <string>

// Process-wide settings that the audio engine, the displays and the screens read while the
// program runs. Plain fields: the GUI thread writes them; the analysis reads the level fields on
// the GUI thread too, so no lock is needed.
class AppConfig {
public:
    AppConfig();
    AppConfig(const AppConfig&) = delete;
    AppConfig& operator=(const AppConfig&) = delete;

    int MaxFrequency = 2700;  // Hz, the top of the spectrum feed
    OctaveLookup NoteTable;   // filled by the tuner screen
    float Frequency = 440.0f; // Hz, the target of the tuner, the reference tone and the metronome's tone
    int Bpm = 114;
    int BeatsPerBar = 4;
    int Transpose = 0;        // note-table steps by which shown note names move
    int Threshold = 5;        // level gate, 0 to 100
    int LevelOffsetDb = 20;
    int LevelRangeDb = 100;
    float TunerUpdatePeriod = 0.05f;      // seconds
    float TitleUpdatePeriod = 0.25f;      // seconds
    float MetronomeUpdatePeriod = 0.05f;  // seconds
    const std::string Version;            // "4.0.810"

    // Replaces the one listener; it receives the new top frequency in Hz.
    void SetMaxFrequencyListener(boost::function<void(int)> listener);
    // Stores the top frequency and tells the listener.
    void SetMaxFrequency(int hertz);

    // The note table's queries (see OctaveLookup).
    std::string GetNoteName(float hertz) const { return NoteTable.GetNoteName(hertz); }
    std::string GetNoteLabel(float hertz) const { return NoteTable.GetNoteLabel(hertz); }
    float GetPreviousFrequency(float hertz) const { return NoteTable.GetPreviousFrequency(hertz); }
    float GetNextFrequency(float hertz) const { return NoteTable.GetNextFrequency(hertz); }

private:
    boost::function<void(int)> m_maxFrequencyListener;
};

// The one AppConfig, made on first use; a use after it was destroyed at exit throws
// std::logic_error("Dead Reference Detected").
AppConfig& AppConfigInstance();
