// Start-up time of the real program, seen from outside: run it under scripts/rig, which gives it a
// display and a sound server. Starts build/bin/tuner five times, each with a settings folder of its
// own and from another working directory, and watches the display: the time from exec until its
// window is shown, and until the window's pixels show a drawn frame (an undrawn window is all one
// colour). The last change is the moment the window's pixels stop changing (watched for 1.5 s after
// the first frame), for frames that arrive in parts; the processor time (all threads) the program
// had used when its first frame showed, which a busy machine disturbs less. Prints each run and
// the median.
//
//   scripts/rig build/bench/startup [path/to/tuner] [runs]

#include "bench/ProcessTimes.h"
#include "tests/support/RigAudio.h"
#include "tests/support/TempFolder.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultRuns = 5;
constexpr double kGoalSeconds = 0.5;
constexpr double kGiveUpSeconds = 15.0;
constexpr double kWatchAfterFirstFrame = 1.5;
constexpr auto kPollInterval = std::chrono::milliseconds(1);

// Windows vanish between listing and reading them; such errors are expected, not fatal.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

class DisplayWatch {
public:
    DisplayWatch() : m_display(XOpenDisplay(nullptr))
    {
        if (m_display) {
            XSetErrorHandler(IgnoreXError);
            m_pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        }
    }
    ~DisplayWatch()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;

    bool IsOpen() const { return m_display != nullptr; }

    // The largest viewable window of the process, searched two levels deep so that a window
    // manager's frames do not hide it.
    std::optional<Window> ShownWindow(pid_t pid)
    {
        std::optional<Window> best;
        long bestArea = 0;
        Search(DefaultRootWindow(m_display), pid, 2, best, bestArea);
        return best;
    }

    // The window's pixels, empty when it cannot be read.
    std::vector<unsigned long> Pixels(Window window)
    {
        std::vector<unsigned long> pixels;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.map_state != IsViewable)
            return pixels;
        XImage* image = XGetImage(m_display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        pixels.reserve(static_cast<std::size_t>(image->width) * image->height);
        for (int y = 0; y < image->height; ++y) {
            // Pixel by pixel through Xlib costs milliseconds a poll on a large window.
            if (image->bits_per_pixel == 32) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
                for (int x = 0; x < image->width; ++x)
                    pixels.push_back(row[x] & 0xffffffu);
            } else {
                for (int x = 0; x < image->width; ++x)
                    pixels.push_back(XGetPixel(image, x, y));
            }
        }
        XDestroyImage(image);
        return pixels;
    }

private:
    void Search(Window window, pid_t pid, int depth, std::optional<Window>& best, long& bestArea)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
            return;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (OwnerPid(children[i]) == pid && XGetWindowAttributes(m_display, children[i], &attributes) &&
                attributes.map_state == IsViewable) {
                const long area = static_cast<long>(attributes.width) * attributes.height;
                if (area > bestArea) {
                    best = children[i];
                    bestArea = area;
                }
            }
            if (depth > 1)
                Search(children[i], pid, depth - 1, best, bestArea);
        }
        if (children)
            XFree(children);
    }

    pid_t OwnerPid(Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        pid_t pid = -1;
        if (XGetWindowProperty(m_display, window, m_pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &remaining, &data) == Success &&
            data) {
            if (type == XA_CARDINAL && format == 32 && items == 1)
                pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
            XFree(data);
        }
        return pid;
    }

    Display* m_display;
    Atom m_pidAtom = None;
};

bool AllOneColour(const std::vector<unsigned long>& pixels)
{
    return std::all_of(pixels.begin(), pixels.end(), [&](unsigned long p) { return p == pixels.front(); });
}

struct Run {
    bool ended = false;    // the program ended by itself
    double shown = -1;     // seconds from exec to the window being viewable
    double firstFrame = -1;
    double lastChange = -1;
    double processorAtFirstFrame = -1;  // seconds of processor time the program had used by then
};

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

Run StartOnce(const std::string& program, DisplayWatch& watch)
{
    TempFolder config;
    TempFolder workingDirectory;
    Run run;
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        if (chdir(workingDirectory.Path().c_str()) != 0)
            _exit(127);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::vector<unsigned long> lastPixels;
    while (Since(start) < kGiveUpSeconds) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            run.ended = true;
            return run;
        }
        const double now = Since(start);
        if (run.firstFrame >= 0 && now > run.firstFrame + kWatchAfterFirstFrame)
            break;
        if (std::optional<Window> window = watch.ShownWindow(pid)) {
            if (run.shown < 0)
                run.shown = now;
            std::vector<unsigned long> pixels = watch.Pixels(*window);
            if (!pixels.empty() && run.firstFrame < 0 && !AllOneColour(pixels)) {
                run.firstFrame = now;
                run.processorAtFirstFrame = ProcessorSeconds(pid);
            }
            if (run.firstFrame >= 0 && pixels != lastPixels)
                run.lastChange = now;
            lastPixels = std::move(pixels);
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Absolute, since each run starts in a folder of its own.
    const std::string program = std::filesystem::absolute(argc > 1 ? argv[1] : TUNER_PROGRAM_DIR "/tuner").string();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : kDefaultRuns;
    if (!std::getenv("DISPLAY") || !rig::AudioRigPresent()) {
        std::fprintf(stderr, "startup: run inside scripts/rig (it needs a display and a sound server)\n");
        return 2;
    }
    DisplayWatch watch;
    if (!watch.IsOpen()) {
        std::fprintf(stderr, "startup: cannot open the display\n");
        return 2;
    }
    std::vector<double> shown;
    std::vector<double> firstFrames;
    std::vector<double> lastChanges;
    std::vector<double> processor;
    for (int i = 0; i < runs; ++i) {
        const Run run = StartOnce(program, watch);
        if (run.firstFrame < 0) {
            if (run.ended)
                std::fprintf(stderr, "startup: run %d: %s ended before drawing a frame\n", i + 1, program.c_str());
            else
                std::fprintf(stderr, "startup: run %d: %s drew no frame within %.0f s\n", i + 1, program.c_str(),
                             kGiveUpSeconds);
            return 1;
        }
        std::printf("startup: run %d: window shown %.3f s, first frame %.3f s, last change %.3f s, "
                    "processor time to the first frame %.2f s\n",
                    i + 1, run.shown, run.firstFrame, run.lastChange, run.processorAtFirstFrame);
        std::fflush(stdout);
        shown.push_back(run.shown);
        firstFrames.push_back(run.firstFrame);
        lastChanges.push_back(run.lastChange);
        processor.push_back(run.processorAtFirstFrame);
        // Let the sound server forget the last client before the next one comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::printf("startup: median of %d: window shown %.3f s, first frame %.3f s (goal under %.1f s), "
                "last change %.3f s, processor time to the first frame %.2f s\n",
                runs, Median(shown), Median(firstFrames), kGoalSeconds, Median(lastChanges), Median(processor));
    return 0;
}
