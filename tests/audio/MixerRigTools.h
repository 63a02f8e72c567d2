#pragma once

#include <string>

// pactl and capture helpers for the mixer's tests against the rig's sound server.

// pactl's output for the arguments, without the trailing newline; empty on failure.
std::string Pactl(const std::string& arguments);

// The first percentage in pactl's output ("get-sink-volume speakers" and the like); -1 if none.
int PactlPercent(const std::string& arguments);

// Puts back what the rig made: the microphone as default source, every volume at 100 %. The rig's
// tests share its server, so each one calls this when it ends.
void RestoreRigMixer();

// Opens PortAudio's default input as the tuner does, captures for the given time and returns the
// frequency of the captured tone (after its onset); 0 when no tone arrived, -1 when capture failed.
double CapturedFrequency(double seconds);
