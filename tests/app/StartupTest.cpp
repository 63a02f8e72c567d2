// The real program started as a user would, on the rig's display and sound server: what the X
// server shows of it, how it ends, and what it leaves behind.

#include "tests/framework/XShapeReadBack.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ToolOutput.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgramDir = TUNER_PROGRAM_DIR;
constexpr const char* kTitle = "quoril Tuner";
constexpr const char* kNoSoundCard = "CRITICAL PROBLEM: No sound card has been detected!";
// Generous: the suite also runs under the sanitizers on a busy machine, where a start was seen to
// take over 30 s.
constexpr std::int64_t kPatienceMs = 60000;
constexpr int kPollMs = 50;

// Sizes and places from XML/Tuner.xml and XML/Main/MessageBox.xml.
constexpr int kMainWidth = 600;
constexpr int kMainHeight = 480;
constexpr int kBoxWidth = 440;
constexpr int kBoxHeight = 190;
constexpr int kCloseButtonX = kMainWidth - 42 + 12;  // the middle of the close button
constexpr int kCloseButtonY = 10 + 12;
constexpr int kButtonRowX = 20;                      // the box's button container
constexpr int kButtonRowWidth = kBoxWidth - 40;
constexpr int kButtonRowMiddleY = kBoxHeight - 52 + 17;

bool WaitFor(const std::function<bool()>& done)
{
    return PollUntil(done, kPatienceMs, kPollMs);
}

struct XWindow {
    unsigned long id = 0;
    RectI rect;
};

// The program's visible top-level windows, as the X server lists them.
std::vector<XWindow> TunerWindows()
{
    std::vector<XWindow> windows;
    std::istringstream ids(
        ToolOutput(std::string("xdotool search --onlyvisible --name '^") + kTitle + "$' 2>/dev/null"));
    for (unsigned long id = 0; ids >> id;) {
        XWindow window{id, {}};
        const std::string text = ToolOutput("xdotool getwindowgeometry --shell " + std::to_string(id));
        if (std::sscanf(text.c_str(), "WINDOW=%*u\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &window.rect.x, &window.rect.y,
                        &window.rect.width, &window.rect.height) == 4)
            windows.push_back(window);
    }
    return windows;
}

std::optional<XWindow> WindowOfSize(int width, int height)
{
    for (const XWindow& window : TunerWindows())
        if (window.rect.width == width && window.rect.height == height)
            return window;
    return std::nullopt;
}

RectI Display()
{
    RectI screen;
    std::sscanf(ToolOutput("xdotool getdisplaygeometry").c_str(), "%d %d", &screen.width, &screen.height);
    return screen;
}

void ClickAt(int x, int y)
{
    // The pointer leaves and comes back, so that the click is a fresh one.
    ToolOutput("xdotool mousemove 1 1 sleep 0.2 mousemove " + std::to_string(x) + " " + std::to_string(y) +
               " sleep 0.2 click 1");
}

bool Covers(const std::vector<RectI>& shape, int x, int y)
{
    for (const RectI& r : shape)
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height)
            return true;
    return false;
}

