/*
 * Turns the stream's frame count into the seconds heard and into beat and bar phases. Every call
 * reads the stream's callables afresh, and m_stream is the only state. BeatPhaseAt and BarPhaseAt
 * choose a period in frames and pass it to PhaseAt, which handles the stopped and degenerate cases
 * and reduces the time before calling PeriodPhase.
 */
#include "vis/MetronomeTime.h"

#include "audio/AudioIO.h"
#include "audio/PlaybackBuffer.h"
#include "model/AppConfig.h"
#include "vis/BeatPhase.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kRestingPhase = 1.0f;
// Only an IsActive result of exactly 1 counts as running.
constexpr int kStreamActive = 1;
} // namespace

MetronomeStream OutputMetronomeStream()
{
    MetronomeStream stream;
    stream.running = [] { return AudioIOInstance().GetOutputStream().IsActive() == kStreamActive; };
    stream.framesPlayed = [] { return AudioIOInstance().GetOutputStream().StreamTime(); };
    stream.outputLatency = [] { return AudioIOInstance().GetOutputStream().OutputLatency(); };
    stream.barFrames = [] { return static_cast<double>(PlaybackBufferInstance().Length()); };
    stream.beatsPerBar = [] { return AppConfigInstance().BeatsPerBar; };
    return stream;
}

MetronomeTime::MetronomeTime(const MetronomeStream& stream) : m_stream(stream) {}

double MetronomeTime::PlaybackPosition() const
{
    // 88200 frames with a latency of 0.05 s give 88200 − 2205 = 85995 frames, which is 1.95 s; a
    // negative result is clamped to 0.
    const double frames = m_stream.framesPlayed() - m_stream.outputLatency() * kSampleRate;
    return std::max(0.0, frames) / kSampleRate;
}

float MetronomeTime::BeatPhaseAt(double seconds) const
{
    const int beats = m_stream.beatsPerBar();
    if (beats <= 0)
        return kRestingPhase;
    // A bar of 88200 frames with 4 beats gives a beat period of 22050 frames.
    return PhaseAt(seconds, m_stream.barFrames() / beats);
}

float MetronomeTime::BarPhaseAt(double seconds) const
{
    const int beats = m_stream.beatsPerBar();
    const double bar = m_stream.barFrames();
    // The bar phase is shifted one beat later in time; at exactly 0 s the shift is skipped.
    if (beats > 0 && seconds != 0.0)
        seconds += bar / beats / kSampleRate;
    return PhaseAt(seconds, bar);
}

float MetronomeTime::PhaseAt(double seconds, double periodFrames) const
{
    if (!m_stream.running())
        return kRestingPhase;
    // The negated test rejects a period of zero, a negative period and NaN.
    if (!(periodFrames > 0.0) || !std::isfinite(seconds))
        return kRestingPhase;
    // The whole periods are taken off in double first: a float would lose the phase within hours.
    double frames = seconds * kSampleRate;
    if (frames >= periodFrames)
        frames = periodFrames + std::fmod(frames, periodFrames);
    return PeriodPhase(static_cast<float>(frames / kSampleRate), static_cast<float>(periodFrames / kSampleRate));
}
