#pragma once

#include <boost/function.hpp>

// Process-wide settings that the audio engine, the displays and the screens read while the
// program runs. Plain fields: the GUI thread writes them; the analysis reads the level fields on
// the GUI thread too, so no lock is needed.
class AppConfig {
public:
    AppConfig() = default;
    AppConfig(const AppConfig&) = delete;
    AppConfig& operator=(const AppConfig&) = delete;

    int MaxFrequency = 2700;   // Hz, the top of the spectrum feed
    int Threshold = 5;         // level gate, dB above LevelOffsetDb
    int LevelOffsetDb = 20;
    int LevelRangeDb = 100;

    // Replaces the one listener; it receives the new spectrum bin count.
    void SetMaxFrequencyListener(boost::function<void(int)> listener);
    // Stores the top frequency and tells the listener how many analysis bins lie below it.
    void SetMaxFrequency(int hertz);

private:
    boost::function<void(int)> m_maxFrequencyListener;
};

AppConfig& AppConfigInstance();