// One run of a tuner program from "/", with its own settings folder and its standard error kept.
class TunerProcess {
public:
    TunerProcess(const std::string& program, const fs::path& folder, const std::map<std::string, std::string>& env)
        : m_errors(folder / "stderr.txt")
    {
        m_pid = fork();
        if (m_pid == 0) {
            const int err = open(m_errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, STDERR_FILENO);
            if (chdir("/") != 0)
                _exit(126);
            for (const auto& [name, value] : env)
                setenv(name.c_str(), value.c_str(), 1);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~TunerProcess()
    {
        // A test that failed (a window that never came, say) shows where the program was.
        if (::testing::Test::HasFailure())
            PrintState();
        if (!m_status) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    // The exit status once the program has ended by itself; none when it runs on or was killed.
    std::optional<int> WaitForExit()
    {
        WaitFor([this] { return Ended(); });
        if (m_status && WIFEXITED(*m_status))
            return WEXITSTATUS(*m_status);
        return std::nullopt;
    }
    void Signal(int number) { kill(m_pid, number); }
    bool Ended()
    {
        int status = 0;
        if (!m_status && waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_status = status;
        return m_status.has_value();
    }
    std::string ErrorText() const
    {
        std::string text;
        for (const std::string& line : ErrorLines())
            text += line + "\n";
        return text;
    }
    std::vector<std::string> ErrorLines() const
    {
        std::vector<std::string> lines;
        std::ifstream in(m_errors);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    void PrintState()
    {
        std::cerr << "The program (pid " << m_pid << ") ";
        if (Ended())
            std::cerr << "ended with status " << *m_status << ".\n";
        else
            std::cerr << "still runs; its threads:\n"
                      << ToolOutput("gdb -p " + std::to_string(m_pid) + " -batch -ex 'thread apply all bt' 2>&1");
        std::cerr << "Its standard error:\n" << ErrorText() << std::endl;
    }

    fs::path m_errors;
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

// An X server of the test's own, to be taken away under the program.
class PrivateDisplay {
public:
    PrivateDisplay()
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ends[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            const std::string fd = std::to_string(ends[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        char number[16] = {};
        const ssize_t n = read(ends[0], number, sizeof number - 1);
        close(ends[0]);
        if (n > 0)
            m_name = ":" + std::string(number, static_cast<std::size_t>(n - (number[n - 1] == '\n' ? 1 : 0)));
        // The number comes a moment before the server takes clients on a loaded machine.
        const std::string probe = "DISPLAY=" + m_name + " xdotool getdisplaygeometry 2>/dev/null";
        if (!m_name.empty() && !WaitFor([&] { return !ToolOutput(probe).empty(); }))
            m_name.clear();
    }
    ~PrivateDisplay() { Stop(); }

    const std::string& Name() const { return m_name; }  // empty when the server did not start
    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

class StartupTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run inside scripts/rig";
        ASSERT_NE(std::getenv("PULSE_SERVER"), nullptr) << "run inside scripts/rig";
        folder = fs::path(testing::TempDir()) / ("tuner_startup_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "config");
        env["XDG_CONFIG_HOME"] = (folder / "config").string();
        env["QUORIL_EDIT_XML"] = "0";
        // Under the leak checker, its list of suppressions used would read as the program's output.
        if (const char* lsan = std::getenv("LSAN_OPTIONS"))
            env["LSAN_OPTIONS"] = std::string(lsan) + ":print_suppressions=0";
        ASSERT_TRUE(WaitFor([] { return TunerWindows().empty(); })) << "a tuner window of an earlier test is still up";
    }
    void TearDown() override { fs::remove_all(folder); }

    // The server is away: the program's sound server socket does not exist until ServerIsBack.
    void WithoutSoundServer()
    {
        fs::create_directories(folder / "pulse");
        env["PULSE_SERVER"] = "unix:" + (folder / "pulse" / "native").string();
    }
    void ServerIsBack()
    {
        const std::string rigServer = std::getenv("PULSE_SERVER");
        fs::create_symlink(rigServer.substr(rigServer.find(':') + 1), folder / "pulse" / "native");
    }

    // A copy of the program in a folder of its own, with the documents listed (name, text); the
    // framework's library stays the build's.
    std::string ProgramCopy(const std::map<std::string, std::string>& documents)
    {
        const fs::path bin = folder / "bin";
        fs::create_directories(bin / "XML" / "Main");
        fs::copy_file(fs::path(kProgramDir) / "tuner", bin / "tuner");
        fs::copy(fs::path(kProgramDir) / "XML" / "Images", bin / "XML" / "Images", fs::copy_options::recursive);
        for (const auto& [name, text] : documents)
            std::ofstream(bin / name) << text;
        env["QUORIL_LIB"] = fs::path(kProgramDir).parent_path().string();
        return (bin / "tuner").string();
    }

    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static std::string Program() { return std::string(kProgramDir) + "/tuner"; }

    // The settings the program wrote, empty when there is no file.
    std::string Settings() const { return Read(folder / "config" / "quoril Tuner" / "tuner.ini"); }
    // Written when the window goes, not before: the screens' choices are in it.
    bool SettingsSaved() const
    {
        const std::string settings = Settings();
        return settings.find("Instrument=GUITAR") != std::string::npos && settings.find("Bpm=") != std::string::npos;
    }

    fs::path folder;
    std::map<std::string, std::string> env;
};

TEST_F(StartupTest, TheWindowAppearsShapedAndCentredAndClosingItEndsWithStatusZero)
{
    TunerProcess tuner(Program(), folder, env);
    std::optional<XWindow> window;
    ASSERT_TRUE(WaitFor([&] { return (window = WindowOfSize(kMainWidth, kMainHeight)).has_value(); }))
        << "no tuner window appeared";
    const RectI screen = Display();
    EXPECT_EQ(window->rect.x, (screen.width - kMainWidth) / 2);
    EXPECT_EQ(window->rect.y, (screen.height - kMainHeight) / 2);

    const std::vector<RectI> shape = ReadBoundingShape(window->id);
    ASSERT_FALSE(shape.empty()) << "the window is not shaped";
    EXPECT_FALSE(Covers(shape, 0, 0)) << "the rounded corner is part of the window";
    EXPECT_FALSE(Covers(shape, kMainWidth - 1, kMainHeight - 1));
    EXPECT_TRUE(Covers(shape, kMainWidth / 2, kMainHeight / 2));
    EXPECT_TRUE(Covers(shape, kMainWidth / 2, 0));

    ClickAt(window->rect.x + kCloseButtonX, window->rect.y + kCloseButtonY);
    EXPECT_EQ(tuner.WaitForExit(), 0);
    EXPECT_TRUE(tuner.ErrorLines().empty()) << tuner.ErrorText();
}

// With the system's own sound configuration the audio library probes JACK, whose server does not
// run: its complaints belong in the framework's log, not on the terminal.
TEST_F(StartupTest, TheAudioLibrariesComplaintsGoToTheLogNotToStandardError)
{
    const fs::path systemAlsa = "/usr/share/alsa/alsa.conf";
    if (!fs::exists(systemAlsa) || !fs::exists("/usr/share/alsa/alsa.conf.d/50-jack.conf"))
        GTEST_SKIP() << "ALSA's JACK plugin is not installed";
    env["ALSA_CONFIG_PATH"] = systemAlsa.string();
    // ALSA unloads its JACK plugin before the program ends, so the leak checker can name neither
    // the library nor its 8 bytes, and no suppression reaches them. Every other start-up test
    // checks the program's own leaks.
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
        env["ASAN_OPTIONS"] = std::string(asan) + ":detect_leaks=0";
    struct Case {
        bool log;
        bool jackLines;
    };
    for (const Case test : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(test.log ? "QUORIL_LOG=1" : "no QUORIL_LOG");
        if (test.log)
            env["QUORIL_LOG"] = "1";
        TunerProcess tuner(Program(), folder, env);
        std::optional<XWindow> window;
        ASSERT_TRUE(WaitFor([&] { return (window = WindowOfSize(kMainWidth, kMainHeight)).has_value(); }))
            << "no tuner window appeared";
        ClickAt(window->rect.x + kCloseButtonX, window->rect.y + kCloseButtonY);
        EXPECT_EQ(tuner.WaitForExit(), 0);
        const std::string errors = tuner.ErrorText();
        EXPECT_EQ(errors.find("jack server is not running") != std::string::npos, test.jackLines) << errors;
        if (!test.log)
            EXPECT_EQ(errors, "");
        ASSERT_TRUE(WaitFor([] { return TunerWindows().empty(); }));
    }
}

TEST_F(StartupTest, SigtermSigintSighupTheWindowManagersCloseAndADestroyedWindowEndItWithStatusZeroAndTheSettingsSaved)
{
    struct Case {
        const char* what;
        std::function<void(TunerProcess&, const XWindow&)> end;
    };
    const Case cases[] = {
        {"SIGTERM", [](TunerProcess& tuner, const XWindow&) { tuner.Signal(SIGTERM); }},
        {"SIGINT", [](TunerProcess& tuner, const XWindow&) { tuner.Signal(SIGINT); }},
        // The terminal it was started from closed.
        {"SIGHUP", [](TunerProcess& tuner, const XWindow&) { tuner.Signal(SIGHUP); }},
        {"window manager's close", [](TunerProcess&, const XWindow& window) { EXPECT_TRUE(SendDeleteWindow(window.id)); }},
        // Another client destroys the window under the program: every later request on it is refused.
        {"window destroyed", [](TunerProcess&, const XWindow& window) {
             ToolOutput("xdotool windowclose " + std::to_string(window.id) + " 2>&1");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder / "config");
        TunerProcess tuner(Program(), folder, env);
        std::optional<XWindow> window;
        ASSERT_TRUE(WaitFor([&] { return (window = WindowOfSize(kMainWidth, kMainHeight)).has_value(); }));
        EXPECT_TRUE(Settings().empty()) << "written before the end";
        c.end(tuner, *window);
        EXPECT_EQ(tuner.WaitForExit(), 0);
        EXPECT_TRUE(tuner.ErrorLines().empty()) << tuner.ErrorText();
        EXPECT_TRUE(SettingsSaved()) << Settings();
        EXPECT_TRUE(WaitFor([] { return TunerWindows().empty(); }));
    }
}

// A FIFO where the settings file goes kept the program waiting in open() for a writer before it
// showed a window, and SIGTERM could not end it. It is neither read nor written over.
TEST_F(StartupTest, AFifoAtTheSettingsFileGetsTheWindowUpAndSigtermEndsItLeavingTheFifo)
{
    const fs::path settings = folder / "config" / "quoril Tuner" / "tuner.ini";
    fs::create_directories(settings.parent_path());
    ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0);
    TunerProcess tuner(Program(), folder, env);
    ASSERT_TRUE(WaitFor([] { return WindowOfSize(kMainWidth, kMainHeight).has_value(); })) << "no tuner window appeared";
    tuner.Signal(SIGTERM);
    EXPECT_EQ(tuner.WaitForExit(), 0);
    EXPECT_EQ(tuner.ErrorLines(), std::vector<std::string>{"tuner: the settings could not be saved to " +
                                                           settings.string() +
                                                           ": not a regular file; the file is left as it is"});
    EXPECT_EQ(fs::symlink_status(settings).type(), fs::file_type::fifo);
}

TEST_F(StartupTest, ALostDisplayEndsItWithStatusOneAndAMessage)
{
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    env["DISPLAY"] = display.Name();
    TunerProcess tuner(Program(), folder, env);
    const std::string search =
        "DISPLAY=" + display.Name() + " xdotool search --onlyvisible --name '^" + kTitle + "$' 2>/dev/null";
    ASSERT_TRUE(WaitFor([&] { return !ToolOutput(search).empty(); }))
        << "no tuner window appeared on " << display.Name() << ": " << tuner.ErrorText();

    display.Stop();
    EXPECT_EQ(tuner.WaitForExit(), 1);
    EXPECT_EQ(tuner.ErrorLines(),
              std::vector<std::string>{"tuner: the connection to the display was lost"});
}

TEST_F(StartupTest, WithoutASoundServerTheQuestionComesFirstAndRetryGoesOnOnceItIsBack)
{
    WithoutSoundServer();
    TunerProcess tuner(Program(), folder, env);
    std::optional<XWindow> box;
    ASSERT_TRUE(WaitFor([&] { return (box = WindowOfSize(kBoxWidth, kBoxHeight)).has_value(); }))
        << "no question appeared";
    EXPECT_FALSE(WindowOfSize(kMainWidth, kMainHeight)) << "the main window came before the question";
    const RectI screen = Display();
    EXPECT_EQ(box->rect.x, (screen.width - kBoxWidth) / 2);

    ServerIsBack();
    ClickAt(box->rect.x + kButtonRowX + kButtonRowWidth / 3, box->rect.y + kButtonRowMiddleY);
    std::optional<XWindow> window;
    ASSERT_TRUE(WaitFor([&] { return (window = WindowOfSize(kMainWidth, kMainHeight)).has_value(); }))
        << "RETRY did not go on to the main window";
    EXPECT_FALSE(WindowOfSize(kBoxWidth, kBoxHeight)) << "the question stayed up";

    ClickAt(window->rect.x + kCloseButtonX, window->rect.y + kCloseButtonY);
    EXPECT_EQ(tuner.WaitForExit(), 0);
}

TEST_F(StartupTest, RetryWithoutAServerAsksAgain)
{
    WithoutSoundServer();
    TunerProcess tuner(Program(), folder, env);
    std::optional<XWindow> box;
    ASSERT_TRUE(WaitFor([&] { return (box = WindowOfSize(kBoxWidth, kBoxHeight)).has_value(); }));
    const unsigned long first = box->id;
    ClickAt(box->rect.x + kButtonRowX + kButtonRowWidth / 3, box->rect.y + kButtonRowMiddleY);
    ASSERT_TRUE(WaitFor([&] { return (box = WindowOfSize(kBoxWidth, kBoxHeight)) && box->id != first; }))
        << "the question was not asked again";
    EXPECT_FALSE(tuner.Ended());
    EXPECT_FALSE(WindowOfSize(kMainWidth, kMainHeight));
}

TEST_F(StartupTest, CancelEndsWithoutAWindowAndWithoutSettings)
{
    WithoutSoundServer();
    TunerProcess tuner(Program(), folder, env);
    std::optional<XWindow> box;
    ASSERT_TRUE(WaitFor([&] { return (box = WindowOfSize(kBoxWidth, kBoxHeight)).has_value(); }));
    ClickAt(box->rect.x + kButtonRowX + 2 * kButtonRowWidth / 3, box->rect.y + kButtonRowMiddleY);
    EXPECT_EQ(tuner.WaitForExit(), 1);
    EXPECT_TRUE(TunerWindows().empty());
    EXPECT_TRUE(fs::is_empty(folder / "config")) << "settings were written";
}

TEST_F(StartupTest, AFaultyApplicationDocumentEndsWithStatusOneAndOneLineNamingIt)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> documents;
    };
    const std::string box = Read(fs::path(kProgramDir) / "XML/Main/MessageBox.xml");
    const Case cases[] = {
        {"missing", {{"XML/Main/MessageBox.xml", box}}},
        {"not XML", {{"XML/Tuner.xml", "<Tuner><TunerApp Width=\"600\""}}},
        {"without its window", {{"XML/Tuner.xml", "<Tuner><Other/></Tuner>"}}},
        {"with a bad window type", {{"XML/Tuner.xml", "<Tuner><TunerApp Type=\"Sideways\"/></Tuner>"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder / "bin");
        TunerProcess tuner(ProgramCopy(c.documents), folder, env);
        EXPECT_EQ(tuner.WaitForExit(), 1);
        const std::vector<std::string> lines = tuner.ErrorLines();
        ASSERT_EQ(lines.size(), 1u) << tuner.ErrorText();
        EXPECT_NE(lines[0].find("Tuner.xml"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("QUORIL_LOG=1"), std::string::npos) << lines[0];
        EXPECT_TRUE(TunerWindows().empty());
    }
}

TEST_F(StartupTest, WithQuorilLogTheFrameworksOwnMessagesGoToStandardErrorAsWell)
{
    env["QUORIL_LOG"] = "1";
    TunerProcess tuner(ProgramCopy({{"XML/Tuner.xml", "<Tuner><Other/></Tuner>"}}), folder, env);
    EXPECT_EQ(tuner.WaitForExit(), 1);
    const std::vector<std::string> lines = tuner.ErrorLines();
    ASSERT_GE(lines.size(), 2u) << tuner.ErrorText();
    EXPECT_EQ(lines.front().rfind("XML Error: Filename = ", 0), 0u) << tuner.ErrorText();
    EXPECT_NE(lines.front().find("TunerApp"), std::string::npos) << lines.front();
    EXPECT_EQ(lines.back().rfind("tuner: cannot start: ", 0), 0u) << lines.back();
}

TEST_F(StartupTest, WithoutSoundServerOrMessageBoxTheQuestionGoesToStandardErrorAndTheProgramEnds)
{
    WithoutSoundServer();
    const std::string program = ProgramCopy({{"XML/Tuner.xml", Read(fs::path(kProgramDir) / "XML/Tuner.xml")}});
    TunerProcess tuner(program, folder, env);
    EXPECT_EQ(tuner.WaitForExit(), 1);
    EXPECT_EQ(tuner.ErrorLines(), std::vector<std::string>{kNoSoundCard});
    EXPECT_TRUE(TunerWindows().empty());
}

} // namespace
