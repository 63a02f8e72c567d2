#pragma once

#include <boost/function.hpp>

class Wave;

// What the metronome's time sources read: the output stream and the bar it loops.
struct MetronomeStream {
    boost::function0<bool> running;          // the output stream is active
    boost::function0<double> framesPlayed;   // frames handed to the device since the start
    boost::function0<double> outputLatency;  // seconds between handing a frame over and hearing it
    boost::function0<double> barFrames;      // length of the bar playing, frames at 44100 Hz
    boost::function0<int> beatsPerBar;
    boost::function0<int> lastError;         // the stream's last error code, 0 for none
};

// The stream of AudioIO's output, the playback buffer's length and AppConfig's beats per bar.
MetronomeStream OutputMetronomeStream();

// The metronome's time as heard: the playback position and the beat and bar phases derived from it.
// Beats are a whole bar's length divided evenly, the bar being the buffer actually looping, so the
// phases stay with the sound however the tempo was rounded when the bar was rendered. Phases are
// 0..1, and 1.0 while the metronome is stopped, at the very start, and with no bar (a tempo of 0).
// GUI thread.
class MetronomeTime {
public:
    static constexpr double kSampleRate = 44100.0;

    explicit MetronomeTime(const MetronomeStream& stream);

    // Seconds heard since the start: the frames handed over less the output latency, at least 0;
    // 0 while the stream reports an error.
    double PlaybackPosition() const;
    float BeatPhase() const { return BeatPhaseAt(PlaybackPosition()); }
    float BarPhase() const { return BarPhaseAt(PlaybackPosition()); }
    float BeatPhaseAt(double seconds) const;
    // The bar phase runs one beat ahead, so that it wraps with the bar's last beat.
    float BarPhaseAt(double seconds) const;
    // Time left in the current beat: 1 at the beat, falling to 0; 0 while stopped.
    float BeatValue() const { return 1.0f - BeatPhase(); }

private:
    float PhaseAt(double seconds, double periodFrames) const;

    MetronomeStream m_stream;
};
