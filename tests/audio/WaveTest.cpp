/*
 * Tests the Wave stream wrappers without sound hardware. The callback a Wave hands to PortAudio
 * comes from a registry with a fixed number of positions. Each position forwards to its own Wave's
 * handler, and destroying the Wave frees the position again. The DeadSoundServer tests run
 * scenarios in death-test child processes whose environment points the sound libraries at a server
 * that does not exist. They check that failed opens keep their first error, that later calls do
 * not crash or hang, and that standard error carries at most the single logged message.
 */
#include "audio/AudioIO.h"
#include "audio/PlaybackBuffer.h"
#include "audio/SampleBuffer.h"
#include "audio/Wave.h"
#include "tests/audio/AllocationCounter.h"

#include <boost/bind/bind.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

TEST(Wave, DispatchesToItsHandlerOnlyOnceItHasOne)
{
    const PaError initialised = Pa_Initialize();
    WaveOut wave(44100, 512, false);
    // The Pa_Initialize result is fetched the same way a Wave fetches it, and this test's own
    // initialisation is ended again only when it succeeded.
    EXPECT_EQ(wave.LastError(), initialised) << "a fresh Wave keeps the result of Pa_Initialize";
    if (initialised == paNoError)
        Pa_Terminate();
    EXPECT_EQ(wave.Stream(), nullptr);
    EXPECT_NE(wave.Callback(), nullptr);

    // With no handler set, the dispatch returns 0 and touches none of its arguments.
    EXPECT_EQ(wave.DispatchCallback(nullptr, nullptr, 512, 0.0, nullptr), 0);

    int input = 0;
    int output = 0;
    int user = 0;
    wave.SetHandler([&](void* in, void* out, unsigned long frames, PaTimestamp time, void* userData) {
        // Returns 7 only if every argument arrives unchanged, so the result also shows that the
        // handler's return value is passed back.
        return in == &input && out == &output && frames == 441 && time == 88200.0 && userData == &user ? 7 : -1;
    });
    EXPECT_EQ(wave.DispatchCallback(&input, &output, 441, 88200.0, &user), 7);
}

TEST(Wave, ItsCallbackReachesItsOwnHandlerThroughTheRegistry)
{
    WaveOut first(44100, 512, false);
    WaveOut second(44100, 512, false);
    first.SetHandler([](void*, void*, unsigned long, PaTimestamp, void*) { return 1; });
    second.SetHandler([](void*, void*, unsigned long, PaTimestamp, void*) { return 2; });
    // Each live Wave has its own callback pointer, so both can stay registered at the same time.
    ASSERT_NE(first.Callback(), second.Callback());
    EXPECT_EQ(first.Callback()(nullptr, nullptr, 512, 0.0, nullptr), 1);
    EXPECT_EQ(second.Callback()(nullptr, nullptr, 512, 0.0, nullptr), 2);
}

TEST(Wave, ADestroyedWaveGivesItsCallbackPositionBack)
{
    // The waves are built and destroyed one after another, twice as many as there are positions.
    // If a destroyed wave kept its position, the later waves would find none free.
    for (int i = 0; i < 2 * static_cast<int>(AudioCallbackRegistry::kPositions); ++i) {
        SCOPED_TRACE(i);
        WaveOut wave(44100, 512, false);
        wave.SetHandler([i](void*, void*, unsigned long, PaTimestamp, void*) { return i; });
        ASSERT_NE(wave.Callback(), nullptr);
        EXPECT_EQ(wave.Callback()(nullptr, nullptr, 512, 0.0, nullptr), i);
    }
}

