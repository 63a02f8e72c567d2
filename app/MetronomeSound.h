#pragma once

#include "audio/AudioSamples.h"
#include "audio/ToneGenerator.h"

#include <portaudio.h>

#include <string>

class PlaybackBuffer;
class RecordBuffer;
class WaveIn;
class WaveOut;

// What the metronome screen plays: one bar rendered into the playback buffer and looped whole by
// the output stream, or the recorded input looped block by block; and the recording of the input.
//
// Tempo and beats per bar are clamped to the ranges below wherever they reach the renderer, so no
// stored or typed value can give an empty or negative bar. Every start goes through the stream's
// StartWithHandler, which stops whatever ran before. GUI thread; the audio threads only read the
// buffers, under their locks.
class MetronomeSound {
public:
    static constexpr int kMinBpm = 10;
    static constexpr int kMaxBpm = 5000;
    static constexpr int kMinBeatsPerBar = 1;
    static constexpr int kRate = 44100;                 // Hz, of the bar and the recording
    static constexpr unsigned long kBlockFrames = 512;  // frames per recorded block

    static int ClampBpm(int bpm);
    static int ClampBeatsPerBar(int beatsPerBar);

    // A full-scale sine of the sound length (at most 10 s) at `frequency` Hz.
    static BeatSoundSource MakeBeatTone(float frequency);
    // The sound file at `path`, mono at the asked rate, faded in over its first 3 ms and cut only
    // at the end of the beat; a file that does not open gives no sound (a silent beat).
    static BeatSoundSource LoadBeatSample(const std::string& path);

    // Puts one bar into the buffer: beatsPerBar - 1 normal beats, then the accented one. Both beats
    // are rendered (files read) before the buffer's lock is taken. Tempo and beats are clamped.
    static void RenderBar(PlaybackBuffer& buffer, int bpm, int beatsPerBar, const BeatSoundSource& normal,
                          const BeatSoundSource& accent);

    // `soundFolder` is where relative "Normal" and "Accent" file names of the sounds are found.
    MetronomeSound(const AudioSamples& sounds, std::string soundFolder, PlaybackBuffer& playback,
                   RecordBuffer& record, WaveOut& output, WaveIn& input);

    // On: renders a bar of the named sound (the tone at AppConfig's Frequency, and its octave for the
    // accent, when the name is empty or no sound has it) and loops it. Off: stops the output.
    // Returns the stream's result.
    PaError StartLoop(bool on, const std::string& soundName, int bpm, int beatsPerBar);
    // On: loops the recording from its first block (silence while there is none). Off: stops the
    // output. Returns the stream's result.
    PaError PlayRecording(bool on);
    // On: empties the recording and records the input, which goes on to the tuner's analysis as
    // well; false when the input stream did not start. Off: stops the input and fades the
    // recording's ends, where its loop is cut; true.
    bool Record(bool on);

private:
    const AudioSamples& m_sounds;
    std::string m_soundFolder;
    PlaybackBuffer& m_playback;
    RecordBuffer& m_record;
    WaveOut& m_output;
    WaveIn& m_input;
    bool m_recording = false;  // since the last Record(true): the next Record(false) fades once
};
