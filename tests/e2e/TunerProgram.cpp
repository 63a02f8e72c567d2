/*
 * Runs the tuner and an openbox window manager as child processes on the X display and drives them
 * from outside with command-line tools. xdotool finds windows and sends pointer and key input,
 * xprop reads window properties, ImageMagick's import and convert take screenshots, and a direct
 * Xlib connection sends pings. Controls come from a fixed table of rectangles relative to their
 * window; adding the window's screen position turns them into points to click. Every wait polls
 * through WaitFor in 50 ms steps. WaitForMainWindow has to run first, because it fills in the main
 * window's geometry, which clicks, title, minimise state, moves and pings all use.
 */
#include "tests/e2e/TunerProgram.h"

#include "tests/support/PollUntil.h"
#include "tests/support/ToolOutput.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

// TUNER_PROGRAM_DIR has to be a string literal given at build time, since it is joined to "/tuner"
// by adjacent-literal concatenation.
constexpr const char* kProgram = TUNER_PROGRAM_DIR "/tuner";
constexpr int kPollMs = 50;

// Where the controls are: each entry is a named object of the documents (XML/Tuner.xml, and
// XML/Main/MessageBox.xml for the message box), as a rectangle relative to the window that shows
// it. Both screens fill the main window and carry its buttons at the same places.
struct Control {
    const char* name;
    Area area;
};
// Entries written as 600 - n are measured from the right edge of the 600-pixel main window:
// CloseButton starts 42 pixels from that edge and is 24 wide.
const Control kControls[] = {
    {"SwitchButton", {600 - 230, 9, 116, 26}},
    {"HelpButton", {600 - 106, 10, 24, 24}},
    {"MinimiseButton", {600 - 74, 10, 24, 24}},
    {"CloseButton", {600 - 42, 10, 24, 24}},
    // The tuner screen.
    {"Tuner/TuneVis", {202, 56, 600 - 220, 162}},  // the meter, whose click switches its view
    {"Tuner/DesiredFrequency", {88, 189, 70, 24}},
    {"Tuner/NoteContainer", {14, 228, 600 - 28, 56}},
    {"Tuner/ChoiceRow", {14, 292, 600 - 28, 32}},  // INST, STYLE, TRANS and INPUT
    {"Tuner/INST", {14, 292, 150, 32}},
    {"Tuner/STYLE", {170, 292, 150, 32}},
    {"Tuner/TRANS", {326, 292, 120, 32}},
    {"Tuner/INPUT", {452, 292, 600 - 466, 32}},
    {"Tuner/AutoSelect", {14, 332, 130, 30}},
    {"Tuner/Play", {152, 332, 130, 30}},
    {"Tuner/Standby", {290, 332, 120, 30}},
    {"Tuner/SampleVis", {20, 374, 236, 88}},
    // The metronome screen.
    {"Metronome/DesiredBpm", {28, 108, 150, 58}},
    {"Metronome/ACCENT", {14, 308, 150, 34}},
    {"Metronome/OUTPUT", {170, 308, 150, 34}},
    {"Metronome/Play", {326, 300, 120, 42}},
    {"Metronome/Record", {452, 300, 600 - 466, 42}},
    // The about window (340 x 190) and the message box (440 x 190) with two buttons.
    {"AboutWindow/CloseButton", {340 - 160, 190 - 52, 120, 34}},
    {"MessageBox/FirstOfTwo", {20, 190 - 52, (440 - 40) / 2, 34}},
};

// Reads whitespace-separated unsigned numbers and stops at the first token that is not one; an
// empty text gives an empty list.
std::vector<unsigned long> Numbers(const std::string& text)
{
    std::vector<unsigned long> numbers;
    std::istringstream in(text);
    for (unsigned long n = 0; in >> n;)
        numbers.push_back(n);
    return numbers;
}

// WINDOW is skipped with %*u. Unless all four of X, Y, WIDTH and HEIGHT are read (for example,
// when the window has gone), the result is none.
std::optional<WindowGeometry> Geometry(unsigned long id)
{
    WindowGeometry window;
    window.id = id;
    const std::string text = ToolOutput("xdotool getwindowgeometry --shell " + std::to_string(id) + " 2>/dev/null");
    if (std::sscanf(text.c_str(), "WINDOW=%*u\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &window.x, &window.y, &window.width,
                    &window.height) != 4)
        return std::nullopt;
    return window;
}