TEST(Wave, TheCallbackChainToABufferAllocatesNothing)
{
    using namespace boost::placeholders;
    WaveOut wave(44100, 512, false);
    PlaybackBuffer tone;
    tone.SetSamples(std::vector<float>(441, 0.25f));
    wave.SetHandler(boost::bind(&PlaybackBuffer::FillOutput, &tone, _1, _2, _3, _4, _5));
    std::vector<float> out(441);
    // Only the hundred callback calls are counted, so building the Wave and binding the buffer may
    // allocate.
    StartCountingAllocations();
    for (int i = 0; i < 100; ++i)
        wave.Callback()(nullptr, out.data(), out.size(), 0.0, nullptr);
    EXPECT_EQ(StopCountingAllocations(), 0);
    // Each call fills all 441 frames from the 441-sample buffer, so every call leaves the whole
    // output at 0.25.
    EXPECT_EQ(out, std::vector<float>(441, 0.25f));
}

// Points the sound server at a socket nobody listens on, for as long as it lives.
class DeadSoundServer {
public:
    // Every override saves the old value first, so the destructor can restore it.
    DeadSoundServer()
    {
        Override("PULSE_SERVER", "unix:/nonexistent/tuner-dead-socket");
        char config[] = "/tmp/tuner-dead-server.XXXXXX";
        const int fd = mkstemp(config);
        // The default ALSA PCM and control devices are routed to the pulse plugin, so ALSA clients
        // also look for the missing server instead of reaching the hardware.
        const std::string alsa = "pcm.!default { type pulse }\nctl.!default { type pulse }\n";
        if (fd >= 0) {
            (void)!write(fd, alsa.data(), alsa.size());
            close(fd);
        }
        m_file = config;
        char client[] = "/tmp/tuner-dead-client.XXXXXX";
        const int clientFd = mkstemp(client);
        const std::string noAutospawn = "autospawn = no\n";
        if (clientFd >= 0) {
            (void)!write(clientFd, noAutospawn.data(), noAutospawn.size());
            close(clientFd);
        }
        m_clientFile = client;
        Override("ALSA_CONFIG_PATH", m_file.c_str());
        // Autospawn is off, so the client library cannot start a working server and make the opens
        // succeed.
        Override("PULSE_CLIENTCONFIG", m_clientFile.c_str());  // no autospawn of a server of our own
    }
    ~DeadSoundServer()
    {
        for (const auto& [name, value] : m_saved)
            value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
        std::remove(m_file.c_str());
        std::remove(m_clientFile.c_str());
    }

private:
    void Override(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? old : "");
        setenv(name, value, 1);
    }
    std::vector<std::pair<std::string, std::string>> m_saved;
    std::string m_file;
    std::string m_clientFile;
};

// A plain global, so the captureless handler lambda can count its calls.
int g_handlerCalls = 0;

int Check(bool ok, const char* what)
{
    if (!ok)
        std::fprintf(stderr, "failed: %s\n", what);
    // Returning 1 for each failed check lets the scenarios add up failures and exit with that
    // count, where 0 means everything passed.
    return ok ? 0 : 1;
}

