#pragma once

#include "audio/Decimation.h"
#include "audio/SampleBlock.h"
#include "audio/SoundServerWatch.h"
#include "audio/Wave.h"
#include "platform/MixerBackend.h"

#include <boost/function.hpp>

#include <map>
#include <string>
#include <vector>

class InputMixer;
class OutputMixer;

// Process-wide owner of the audio streams and of the capture chain. Every captured 44100 Hz buffer
// is decimated 4:1 to 11025 Hz; 512-sample blocks go to SampleBuffer (the waveform feed) and,
// every 128 new samples, the newest 2048 samples go to AnalysisEngine (the pitch feed).
//
// The capture stream (mono, 44100 Hz, 512 frames per buffer) is opened here but started by the
// application; the output stream stays closed until the first sound. Both are stopped and closed
// before this object goes, and the buffers their handlers use (PlaybackBuffer, RecordBuffer,
// SampleBuffer, AnalysisEngine) are made before it, so that they outlive the streams at exit.
//
// The capture chain runs on the capture stream's audio thread and never allocates or throws; its
// buffers are sized here, at construction. Everything else runs on the GUI thread.
//
// The streams and the mixer connection are kept through a sound server that goes away and comes
// back (SoundServerWatch, ticked by the event loop); when it is back, the current input line is made
// its recording source again.
//
// The mixer side chooses the recording line among "MIC" and "LINE" (the lines found at
// construction), makes it the sound card's recording source, reads and sets the input and output
// volumes in percent, and tells listeners when another program changes them or the source.
class AudioIO {
public:
    using InputLines = std::map<std::string, MIXERLINEA>;  // by name

    AudioIO();  // over the process's mixers
    // Over these mixers (not owned; they outlive this object).
    AudioIO(InputMixer& inputMixer, OutputMixer& outputMixer);
    ~AudioIO();
    AudioIO(const AudioIO&) = delete;
    AudioIO& operator=(const AudioIO&) = delete;

    // The one AudioIO, made on first use: AudioIOInstance.
    static AudioIO& Create();

    // The capture stream's handler, audio thread. Reads `frames` mono float samples from input
    // (left untouched) and returns 0, which keeps the stream going. Any frame count works; a
    // multiple of 4 gives one decimated sample per 4 frames with nothing carried over.
    int OnInput(const void* input, void* output, unsigned long frames, double outputTime, void* userData);

    // Gain of the level gate: half the maximum of the current input line's volume control, a
    // constant of the sound card (32768 for the mixer's 0..65535 range), independent of the volume
    // setting. With no volume control known it is what such a control would give. Read from the
    // mixer when the line is chosen, not on each call: the analysis asks for every window.
    int GetInputGain() const { return m_inputGain; }

    // True while the capture stream runs.
    bool IsCaptureRunning() const;

    // Gives the capture stream back to OnInput after another handler (a recording) had it: stops
    // it, puts OnInput back and starts it again. The start's result is the stream's last error.
    void RestoreInputHandler();

    WaveOut& GetOutputStream() { return m_output; }
    WaveIn& GetCaptureStream() { return m_capture; }

    // Every recording line of the mixer, by short name; returns `lines`.
    InputLines& ReadInputLines(InputLines& lines);
    // The lines the user may choose (every recording line when `lines` is empty); watches their
    // volumes. Returns how many there are.
    int SetInputLines(const InputLines& lines);
    void WatchInputLineVolumes(const InputLines& lines);
    const InputLines& GetInputLines() const { return m_inputLines; }
    // Makes the named input line current and the sound card's recording source; an unknown name
    // changes nothing.
    void SelectInputLine(const std::string& name);
    const MIXERLINEA& GetCurrentInputLine() const { return m_currentInputLine; }

    // Percent 0..100; larger values are ignored. A line without volume control reads -100
    // (input) or 0 (output).
    void SetInputVolume(int percent);
    int GetInputVolume();
    void SetOutputVolume(int percent);
    int GetOutputVolume();

    // Listeners run on the GUI thread, in the order added; none is ever removed, so a listener
    // that may outlive its receiver checks the receiver's life itself.
    void AddVolumeListener(boost::function<void()> listener);
    void AddInputLineListener(boost::function<void(double)> listener);  // gets the new line's id
    void NotifyVolumeListeners();
    // The mixer's notices: a watched line's volume, and the recording source, changed elsewhere.
    void OnInputVolumeChanged(const MIXERLINEA& changedLine);
    // componentType: of the line that now records; the listeners get that input line's id.
    void OnRecordSourceChanged(double componentType);

private:
    // GetInputGain's value for the current input line, asked of the mixer.
    int ReadInputGain() const;
    // Finds "MIC" and "LINE", selects the first and watches the volumes and the recording source.
    void DiscoverInputLines();
    // A new sound server knows nothing of the line chosen here.
    void OnSoundServerBack();

    WaveOut m_output;
    WaveIn m_capture;
    AntiAliasDecimator m_decimator;
    std::vector<float> m_decimated;  // one input buffer's worth of 11025 Hz samples
    BlockCollector m_blockCollector;
    SlidingWindow m_slidingWindow;
    InputMixer& m_inputMixer;
    OutputMixer& m_outputMixer;
    MIXERLINEA m_currentInputLine;
    int m_inputGain = 0;  // follows m_currentInputLine
    std::vector<boost::function<void()>> m_volumeListeners;
    std::vector<boost::function<void(double)>> m_inputLineListeners;
    InputLines m_inputLines;
    InputLines m_detectedLines;
    SoundServerWatch m_serverWatch;
    int m_tickHandler = 0;
};

AudioIO& AudioIOInstance();
