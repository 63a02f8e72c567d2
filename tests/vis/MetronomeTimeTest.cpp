/*
 * Checks how MetronomeTime turns a fake stream's frame count, latency, running flag, error code
 * and bar size into a playback position, phases and a light value. Each test changes the fake
 * after construction, so every reading follows the stream's state at the time of the call.
 */
#include "vis/MetronomeTime.h"

#include "tests/vis/FakeMetronomeStream.h"

#include <gtest/gtest.h>

#include <cmath>

using FakeStream = vis_test::FakeMetronomeStream;

TEST(MetronomeTime, PhasesFollowTheBarPlaying)
{
    FakeStream fake;
    MetronomeTime time(fake.Stream());
    // With the fake's default bar at 120 bpm, 0.6 s is 0.1 s into the second half-second beat,
    // phase 0.2; the expected light value 0.8 is 1 minus that, and the bar phase counts from one
    // beat back, (0.6 + 0.5) / 2.
    fake.frames = 0.6 * 44100;
    EXPECT_NEAR(time.PlaybackPosition(), 0.6, 1e-9);
    EXPECT_NEAR(time.BeatPhase(), 0.2f, 1e-5);
    EXPECT_NEAR(time.BeatValue(), 0.8f, 1e-5);
    EXPECT_NEAR(time.BarPhase(), 0.55f, 1e-5);

    fake.running = false;   // stopped: resting phases, the light off
    EXPECT_EQ(time.BeatPhase(), 1.0f);
    EXPECT_EQ(time.BarPhase(), 1.0f);
    EXPECT_EQ(time.BeatValue(), 0.0f);
}

TEST(MetronomeTime, AStreamReportingAnErrorIsAtTheStart)
{
    FakeStream fake;
    MetronomeTime time(fake.Stream());
    fake.frames = 0.6 * 44100;
    fake.error = -9999;  // paUnanticipatedHostError: the frames counted before mean nothing now
    EXPECT_EQ(time.PlaybackPosition(), 0.0);
    EXPECT_EQ(time.BeatPhase(), 1.0f) << "the very start rests";
    fake.error = 0;
    EXPECT_NEAR(time.PlaybackPosition(), 0.6, 1e-9);
}

TEST(MetronomeTime, WhatIsHeardLagsByTheOutputLatency)
{
    FakeStream fake;
    // The latency is subtracted from the frames played: 0.63 s less 0.03 s gives 0.6 s, while 0.01
    // s less 0.03 s would be negative and is held at 0.
    fake.latency = 0.03;
    MetronomeTime time(fake.Stream());
    fake.frames = 0.63 * 44100;
    EXPECT_NEAR(time.PlaybackPosition(), 0.6, 1e-9);
    EXPECT_NEAR(time.BeatPhase(), 0.2f, 1e-5);
    fake.frames = 0.01 * 44100;   // nothing heard yet
    EXPECT_EQ(time.PlaybackPosition(), 0.0);
}

TEST(MetronomeTime, NoBarRestsInsteadOfDividing)
{
    FakeStream fake;
    fake.frames = 1000;
    MetronomeTime time(fake.Stream());
    fake.barFrames = 0;   // a tempo of 0 renders no bar
    EXPECT_EQ(time.BeatPhase(), 1.0f);
    EXPECT_EQ(time.BarPhase(), 1.0f);
    fake.barFrames = 44100;
    fake.beats = 0;
    EXPECT_EQ(time.BeatPhase(), 1.0f);
}

TEST(MetronomeTime, WholeMillisecondBeatsDoNotDriftOverTenThousandBars)
{
    // 114 bpm renders beats of 526 ms, not 60/114 s: the phases follow the 526 ms bar.
    FakeStream fake;
    fake.beats = 4;
    // 60/114 s is 0.32 ms longer than the rendered beat; over the 40000 beats here that would put
    // the phase about 12.6 s off, far outside the 10 ms tolerance.
    const double beatFrames = 0.526 * 44100;
    fake.barFrames = 4 * beatFrames;
    MetronomeTime time(fake.Stream());
    const double bars = 10000;
    for (double offsetMs : {1.0, 131.5, 263.0, 400.0}) {
        SCOPED_TRACE(offsetMs);
        fake.frames = bars * fake.barFrames + offsetMs / 1000.0 * 44100;
        const double expectedBeat = std::fmod(offsetMs, 526.0) / 526.0;
        EXPECT_NEAR(time.BeatPhase(), expectedBeat, 0.01 / 0.526);   // within 10 ms of the sound
        EXPECT_NEAR(time.BarPhase(), (offsetMs + 526.0) / (4 * 526.0), 0.01 / (4 * 0.526));
    }
}