// Wraps text in single quotes for the shell and turns each ' into '\'' (close the quote, add an
// escaped quote, reopen), so it's becomes 'it'\''s'.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Forks the process. In the child, standard output and error both go to the truncated output file
// and the folder becomes the working directory (exit 126 if that fails). The variables are set on
// top of the inherited environment, and args[0] is looked up on PATH, with exit 127 if exec fails.
// The parent gets the pid back at once, without waiting.
pid_t Start(const std::vector<std::string>& args, const fs::path& folder, const fs::path& output,
            const std::map<std::string, std::string>& env)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        for (const auto& [name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Sends SIGTERM and gives the process 10 s to exit and be reaped; after that it sends SIGKILL and
// waits until the process is reaped.
void Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    if (!WaitFor([pid] { return waitpid(pid, nullptr, WNOHANG) == pid; }, std::chrono::seconds(10))) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

} // namespace

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds patience)
{
    return PollUntil(done, patience.count(), kPollMs);
}

// A linear search by exact name. The names in the table are unique, so the first match is the only
// one.
Area AreaOf(const std::string& name)
{
    for (const Control& control : kControls)
        if (name == control.name)
            return control.area;
    throw std::invalid_argument("no control named " + name);
}

// The middle is rounded down: CloseButton at {558, 10, 24, 24} gives (570, 22).
Point ControlAt(const std::string& name)
{
    const Area area = AreaOf(name);
    return Point{area.x + area.width / 2, area.y + area.height / 2};
}

// Offsets the part by the window's screen position and keeps the window's id.
WindowGeometry Within(const WindowGeometry& window, const std::string& name)
{
    const Area area = AreaOf(name);
    return WindowGeometry{window.id, window.x + area.x, window.y + area.y, area.width, area.height};
}

double GapShare(const std::vector<std::uint8_t>& rgb, int width, int height)
{
    // The inset leaves out the border where rounded corners let the desktop show through: 16
    // pixels, or a quarter of the shorter side for small images. For 600 x 480 the checked region
    // is 568 x 448.
    const int inset = std::min(16, std::min(width, height) / 4);
    // A buffer of the wrong size, such as an empty capture, counts as all gap, and so does a
    // region the inset leaves empty.
    if (rgb.size() != static_cast<std::size_t>(width) * height * 3)
        return 1.0;
    int gaps = 0;
    int total = 0;
    for (int y = inset; y < height - inset; ++y)
        for (int x = inset; x < width - inset; ++x) {
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            // Only exact black and exact magenta count as gaps; a dark pixel that is not zero
            // counts as drawn.
            const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            const bool magenta = p[0] == 255 && p[1] == 0 && p[2] == 255;
            gaps += black || magenta;
            ++total;
        }
    return total > 0 ? static_cast<double>(gaps) / total : 1.0;
}

bool Drawn(const std::vector<std::uint8_t>& rgb, const WindowGeometry& window)
{
    return GapShare(rgb, window.width, window.height) < 0.5;
}

WindowManager::WindowManager(const fs::path& home)
{
    fs::create_directories(home / "openbox");
    const std::map<std::string, std::string> env{{"HOME", (home / "openbox").string()},
                                                 {"XDG_CONFIG_HOME", (home / "openbox").string()},
                                                 {"XDG_CACHE_HOME", (home / "openbox").string()}};
    // The previous suite's window manager may still hold the display while it goes: replace it, and
    // start again if this one gave up before taking the display.
    constexpr int kAttempts = 3;
    for (int attempt = 0; attempt < kAttempts && !m_running; ++attempt) {
        // HOME and both XDG folders point into home/openbox, so openbox's configuration and cache
        // paths lie under the test's folder.
        m_pid = Start({"openbox", "--sm-disable", "--replace"}, home, home / "openbox.log", env);
        bool ended = false;
        // The window manager has taken the display once it names itself on the root window.
        m_running = WaitFor([&] {
            ended = waitpid(m_pid, nullptr, WNOHANG) == m_pid;
            return ended ||
                   ToolOutput("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") != std::string::npos;
        }, std::chrono::seconds(20)) && !ended;
        // An attempt that timed out while its process was still alive is stopped before the next
        // attempt starts. After three failures m_running stays false for Running().
        if (!m_running && !ended)
            Stop(m_pid);
    }
}

WindowManager::~WindowManager()
{
    Stop(m_pid);
    // After openbox is stopped, waits up to 10 s for the root property to disappear, so that the
    // display is free for whatever starts next.
    WaitFor([] {
        return ToolOutput("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") == std::string::npos;
    }, std::chrono::seconds(10));
}

