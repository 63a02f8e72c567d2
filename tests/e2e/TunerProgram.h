#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Drives the real program as a user would: started from a folder of its own with a fresh settings
// folder, on the rig's display with a window manager, clicked and typed at through the X server,
// and judged by its window title, screenshots, what the speakers' monitor records and the settings
// file it leaves.
namespace e2e {

namespace fs = std::filesystem;

// Generous: the suite also runs under the sanitizers on a busy machine.
constexpr std::chrono::seconds kPatience{60};
// The end takes longer: under the sanitizers the leak check at exit alone was seen to take 47 s on
// a loaded machine, after the settings were saved.
constexpr std::chrono::seconds kExitPatience{180};

constexpr const char* kTitle = "quoril Tuner";
constexpr int kMainWidth = 600;
constexpr int kMainHeight = 480;
constexpr int kBoxWidth = 440;   // the message box of XML/Main/MessageBox.xml
constexpr int kBoxHeight = 190;

// Polls until done answers true; false when the patience runs out first.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds patience = kPatience);

struct Point {
    int x = 0;
    int y = 0;
};

struct WindowGeometry {
    unsigned long id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A control or part of a window by its name in the documents ("CloseButton", "Tuner/INST",
// "Metronome/Play", "MessageBox/FirstOfTwo", ...), relative to its window; an unknown name throws.
Area AreaOf(const std::string& name);
Point ControlAt(const std::string& name);  // its middle
// The named part of a window, placed on the screen.
WindowGeometry Within(const WindowGeometry& window, const std::string& name);

// The share of pixels in a screenshot of the window, away from its rounded corners, that nothing
// drew on (the root window's black shows through) or that carry a graphics layer's "no image"
// magenta.
double GapShare(const std::vector<std::uint8_t>& rgb, int width, int height);
// The window has shown its first frame: most of it is drawn.
bool Drawn(const std::vector<std::uint8_t>& rgb, const WindowGeometry& window);

// openbox on the rig's display, so that minimising and restoring work as on a desktop.
class WindowManager {
public:
    explicit WindowManager(const fs::path& home);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Running() const { return m_running; }

private:
    pid_t m_pid = -1;
    bool m_running = false;
};

// One run of build/bin/tuner. It starts in `home`/work with XDG_CONFIG_HOME at `home`/config and
// QUORIL_LOG=1; its standard error goes to a file of its own.
class TunerProgram {
public:
    explicit TunerProgram(const fs::path& home);
    ~TunerProgram();  // kills the program when it still runs
    TunerProgram(const TunerProgram&) = delete;
    TunerProgram& operator=(const TunerProgram&) = delete;

    // The program's visible windows of that size.
    std::optional<WindowGeometry> VisibleWindow(int width, int height) const;
    // Waits for the main window to be shown; false when it never comes (with the stacks printed as
    // for WaitForExit while the program still runs).
    bool WaitForMainWindow();
    bool WaitForMessageBox();
    const WindowGeometry& Main() const { return m_main; }

    // Real pointer and keyboard input on the main window.
    void Click(const std::string& control);  // a control of the main window
    void ClickAt(const WindowGeometry& window, Point point);
    void Type(const std::string& text);
    void Key(const std::string& keys);

    // A visible window of the program other than the main window and its tool tips (a list, a box).
    std::optional<WindowGeometry> Popup() const;
    // Opens a combo box with its button and picks the entry at index of count (the entries are
    // equal rows of the popup window).
    bool Choose(const std::string& button, int index, int count);

    std::string Title() const;
    // Pings the main window as a window manager does to tell whether a window still answers
    // (_NET_WM_PING), one ping at a time, until the deadline: how many pings it answered.
    int PingAnswersUntil(std::chrono::steady_clock::time_point deadline) const;
    bool Minimised() const;  // iconified by the window manager
    bool Restore();          // asks the window manager to show the window again
    void Activate();         // gives the main window the keyboard, through the window manager
    // Another client destroys a window of the program under it (as `xdotool windowclose` does).
    void DestroyWindow(const WindowGeometry& window);
    void DestroyMainWindow() { DestroyWindow(m_main); }
    // Waits for a list opened from the main window to stand at its final size, drawn; none when
    // none opens.
    std::optional<WindowGeometry> OpenedList();
    // Clicks the bare desktop beside the main window; true once the main window has lost the focus.
    bool ClickDesktop();
    // Moves the main window through the window manager, as a user dragging its frame would; true
    // once it stands there.
    bool MoveTo(int x, int y);
    // The window manager's icon of the main window: its width and height, none when it has none.
    std::optional<Area> Icon() const;

    // The window's pixels as RGB rows, saved also as a PNG under the test's folder.
    std::vector<std::uint8_t> Screenshot(const WindowGeometry& window, const std::string& name);

    bool Ended();
    // The exit status; none when it runs on or died of a signal. A program that runs on past the
    // patience has every thread's stack printed to standard error, to tell where it hangs.
    std::optional<int> WaitForExit();
    std::string Log() const;           // its standard error
    pid_t Pid() const { return m_pid; }

private:
    // Every thread's stack of the running program, on standard error, saying why they are shown.
    void PrintStacks(const std::string& why) const;

    fs::path m_home;
    fs::path m_log;
    pid_t m_pid = -1;
    std::optional<int> m_status;
    WindowGeometry m_main;
};

// The settings file of the program's profile, as key=value pairs of its "Tuner Settings" section.
std::map<std::string, std::string> ReadSettings(const fs::path& home);

} // namespace e2e