void NoServerScenario()
{
    // The default action of SIGALRM ends the child, and EXPECT_EXIT then sees it as not exiting
    // with code 0.
    alarm(60);  // a hang fails the test instead of stalling the suite
    int failures = 0;
    {
        WaveIn capture(44100, 512);
        failures += Check(capture.LastError() != paNoError, "opening the capture stream failed");
        failures += Check(capture.Stream() == nullptr, "a failed open leaves no stream");
        failures += Check(capture.Start() != paNoError && capture.LastError() != paNoError, "starting fails too");
        failures += Check(capture.IsActive() != 1, "the capture stream is not active");
        // Stop is called on a stream that never opened only to show that it returns without
        // crashing.
        capture.Stop();
        failures += Check(!capture.Close(), "closing reports the failure");
        failures += Check(capture.StreamTime() == 0.0, "no time passed");

        WaveOut playback(44100, 441, false);
        const PaError started = playback.StartWithHandler(
            44100, 441, [](void*, void*, unsigned long, PaTimestamp, void*) { return ++g_handlerCalls, 0; },
            Wave::StartVariant::LoopPlayback);
        failures += Check(started != paNoError && playback.LastError() == started, "the looped start fails");
        // Even a looped start never reaches the handler when the stream did not open.
        failures += Check(g_handlerCalls == 0, "a stream that never opened calls no handler");
        playback.Stop();
        // Goes to standard error, where EXPECT_EXIT looks for its pattern, so the error text
        // appears in the test output.
        std::fprintf(stderr, "capture: %s\n", Pa_GetErrorText(capture.LastError()));
    }

    using namespace boost::placeholders;
    AudioIO& audio = AudioIOInstance();
    // The AudioIO singleton opens its streams inside this child, so they meet the dead server too.
    failures += Check(audio.GetCaptureStream().LastError() != paNoError, "AudioIO's capture stream failed to open");
    failures += Check(audio.GetCaptureStream().Start() != paNoError, "capture does not start");
    failures += Check(!audio.IsCaptureRunning(), "capture is not running");
    const std::vector<float>& samples = SampleBufferInstance().GetSamples();
    // An empty sample buffer also passes this check.
    failures += Check(std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0f; }),
                      "the waveform feed gives zeros");
    audio.RestoreInputHandler();
    failures += Check(audio.GetCaptureStream().LastError() != paNoError, "restoring the input handler fails");
    PlaybackBufferInstance().SetSamples(std::vector<float>(441, 0.5f));
    failures += Check(audio.GetOutputStream().StartWithHandler(
                          44100, 441, boost::bind(&PlaybackBuffer::FillOutput, &PlaybackBufferInstance(), _1, _2, _3, _4, _5),
                          Wave::StartVariant::LoopPlayback) != paNoError,
                      "the reference tone does not start");
    std::fprintf(stderr, "done\n");
    std::exit(failures);  // the singletons are destroyed on the way out
}

// With no server the open error ("Device unavailable") was overwritten by Start's "Invalid stream
// pointer", nothing was logged, and the audio libraries' probing filled standard error.
void OneClearMessageScenario(bool logToStderr)
{
    alarm(60);
    if (logToStderr)
        setenv("QUORIL_LOG", "1", 1);
    else
        unsetenv("QUORIL_LOG");
    int failures = 0;
    {
        WaveIn capture(44100, 512);
        const PaError opened = capture.LastError();
        // The error must be the device's own, not the invalid-stream error that a later call on a
        // missing stream would report.
        failures += Check(opened != paNoError && opened != paBadStreamPtr, "opening fails for its own reason");
        // Start on an unopened stream returns the open error and leaves LastError unchanged. The
        // second Start shows that this holds every time.
        failures += Check(capture.Start() == opened && capture.LastError() == opened, "starting keeps the open error");
        failures += Check(capture.Start() == opened, "so does starting again");
    }
    std::exit(failures);
}

TEST(WaveWithoutASoundServer, TheOpenErrorIsKeptAndLoggedAndNothingElseReachesStandardError)
{
    // In threadsafe style the child is a newly started copy of the test binary that runs this test
    // up to the statement. It has none of the parent's audio state, and it makes the dead-server
    // settings again itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const DeadSoundServer dead;
    // The pattern "^$" needs standard error to be completely empty when logging is off, including
    // any probing output from the audio libraries.
    EXPECT_EXIT(OneClearMessageScenario(false), ::testing::ExitedWithCode(0), "^$");
    EXPECT_EXIT(OneClearMessageScenario(true), ::testing::ExitedWithCode(0),
                "Wave - the sound device did not open: [^\n]*\n");
}

TEST(WaveWithoutASoundServer, FailsToOpenKeepsTheErrorAndNeitherCrashesNorHangs)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const DeadSoundServer dead;
    // Passing needs exit code 0, meaning no failed checks, and "done" on standard error, which is
    // printed only after every call has returned.
    EXPECT_EXIT(NoServerScenario(), ::testing::ExitedWithCode(0), "done");
}

} // namespace