TunerProgram::TunerProgram(const fs::path& home) : m_home(home)
{
    // The count is shared by every TunerProgram in the test process, so later runs in the same
    // home get tuner-2.log, tuner-3.log and so on instead of overwriting the first log.
    static int runs = 0;
    fs::create_directories(home / "work");
    fs::create_directories(home / "config");
    m_log = home / ("tuner-" + std::to_string(++runs) + ".log");
    std::map<std::string, std::string> env{{"XDG_CONFIG_HOME", (home / "config").string()},
                                           {"QUORIL_LOG", "1"},
                                           {"QUORIL_EDIT_XML", "0"}};
    // Under the leak checker, its list of suppressions used would read as the program's output.
    if (const char* lsan = std::getenv("LSAN_OPTIONS"))
        env["LSAN_OPTIONS"] = std::string(lsan) + ":print_suppressions=0";
    // The constructor returns right after the fork and does not wait for any window.
    m_pid = Start({kProgram}, home / "work", m_log, env);
}

TunerProgram::~TunerProgram()
{
    // Ended() reaps the program if it has already exited. Otherwise the program is killed with
    // SIGKILL, which it cannot catch, and then reaped.
    if (!Ended()) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

std::optional<WindowGeometry> TunerProgram::VisibleWindow(int width, int height) const
{
    // Takes the program's visible windows in the order xdotool lists them and returns the first
    // whose size matches exactly; windows whose geometry cannot be read are skipped.
    for (unsigned long id :
         Numbers(ToolOutput("xdotool search --onlyvisible --pid " + std::to_string(m_pid) + " 2>/dev/null")))
        if (std::optional<WindowGeometry> window = Geometry(id))
            if (window->width == width && window->height == height)
                return window;
    return std::nullopt;
}

bool TunerProgram::WaitForMainWindow()
{
    std::optional<WindowGeometry> window;
    // Ended() ends the wait early when the program exits. In that case window is still empty, and
    // false is returned without printing stacks.
    if (!WaitFor([&] { return Ended() || (window = VisibleWindow(kMainWidth, kMainHeight)).has_value(); })) {
        PrintStacks("showed no window within the patience");
        return false;
    }
    if (!window)
        return false;
    m_main = *window;
    // Input that comes before the first frame may reach a window that is not built yet.
    return WaitFor([&] { return Drawn(Screenshot(m_main, "main"), m_main); });
}

bool TunerProgram::WaitForMessageBox()
{
    // The second lookup tells a box that really appeared apart from a wait that stopped because
    // the program ended.
    return WaitFor([&] { return Ended() || VisibleWindow(kBoxWidth, kBoxHeight).has_value(); }) &&
           VisibleWindow(kBoxWidth, kBoxHeight).has_value();
}

void TunerProgram::Click(const std::string& control)
{
    ClickAt(m_main, ControlAt(control));
}

void TunerProgram::ClickAt(const WindowGeometry& window, Point point)
{
    // The pointer leaves and comes back, so that the control sees it enter before the press.
    ToolOutput("xdotool mousemove 1 1 sleep 0.2 mousemove " + std::to_string(window.x + point.x) + " " +
            std::to_string(window.y + point.y) + " sleep 0.2 click 1");
}

void TunerProgram::Type(const std::string& text)
{
    // Quoting keeps the text a single argument whatever spaces or quotes it holds. Keystrokes are
    // 50 ms apart.
    ToolOutput("xdotool type --delay 50 " + Quoted(text));
}

void TunerProgram::Key(const std::string& keys)
{
    // keys goes to the shell unquoted, so several space-separated key names are sent one after
    // another.
    ToolOutput("xdotool key --delay 50 " + keys);
}

std::optional<WindowGeometry> TunerProgram::Popup() const
{
    // A tool tip is a window of one line of text: lower than any list or box.
    constexpr int kToolTipHeight = 40;
    // Returns the first listed visible window, other than the main window, that is at least 40
    // pixels high; shorter windows are taken to be tool tips.
    for (unsigned long id :
         Numbers(ToolOutput("xdotool search --onlyvisible --pid " + std::to_string(m_pid) + " 2>/dev/null")))
        if (id != m_main.id)
            if (std::optional<WindowGeometry> window = Geometry(id); window && window->height >= kToolTipHeight)
                return window;
    return std::nullopt;
}

std::optional<WindowGeometry> TunerProgram::OpenedList()
{
    std::optional<WindowGeometry> list;
    std::optional<WindowGeometry> before;
    // Each poll compares the popup with the one found on the previous poll. The list counts as
    // settled only when two polls in a row see the same height and top and a screenshot shows it
    // drawn, so even a list that is already steady takes at least two polls.
    if (!WaitFor([&] {
            before = list;
            list = Popup();
            return list && before && list->height == before->height && list->y == before->y &&
                   Drawn(Screenshot(*list, "list"), *list);
        }))
        return std::nullopt;
    return list;
}

bool TunerProgram::Choose(const std::string& button, int index, int count)
{
    Click(button);
    // The list opens at its final size and is drawn before a row is clicked.
    const std::optional<WindowGeometry> list = OpenedList();
    if (!list) {
        std::cerr << "Choose: the list of " << button << " did not open and settle; the program's windows:\n"
                  << ToolOutput("xdotool search --pid " + std::to_string(m_pid) + " 2>&1") << "active: "
                  << ToolOutput("xdotool getactivewindow 2>&1") << "its log:\n" << Log();
        return false;
    }
    // Rows are taken to be equal. A 160-pixel list of 4 entries has 40-pixel rows, so index 2 is
    // clicked at y = 100, its middle; integer division drops any remainder.
    const int rowHeight = list->height / count;
    ClickAt(*list, Point{list->width / 2, rowHeight * index + rowHeight / 2});
    // The list closing is taken as the sign that the choice went through.
    if (WaitFor([&] { return !Popup().has_value(); }))
        return true;
    std::cerr << "Choose: the list of " << button << " stayed open after a click on row " << index << "; its log:\n"
              << Log();
    return false;
}

int TunerProgram::PingAnswersUntil(std::chrono::steady_clock::time_point deadline) const
{
    // Opens a connection of its own, separate from the program's, and closes it before returning;
    // if the display cannot be opened, the count is 0.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    const Window root = DefaultRootWindow(display);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    // The answer goes to the root window, to whoever listens there.
    XSelectInput(display, root, SubstructureNotifyMask);
    int answers = 0;
    long sequence = 0;
    bool waiting = false;
    while (std::chrono::steady_clock::now() < deadline) {
        // Only one ping is out at a time: the next one is sent only after the answer carrying the
        // current sequence number has arrived.
        if (!waiting) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = m_main.id;
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(ping);
            event.xclient.data.l[1] = ++sequence;  // the time stamp, handed back as it was
            event.xclient.data.l[2] = static_cast<long>(m_main.id);
            XSendEvent(display, m_main.id, False, NoEventMask, &event);
            XFlush(display);
            waiting = true;
        }
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // Answers with any other sequence number, and every other event read from the queue,
            // are dropped.
            if (event.type == ClientMessage && event.xclient.message_type == protocols &&
                static_cast<Atom>(event.xclient.data.l[0]) == ping && event.xclient.data.l[1] == sequence) {
                ++answers;
                waiting = false;
            }
        }
        // While waiting, poll sleeps up to 50 ms for data on the connection instead of spinning.
        // The deadline is checked only between these steps, so the call can run slightly past it.
        if (waiting) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, kPollMs);
        }
    }
    XCloseDisplay(display);
    return answers;
}

