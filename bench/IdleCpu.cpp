// Opens the windows test document on the current display, runs the event loop for 10 s with
// nothing to redraw, and prints the processor time used as a percentage of one core. With the
// argument "metronome" the window shows the metronome composite, the beat light and the in-tune
// light instead, the metronome stopped and no input analysed: the lights look at their values on
// every tick and must not redraw.

#include "audio/AudioIO.h"
#include "framework/AppWindow.h"
#include "framework/OrvInit.h"
#include "framework/Signals.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "framework/xml/DocMap.h"
#include "framework/xml/XMLLoadSave.h"
#include "platform/Clock.h"
#include "platform/Surface.h"
#include "vis/VisRegistration.h"

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr std::int64_t kRunMs = 10000;
constexpr std::int64_t kSettleMs = 2000;

// Of the whole process, or (who = RUSAGE_THREAD) of the calling thread only.
std::int64_t ProcessorMicroseconds(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec +
           usage.ru_stime.tv_usec;
}

bool WriteFilled(const std::string& path, int width, int height, std::uint32_t argb)
{
    Surface surface(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            surface.SetPixel(x, y, argb);
    return surface.SavePng(path);
}

// Ends the loop once the run time is up, and notes the GUI thread's time from when the window has
// settled (shown, painted, its images loaded) to the end.
class Stopwatch : public Orv::GuiObject {
public:
    Stopwatch(Orv::Window& window, std::int64_t settledMs, std::int64_t endMs) :
        GuiObject(0, 0), m_window(window), m_settledMs(settledMs), m_endMs(endMs)
    {}
    void Tick(Orv::Signal::Base*, Orv::GuiObject*)
    {
        const std::int64_t now = NowMs();
        if (m_settledCpu < 0 && now >= m_settledMs) {
            m_settledCpu = ProcessorMicroseconds(RUSAGE_THREAD);
            m_settledMs = now;
        }
        if (now >= m_endMs) {
            m_endCpu = ProcessorMicroseconds(RUSAGE_THREAD);
            m_endMs = now;
            m_window.Close();
        }
    }
    // Percent of a core from settling to the end; negative when the run never settled.
    double SettledPercent() const
    {
        if (m_settledCpu < 0 || m_endMs <= m_settledMs)
            return -1.0;
        return 100.0 * double(m_endCpu - m_settledCpu) / (double(m_endMs - m_settledMs) * 1000.0);
    }

private:
    Orv::Window& m_window;
    std::int64_t m_settledMs;
    std::int64_t m_endMs;
    std::int64_t m_settledCpu = -1;
    std::int64_t m_endCpu = 0;
};

// A light over the skin picture whose slider shows the close button from half way up.
std::string Light(const std::string& type, const std::string& x)
{
    return "<CreateObject Name=\"" + type + "\" XPos=\"" + x + "\" YPos=\"1-50px\" Width=\"40px\" Height=\"40px\"><" +
           type +
           "><Orv::Image ImageFile=\"$ORV/skin.png\"/><Orv::ObjectSlider Orientation=\"Horizontal\" Min=\"0\" "
           "Max=\"10\" ReadOnly=\"true\"><Orv::GridLayout/><Orv::Image ImageFile=\"$ORV/close.png\"/>"
           "</Orv::ObjectSlider></" +
           type + "></CreateObject>";
}

// The metronome window's document, in folder; its composite's settings are those of the tests.
bool WriteMetronomeWindow(const std::string& folder)
{
    std::ifstream in(TUNER_FIXTURES_DIR "/vis/MetronomeVis.xml");
    std::stringstream composite;
    composite << in.rdbuf();
    if (composite.str().empty())
        return false;
    std::ofstream out(folder + "/Metronome.xml");
    out << "<Orv::Window Type=\"Application\" Title=\"Idle metronome\" XPos=\"120\" YPos=\"90\" Width=\"400\" "
           "Height=\"300\"><CreateObject Name=\"Skin\" XPos=\"0px\" YPos=\"0px\" Width=\"1\" Height=\"1\">"
           "<Orv::Image ImageFile=\"$ORV/skin.png\"/></CreateObject>"
           "<CreateObject Name=\"MetronomeVis\" XPos=\"0px\" YPos=\"0px\" Width=\"1\" Height=\"200px\">"
        << composite.str() << "</CreateObject>" << Light("BeatLightVis", "10px") << Light("PowerLightVis", "60px")
        << "</Orv::Window>";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool metronome = argc > 1 && std::string(argv[1]) == "metronome";
    StartOrvOrExit();
    char folder[] = "/tmp/orv-idle-XXXXXX";
    if (!mkdtemp(folder) || !WriteFilled(std::string(folder) + "/skin.png", 200, 150, 0xFF3060A0u) ||
        !WriteFilled(std::string(folder) + "/close.png", 20, 20, 0xFFD02020u)) {
        std::fprintf(stderr, "idle_cpu: cannot write the skin images\n");
        return 1;
    }
    if (metronome && !WriteMetronomeWindow(folder)) {
        std::fprintf(stderr, "idle_cpu: cannot write the metronome window\n");
        return 1;
    }
    DllDocMapInstance().SetApplicationRoot(metronome ? folder : TUNER_FIXTURES_DIR "/windows/display");
    DllDocMapInstance().SetLibraryRoot(folder);
    RegisterFrameworkClasses();
    RegisterVisClasses();
    XMLLoadSave loader;
    TiXmlElement* root = loader.LoadXMLFile(metronome ? "Metronome.xml" : "Skin.xml", nullptr, false);
    if (!root) {
        std::fprintf(stderr, "idle_cpu: cannot load the test document\n");
        return 1;
    }
    // The lights' sources open the audio library on their first look; that start is not idling.
    if (metronome)
        AudioIOInstance();
    {
        Orv::AppWindow window(root);
        const std::int64_t startCpu = ProcessorMicroseconds();
        const std::int64_t startGuiCpu = ProcessorMicroseconds(RUSAGE_THREAD);
        const std::int64_t startMs = NowMs();
        Stopwatch stopwatch(window, startMs + kSettleMs, startMs + kRunMs);
        Orv::ConnectSignal<Orv::Signal::Timer>(&window, &Stopwatch::Tick, &stopwatch, nullptr);
        window.DoModal(nullptr);
        const double wallUs = double(NowMs() - startMs) * 1000.0;
        const double percent = 100.0 * double(ProcessorMicroseconds() - startCpu) / wallUs;
        const double guiPercent = 100.0 * double(ProcessorMicroseconds(RUSAGE_THREAD) - startGuiCpu) / wallUs;
        window.SetVisible(false);
        // The audio library's own threads count in the process's share; the GUI thread's is the windows'.
        std::printf("idle_cpu: gui_thread_percent=%.2f\n", guiPercent);
        std::printf("idle_cpu: settled_gui_thread_percent=%.2f\n", stopwatch.SettledPercent());
        std::printf("idle_cpu: percent=%.2f\n", percent);
    }
    std::system((std::string("rm -rf '") + folder + "'").c_str());
    return 0;
}
