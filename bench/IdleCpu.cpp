// Opens the windows test document on the current display, runs the event loop for 10 s with
// nothing to redraw, and prints the processor time used as a percentage of one core.

#include "framework/AppWindow.h"
#include "framework/OrvInit.h"
#include "framework/Signals.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "framework/xml/DocMap.h"
#include "framework/xml/XMLLoadSave.h"
#include "platform/Clock.h"
#include "platform/Surface.h"

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr std::int64_t kRunMs = 10000;

std::int64_t ProcessorMicroseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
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

// Ends the loop once the run time is up.
class Stopwatch : public Orv::GuiObject {
public:
    Stopwatch(Orv::Window& window, std::int64_t endMs) : GuiObject(0, 0), m_window(window), m_endMs(endMs) {}
    void Tick(Orv::Signal::Base*, Orv::GuiObject*)
    {
        if (NowMs() >= m_endMs)
            m_window.Close();
    }

private:
    Orv::Window& m_window;
    std::int64_t m_endMs;
};

}  // namespace

int main()
{
    StartOrvOrExit();
    char folder[] = "/tmp/orv-idle-XXXXXX";
    if (!mkdtemp(folder) || !WriteFilled(std::string(folder) + "/skin.png", 200, 150, 0xFF3060A0u) ||
        !WriteFilled(std::string(folder) + "/close.png", 20, 20, 0xFFD02020u)) {
        std::fprintf(stderr, "idle_cpu: cannot write the skin images\n");
        return 1;
    }
    DllDocMapInstance().SetApplicationRoot(TUNER_FIXTURES_DIR "/windows/display");
    DllDocMapInstance().SetLibraryRoot(folder);
    RegisterFrameworkClasses();
    XMLLoadSave loader;
    TiXmlElement* root = loader.LoadXMLFile("Skin.xml", nullptr, false);
    if (!root) {
        std::fprintf(stderr, "idle_cpu: cannot load the test document\n");
        return 1;
    }
    {
        Orv::AppWindow window(root);
        const std::int64_t startCpu = ProcessorMicroseconds();
        const std::int64_t startMs = NowMs();
        Stopwatch stopwatch(window, startMs + kRunMs);
        Orv::ConnectSignal<Orv::Signal::Timer>(&window, &Stopwatch::Tick, &stopwatch, nullptr);
        window.DoModal(nullptr);
        const double wallUs = double(NowMs() - startMs) * 1000.0;
        const double percent = 100.0 * double(ProcessorMicroseconds() - startCpu) / wallUs;
        window.SetVisible(false);
        std::printf("idle_cpu: percent=%.2f\n", percent);
    }
    std::system((std::string("rm -rf '") + folder + "'").c_str());
    return 0;
}