std::string TunerProgram::Title() const
{
    std::string title = ToolOutput("xdotool getwindowname " + std::to_string(m_main.id) + " 2>/dev/null");
    // Line ends at the end of xdotool's output are cut, so the title can be compared as it is.
    while (!title.empty() && (title.back() == '\n' || title.back() == '\r'))
        title.pop_back();
    return title;
}

bool TunerProgram::Minimised() const
{
    // Looks for the word Iconic in the WM_STATE text. A missing property or a failed xprop gives
    // false.
    return ToolOutput("xprop -id " + std::to_string(m_main.id) + " WM_STATE 2>/dev/null").find("Iconic") !=
           std::string::npos;
}

bool TunerProgram::Restore()
{
    ToolOutput("xdotool windowactivate " + std::to_string(m_main.id) + " >/dev/null 2>&1");
    // All three conditions must hold: not iconic, visible at full size, and drawn, since a window
    // can be mapped again before its content is shown.
    return WaitFor([&] {
        return !Minimised() && VisibleWindow(kMainWidth, kMainHeight).has_value() &&
               Drawn(Screenshot(m_main, "main"), m_main);
    });
}

void TunerProgram::Activate()
{
    // With --sync, xdotool returns only once the window is active.
    ToolOutput("xdotool windowactivate --sync " + std::to_string(m_main.id) + " >/dev/null 2>&1");
}

void TunerProgram::DestroyWindow(const WindowGeometry& window)
{
    ToolOutput("xdotool windowclose " + std::to_string(window.id) + " >/dev/null 2>&1");
}

