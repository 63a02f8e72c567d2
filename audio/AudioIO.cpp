#include "audio/AudioIO.h"

#include "audio/AnalysisEngine.h"
#include "audio/AudioFormat.h"
#include "audio/InputMixer.h"
#include "audio/OutputMixer.h"
#include "audio/PlaybackBuffer.h"
#include "audio/RecordBuffer.h"
#include "audio/SampleBuffer.h"
#include "model/AppConfig.h"
#include "platform/EventLoop.h"
#include "platform/Singletons.h"

#include <boost/bind/bind.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kAnalysisHop = 128;
// Larger callbacks than this are decimated in pieces; the stream asks for a capture block.
constexpr int kMaxFramesPerPiece = 4096;
// The mixer layer scales every volume control to 0..65535.
constexpr double kNormalisedVolumeMaximum = 65535.0;

// AppConfig is made before the chain so that it outlives it at exit.
int AfterAppConfig(int value)
{
    AppConfigInstance();
    return value;
}

} // namespace

AudioIO::AudioIO() : AudioIO(InputMixerInstance(), OutputMixerInstance()) {}

AudioIO::AudioIO(InputMixer& inputMixer, OutputMixer& outputMixer)
    : m_output(AfterAppConfig(AudioFormat::kCaptureRate), AudioFormat::kCaptureBlockFrames, false)
    , m_capture(AudioFormat::kCaptureRate, AudioFormat::kCaptureBlockFrames)
    , m_decimator(kMaxFramesPerPiece)
    , m_decimated(kMaxFramesPerPiece / AntiAliasDecimator::kFactor + 1)
    , m_blockCollector(SampleBuffer::kBlockLength,
                       [buffer = &SampleBufferInstance()](const float* samples, int n) { buffer->SetSamples(samples, n); })
    , m_slidingWindow(AnalysisEngine::kWindowLength, kAnalysisHop,
                      [engine = &AnalysisEngineInstance()](const float* samples, int n) { engine->SetSamples(samples, n); })
    , m_inputMixer(inputMixer)
    , m_outputMixer(outputMixer)
    , m_serverWatch(ProcessMixerBackend(), {&m_output, &m_capture}, [this] { OnSoundServerBack(); })
{
    using namespace boost::placeholders;
    m_capture.SetHandler(boost::bind(&AudioIO::OnInput, this, _1, _2, _3, _4, _5));
    SampleBufferInstance().SetCaptureRunningQuery([this] { return IsCaptureRunning(); });
    // The output and recording handlers use these: made now, they are destroyed after this object.
    PlaybackBufferInstance();
    RecordBufferInstance();
    DiscoverInputLines();
    m_inputGain = ReadInputGain();
    m_tickHandler = AddTickHandler([this] { m_serverWatch.Tick(); });
}

AudioIO::~AudioIO()
{
    RemoveTickHandler(m_tickHandler);
    m_output.Stop();
    m_output.Close();
    m_capture.Stop();
    m_capture.Close();
    SampleBufferInstance().SetCaptureRunningQuery({});
}

int AudioIO::OnInput(const void* input, void*, unsigned long frames, double, void*)
{
    if (!input)
        return 0;
    const float* samples = static_cast<const float*>(input);
    while (frames > 0) {
        const int piece = static_cast<int>(std::min<unsigned long>(frames, kMaxFramesPerPiece));
        const int count = m_decimator.Process(samples, piece, m_decimated.data());
        m_blockCollector.Push(m_decimated.data(), count);
        m_slidingWindow.Push(m_decimated.data(), count);
        samples += piece;
        frames -= piece;
    }
    return 0;
}

int AudioIO::ReadInputGain() const
{
    double maximum = m_inputMixer.GetVolumeMaximum(m_currentInputLine);
    // A line without a known control reports -1, which would make every level NaN and shut the gate.
    if (maximum < 0.0)
        maximum = kNormalisedVolumeMaximum;
    return static_cast<int>(std::lround(maximum * 0.5));
}

bool AudioIO::IsCaptureRunning() const
{
    return m_capture.IsActive() == 1;
}

void AudioIO::RestoreInputHandler()
{
    using namespace boost::placeholders;
    m_capture.Stop();
    m_capture.SetHandler(boost::bind(&AudioIO::OnInput, this, _1, _2, _3, _4, _5));
    m_capture.Start();
}

AudioIO& AudioIO::Create()
{
    return AudioIOInstance();
}

AudioIO& AudioIOInstance()
{
    return Singleton<AudioIO>::Instance();
}
