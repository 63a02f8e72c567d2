/*
 * Builds the metronome's audio. Beat sources are bound callables that render either a sine tone or
 * a loaded file into one beat. RenderBar lays those beats end to end into the playback buffer, and
 * each stream is started with a handler bound to the playback or record buffer. The recording flag
 * pairs each Record(true) with a single fade when recording stops.
 */
#include "app/MetronomeSound.h"

#include "audio/PlaybackBuffer.h"
#include "audio/RecordBuffer.h"
#include "audio/SoundFile.h"
#include "audio/Wave.h"
#include "model/AppConfig.h"

#include <boost/bind/bind.hpp>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

using boost::placeholders::_1;
using boost::placeholders::_2;
using boost::placeholders::_3;
using boost::placeholders::_4;
using boost::placeholders::_5;

constexpr float kAccentFactor = 2.0f;  // the accent's tone is an octave up
// Frames of fade where a recorded or loaded sound is cut: 3 ms, short enough to keep a click's
// attack, long enough not to click itself.
constexpr std::size_t kCutFadeFrames = 3 * MetronomeSound::kRate / 1000;

// The last argument, the beat length, is unused: the tone's length comes from soundMs alone.
void BeatTone(float frequency, std::vector<float>& out, int rate, float soundMs, int)
{
    ToneGenerator(frequency, soundMs, rate, out, &SineWave);
}

// The beat's length, not the sound's, is the limit: a click longer than half a beat stays whole.
void BeatSample(const std::string& path, std::vector<float>& out, int rate, float, int beatMs)
{
    LoadSoundFile(path, out, static_cast<float>(beatMs), rate);
    // A file that starts at full level would step up from the silence before the beat.
    const std::size_t fade = std::min(kCutFadeFrames, out.size());
    // Gain k/132: frame 0 is silent, frame 66 is at half level, frame 131 is at 131/132.
    for (std::size_t k = 0; k < fade; ++k)
        out[k] *= static_cast<float>(k) / static_cast<float>(kCutFadeFrames);
}

} // namespace

int MetronomeSound::ClampBpm(int bpm)
{
    return std::clamp(bpm, kMinBpm, kMaxBpm);
}

int MetronomeSound::ClampBeatsPerBar(int beatsPerBar)
{
    // Only a lower bound: it keeps beats - 1 in RenderBar from wrapping below zero.
    return std::max(beatsPerBar, kMinBeatsPerBar);
}

BeatSoundSource MetronomeSound::MakeBeatTone(float frequency)
{
    return boost::bind(&BeatTone, frequency, _1, _2, _3, _4);
}

BeatSoundSource MetronomeSound::LoadBeatSample(const std::string& path)
{
    // The path is held by value and the file is read on each call, so every render reads it
    // afresh.
    return boost::bind(&BeatSample, path, _1, _2, _3, _4);
}

void MetronomeSound::RenderBar(PlaybackBuffer& buffer, int bpm, int beatsPerBar, const BeatSoundSource& normal,
                               const BeatSoundSource& accent)
{
    // Clamped before rendering, since the beats' lengths are derived from the tempo.
    bpm = ClampBpm(bpm);
    const std::size_t beats = static_cast<std::size_t>(ClampBeatsPerBar(beatsPerBar));
    std::vector<float> normalBeat;
    std::vector<float> accentBeat;
    RenderBeat(normalBeat, kRate, bpm, normal);
    RenderBeat(accentBeat, kRate, bpm, accent);

    // Four beats with normal beats of n frames and an accent of a frames give 3n + a frames:
    // normal beats at 0, n and 2n, the accent at 3n, closing the bar. One beat gives the accent
    // alone.
    std::vector<float> bar((beats - 1) * normalBeat.size() + accentBeat.size(), 0.0f);
    for (std::size_t beat = 0; beat + 1 < beats; ++beat)
        std::copy(normalBeat.begin(), normalBeat.end(), bar.begin() + static_cast<long>(beat * normalBeat.size()));
    std::copy(accentBeat.begin(), accentBeat.end(), bar.begin() + static_cast<long>((beats - 1) * normalBeat.size()));
    buffer.SetSamples(std::move(bar));
}

MetronomeSound::MetronomeSound(const AudioSamples& sounds, std::string soundFolder, PlaybackBuffer& playback,
                               RecordBuffer& record, WaveOut& output, WaveIn& input)
    : m_sounds(sounds), m_soundFolder(std::move(soundFolder)), m_playback(playback), m_record(record),
      m_output(output), m_input(input)
{
}

PaError MetronomeSound::StartLoop(bool on, const std::string& soundName, int bpm, int beatsPerBar)
{
    if (!on)
        return m_output.Stop();

    BeatSoundSource normal;
    BeatSoundSource accent;
    AudioEntry entry;
    // An empty name skips the lookup; a name FindEntry lacks also falls back to the tone.
    if (!soundName.empty() && m_sounds.FindEntry(soundName, entry)) {
        const std::filesystem::path folder(m_soundFolder);
        normal = LoadBeatSample((folder / entry.GetNormal()).string());
        accent = LoadBeatSample((folder / entry.GetAccent()).string());
    } else {
        // A Frequency of 440 gives normal beats at 440 Hz and accents at 880 Hz.
        const float frequency = AppConfigInstance().Frequency;
        normal = MakeBeatTone(frequency);
        accent = MakeBeatTone(kAccentFactor * frequency);
    }
    // Rendered before the stream starts, so Length() below is the new bar's length.
    RenderBar(m_playback, bpm, beatsPerBar, normal, accent);
    return m_output.StartWithHandler(kRate, m_playback.Length(),
                                     boost::bind(&PlaybackBuffer::FillOutput, &m_playback, _1, _2, _3, _4, _5),
                                     Wave::StartVariant::LoopPlayback);
}

PaError MetronomeSound::PlayRecording(bool on)
{
    if (!on)
        return m_output.Stop();
    // Rewound first so each start plays from the first block, not from where the previous playback
    // stopped.
    m_record.RewindCursor();
    return m_output.StartWithHandler(kRate, kBlockFrames,
                                     boost::bind(&RecordBuffer::FillOutput, &m_record, _1, _2, _3, _4, _5),
                                     Wave::StartVariant::PlayRecording);
}

bool MetronomeSound::Record(bool on)
{
    if (!on) {
        // The input stops before the fade so no block arrives after the ends are faded.
        m_input.Stop();
        // Only after a Record(true): a repeated stop, or one with nothing recorded since, does not
        // fade the ends again.
        if (m_recording)
            m_record.FadeEnds(kCutFadeFrames);
        m_recording = false;
        return true;
    }
    // Cleared before the stream starts so the new take holds none of the old one.
    m_record.Clear();
    m_recording = true;
    m_input.StartWithHandler(kRate, kBlockFrames,
                             boost::bind(&RecordBuffer::OnRecordInput, &m_record, _1, _2, _3, _4, _5),
                             Wave::StartVariant::Record);
    // The start's result is read back from LastError, not from the call.
    return m_input.LastError() == paNoError;
}
