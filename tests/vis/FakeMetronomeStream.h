#pragma once

#include "vis/MetronomeTime.h"

namespace vis_test {

// A metronome stream whose state the test sets: by default running a bar of four 0.5 s beats.
struct FakeMetronomeStream {
    MetronomeStream Stream()
    {
        MetronomeStream s;
        s.running = [this] { return running; };
        s.framesPlayed = [this] { return frames; };
        s.outputLatency = [this] { return latency; };
        s.barFrames = [this] { return barFrames; };
        s.beatsPerBar = [this] { return beats; };
        s.lastError = [this] { return error; };
        return s;
    }
    bool running = true;
    double frames = 0;
    double latency = 0;
    double barFrames = 4 * 0.5 * 44100;  // 120 bpm
    int beats = 4;
    int error = 0;
};

}  // namespace vis_test