bool TunerProgram::ClickDesktop()
{
    // The main window starts in the middle of the screen: its top left corner is bare desktop.
    ToolOutput("xdotool mousemove 2 2 sleep 0.2 click 1");
    const std::string main = std::to_string(m_main.id);
    return WaitFor([&] {
        std::string focus = ToolOutput("xdotool getwindowfocus 2>/dev/null");
        while (!focus.empty() && focus.back() == '\n')
            focus.pop_back();
        // An empty answer does not count. Success is a focus on any window other than the main
        // one.
        return !focus.empty() && focus != main;
    });
}

bool TunerProgram::MoveTo(int x, int y)
{
    ToolOutput("xdotool windowmove " + std::to_string(m_main.id) + " " + std::to_string(x) + " " + std::to_string(y));
    // Succeeds only when the position read back is exactly (x, y). The new geometry then replaces
    // m_main, so later clicks and screenshots use it.
    return WaitFor([&] {
        const std::optional<WindowGeometry> moved = Geometry(m_main.id);
        if (!moved || moved->x != x || moved->y != y)
            return false;
        m_main = *moved;
        return true;
    });
}

std::optional<Area> TunerProgram::Icon() const
{
    const std::string text = ToolOutput("xprop -id " + std::to_string(m_main.id) + " _NET_WM_ICON 2>/dev/null");
    Area icon;
    // Reads only the first size line xprop prints, for example "Icon (32 x 32)", which gives 32 by
    // 32 with x and y left at 0. If there is no such line, the result is none.
    const std::size_t at = text.find("Icon (");
    if (at == std::string::npos || std::sscanf(text.c_str() + at, "Icon (%d x %d)", &icon.width, &icon.height) != 2)
        return std::nullopt;
    return icon;
}

std::vector<std::uint8_t> TunerProgram::Screenshot(const WindowGeometry& window, const std::string& name)
{
    const fs::path png = m_home / (name + ".png");
    // Crops the root window to the window's rectangle, so anything covering the window appears in
    // the picture. +repage drops the offset so the PNG starts at 0,0.
    ToolOutput("import -window root -crop " + std::to_string(window.width) + "x" + std::to_string(window.height) + "+" +
            std::to_string(window.x) + "+" + std::to_string(window.y) + " +repage " + Quoted(png.string()));
    // Raw 8-bit RGB, three bytes per pixel and row by row, is the layout GapShare expects: width ×
    // height × 3 bytes.
    const std::string pixels = ToolOutput("convert " + Quoted(png.string()) + " -depth 8 rgb:- 2>/dev/null");
    return std::vector<std::uint8_t>(pixels.begin(), pixels.end());
}

bool TunerProgram::Ended()
{
    int status = 0;
    // Reaps the child at most once and keeps its status, because a second waitpid on a reaped pid
    // would fail; later calls only report the stored status.
    if (!m_status && m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == m_pid)
        m_status = status;
    return m_status.has_value();
}

std::optional<int> TunerProgram::WaitForExit()
{
    // On a timeout the stacks are printed and the program is left running for the destructor to
    // kill. A death by signal also gives none.
    if (!WaitFor([this] { return Ended(); }, kExitPatience))
        PrintStacks("runs on past the patience");
    if (m_status && WIFEXITED(*m_status))
        return WEXITSTATUS(*m_status);
    return std::nullopt;
}

void TunerProgram::PrintStacks(const std::string& why) const
{
    // gdb attaches to the running process and prints a backtrace of every thread; gdb's own errors
    // appear in the same text.
    std::cerr << "The program (pid " << m_pid << ") " << why << "; its threads:\n"
              << ToolOutput("gdb -p " + std::to_string(m_pid) + " -batch -ex 'thread apply all bt' 2>&1") << std::endl;
}

std::string TunerProgram::Log() const
{
    // Reads the whole file as it stands at the moment of the call. The file holds standard output
    // as well, since Start sends both streams there.
    std::ifstream in(m_log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::map<std::string, std::string> ReadSettings(const fs::path& home)
{
    std::map<std::string, std::string> settings;
    std::ifstream in(home / "config" / "quoril Tuner" / "tuner.ini");
    bool inSection = false;
    // Lines before any header and lines in other sections are ignored, and each header sets
    // inSection again. A trailing carriage return is removed, so CRLF files parse the same way.
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inSection = line == "[Tuner Settings]";
            continue;
        }
        // The key is everything before the first '=' and the value everything after it, so "a=b=c"
        // gives key a and value b=c; a repeated key keeps its last value, and a missing file gives
        // an empty map.
        const std::size_t equals = line.find('=');
        if (inSection && equals != std::string::npos)
            settings[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return settings;
}

} // namespace e2e
