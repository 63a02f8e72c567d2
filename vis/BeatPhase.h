#pragma once

class Wave;

// The phase of a metronome beat or bar: the fraction 0..1 of period (seconds) elapsed at time t
// (seconds) since the last whole period; 1.0 while the output stream is not running or at t = 0.
// The one helper for every beat, bar and light display. GUI thread.
float BeatPhase(const Wave& output, float t, float period);

// The arithmetic of BeatPhase for a running stream. A period or time that is not a positive
// finite number gives 1.0, as a stopped stream does.
float PeriodPhase(float t, float period);
