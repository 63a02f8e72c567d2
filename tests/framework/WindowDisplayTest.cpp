// Real windows on the rig's X display: what the X server and its tools see of them.

#include "framework/AppWindow.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "framework/GfxWindowBuffer.h"
#include "framework/OrvWnd.h"
#include "framework/Signals.h"
#include "framework/GlobalObjectFactory.h"
#include "framework/Window.h"
#include "framework/xml/DocMap.h"
#include "framework/xml/XMLLoadSave.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "tests/support/FakeHostWindow.h"
#include "platform/NativeWindow.h"
#include "platform/Region.h"
#include "platform/Surface.h"
#include "tests/framework/XShapeReadBack.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ToolOutput.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

// Lets gtest and the failure messages below print a RectI as {x, y, width, height}; static keeps
// the operator to this file.
static std::ostream& operator<<(std::ostream& out, const RectI& r)
{
    return out << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}

namespace {

// FindByTitle searches the visible windows for this text.
constexpr const char* kTitle = "Orv Window Test";
// Upper bound in milliseconds for every wait on the X server and its tools, and for the watchdog's
// deadline.
constexpr std::int64_t kPatienceMs = 20000;
// The skin's corner that is cut away from the window.
constexpr RectI kCutCorner{0, 0, 40, 30};
constexpr std::uint32_t kSkinColour = 0xFF3060A0u;
constexpr std::uint32_t kButtonColour = 0xFFD02020u;

// Reads the window's position and size from xdotool's shell output; %*u skips the window id, and
// the other fields are read in the order X, Y, WIDTH, HEIGHT.
RectI GeometryOf(unsigned long xid)
{
    // "WIDTH=…" lines of xdotool's shell form.
    const std::string text = ToolOutput("xdotool getwindowgeometry --shell " + std::to_string(xid));
    RectI rect;
    std::sscanf(text.c_str(), "WINDOW=%*u\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &rect.x, &rect.y, &rect.width,
                &rect.height);
    return rect;
}

class WindowDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These tests need an X display; without DISPLAY they stop here.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run inside scripts/rig";
        unsetenv("QUORIL_EDIT_XML");
        StartVideo();
        // The skin images are written into a new temporary folder before that folder becomes the
        // library root and before Skin.xml is loaded, and the framework's classes are registered
        // before any window is built from the loaded root.
        WriteSkins();
        DllDocMapInstance().SetApplicationRoot(TUNER_FIXTURES_DIR "/windows/display");
        DllDocMapInstance().SetLibraryRoot(m_folder);
        RegisterFrameworkClasses();
        root = m_loader.LoadXMLFile("Skin.xml", nullptr, false);
        ASSERT_NE(root, nullptr);
    }

    // Removes the temporary folder and the images written into it.
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

    // The skin: opaque but for one cut corner and a faint strip the shape leaves out too.
    void WriteSkins()
    {
        // mkdtemp replaces the trailing XXXXXX in place and creates a unique directory, so the
        // template must be a writable array.
        char folder[] = "/tmp/orv-windows-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        Surface skin(200, 150);
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) {
                // The top-left 40 by 30 pixels are fully transparent; rows 140 and below are
                // nearly so.
                const bool cut = x < kCutCorner.width && y < kCutCorner.height;
                const bool faint = y >= 140;  // alpha 9: below the shape's threshold
                skin.SetPixel(x, y, cut ? 0u : faint ? 0x09FFFFFFu : kSkinColour);
            }
        ASSERT_TRUE(skin.SavePng(m_folder + "/skin.png"));
        Surface button(20, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                button.SetPixel(x, y, kButtonColour);
        ASSERT_TRUE(button.SavePng(m_folder + "/close.png"));
    }

    static unsigned long FindByTitle()
    {
        const std::string found =
            ToolOutput(std::string("xdotool search --onlyvisible --name '") + kTitle + "' 2>/dev/null");
        // strtoul takes the first id in xdotool's output and gives 0 when nothing was found, which
        // matches no X window.
        return std::strtoul(found.c_str(), nullptr, 10);
    }

    TiXmlElement* root = nullptr;

private:
    std::string m_folder;
    XMLLoadSave m_loader;
};

TEST_F(WindowDisplayTest, TheWindowAppearsShapedByItsSkinAndShowsItsBackBuffer)
{
    Orv::AppWindow window(root);
    NativeWindow& native = *window.GetHostWindow()->GetNative();
    unsigned long found = 0;
    // The assignment inside the predicate keeps the last id found, used below.
    ASSERT_TRUE(PumpUntil([&] { return (found = FindByTitle()) == native.GetXWindow(); }, kPatienceMs))
        << "xdotool never found the window";
    EXPECT_EQ(GeometryOf(found), (RectI{120, 90, 200, 150}));

    Region shape;
    for (const RectI& r : ReadBoundingShape(found))
        shape.Union(r);
    // The whole window but the cut corner and the faint strip at the bottom.
    Region withoutCorner;
    // The expected shape, row by row: rows 0 to 29 span x 40 to 200, leaving out the cut corner,
    // rows 30 to 139 span the full width, and rows 140 to 149 are absent because the faint strip
    // is below the threshold.
    for (int y = 0; y < 140; ++y)
        withoutCorner.AppendRow(y, y < kCutCorner.height ? std::vector<Region::Span>{{kCutCorner.width, 200}}
                                                           : std::vector<Region::Span>{{0, 200}});
    EXPECT_TRUE(shape == withoutCorner) << "the X shape does not follow the skin's alpha";

    // The back buffer drawn off-screen, against what the screen shows.
    FakeHostWindow offScreen(200, 150);
    GfxWindowBuffer buffer(offScreen);
    buffer.Refresh();
    window.Render(buffer.GetLayer());
    const Surface& drawn = buffer.GetBackBuffer().GetSurface();
    const std::string shot = "/tmp/orv-window-shot-" + std::to_string(found) + ".png";
    // Stays -1 when no 200 by 150 screenshot was ever read, so the final check fails in that case
    // too.
    int mismatches = -1;
    PumpUntil(
        [&] {
            // ImageMagick's import captures the window into a PNG; the capture is retried until it
            // matches or the time runs out.
            ToolOutput("import -window " + std::to_string(found) + " png:" + shot + " 2>/dev/null");
            std::unique_ptr<Surface> screen = Surface::LoadFile(shot);
            if (!screen || screen->Width() != 200 || screen->Height() != 150)
                return false;
            mismatches = 0;
            // Only pixels inside the expected shape are compared; the cut corner and the faint
            // strip are not part of the window.
            for (const RectI& r : withoutCorner.Rects())
                for (int y = r.y; y < r.y + r.height; ++y)
                    for (int x = r.x; x < r.x + r.width; ++x) {
                        std::uint32_t seen = 0;
                        screen->GetPixel(x, y, &seen);
                        // Alpha is masked off and only the 24 colour bits are compared.
                        if ((seen & 0xFFFFFFu) != (drawn.Row(y)[x] & 0xFFFFFFu))
                            ++mismatches;
                    }
            return mismatches == 0;
        },
        kPatienceMs);
    std::remove(shot.c_str());
    EXPECT_EQ(mismatches, 0) << "the screenshot differs from the back buffer";
}

TEST_F(WindowDisplayTest, ADragOnTheMoveHandleMovesTheWindow)
{
    Orv::AppWindow window(root);
    const unsigned long xid = window.GetHostWindow()->GetNative()->GetXWindow();
    ASSERT_TRUE(PumpUntil([&] { return FindByTitle() == xid; }, kPatienceMs));
    // With the window at (120, 90), the press at screen (270, 100) lands at (150, 10) inside it,
    // on the move handle.
    ToolOutput("xdotool mousemove 270 100 sleep 0.2 mousedown 1");
    ASSERT_TRUE(PumpUntil([&] { return window.IsMoving(); }, kPatienceMs)) << "the press on Move did not start a drag";
    ToolOutput("xdotool mousemove 300 130");
    // A drag of 30 by 30 moves the window from (120, 90) to (150, 120).
    EXPECT_TRUE(PumpUntil([&] { return GeometryOf(xid).x == 150 && GeometryOf(xid).y == 120; }, kPatienceMs))
        << "the window is at " << GeometryOf(xid).x << "," << GeometryOf(xid).y;
    ToolOutput("xdotool mouseup 1");
    EXPECT_TRUE(PumpUntil([&] { return !window.IsMoving(); }, kPatienceMs));
    // After the release the window's own position agrees with what X reported.
    EXPECT_EQ(window.GetX(), 150);
    EXPECT_EQ(window.GetY(), 120);
}

TEST_F(WindowDisplayTest, AClickOnTheImageClosesTheWindowAndEndsTheModalLoop)
{
    Orv::AppWindow window(root);
    const unsigned long xid = window.GetHostWindow()->GetNative()->GetXWindow();
    // Once this window is up, the pointer leaves it and comes back, so that the click is fresh.
    std::thread user([xid] {
        // DoModal blocks the test thread, so the user's actions come from this thread, which waits
        // until the window is found, within its own deadline.
        const std::int64_t deadline = NowMs() + kPatienceMs;
        while (FindByTitle() != xid && NowMs() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Screen (300, 215) is (180, 125) inside the window at (120, 90).
        ToolOutput("xdotool mousemove 5 5 sleep 0.2 mousemove 300 215 sleep 0.2 click 1");
    });
    // Should the click never arrive, the loop still ends, and the test says so.
    struct Watchdog : Orv::GuiObject {
        explicit Watchdog(Orv::Window& window) : GuiObject(0, 0), window(window) {}
        // Runs on every Timer signal of the window and closes the window once, after the deadline,
        // which ends DoModal; expired tells the test the click never came.
        void Tick(Orv::Signal::Base*, Orv::GuiObject*)
        {
            if (NowMs() > deadline && !expired) {
                expired = true;
                window.Close();
            }
        }
        Orv::Window& window;
        std::int64_t deadline = NowMs() + kPatienceMs;
        bool expired = false;
    } watchdog(window);
    // Connected before DoModal so the watchdog ticks from the start of the loop.
    Orv::ConnectSignal<Orv::Signal::Timer>(&window, &Watchdog::Tick, &watchdog, nullptr);
    window.DoModal(nullptr);
    user.join();
    EXPECT_FALSE(watchdog.expired) << "the click on the image did not close the window";
    window.SetVisible(false);
}

TEST_F(WindowDisplayTest, APopupWindowIsOverrideRedirect)
{
    Orv::AppWindow owner(root);
    Orv::Window popup(root->FirstChildElement("Popup"));
    NativeWindow& native = *popup.GetHostWindow()->GetNative();
    // The popup is override-redirect before it is shown and stays so after being shown and pumped,
    // while the application window is not.
    EXPECT_TRUE(IsOverrideRedirect(native.GetXWindow()));
    popup.SetVisible(true);
    PumpEvents();
    EXPECT_TRUE(IsOverrideRedirect(native.GetXWindow()));
    EXPECT_FALSE(IsOverrideRedirect(owner.GetHostWindow()->GetNative()->GetXWindow()));
}

TEST_F(WindowDisplayTest, AChildWindowsRectangleIsWhereXShowsIt)
{
    Orv::AppWindow owner(root);
    Orv::Window child(root->FirstChildElement("Child"));
    NativeWindow& native = *child.GetHostWindow()->GetNative();
    const unsigned long xid = native.GetXWindow();
    ASSERT_TRUE(PumpUntil(
        [&] {
            // The parent at (120, 90) and the child at (30, 40) inside it give (150, 130) on
            // screen, 50 by 36.
            return XwininfoOf(xid).onScreen == RectI{150, 130, 50, 36};
        },
        kPatienceMs))
        << "the child is not at (30, 40) of its parent";

    struct Step {
        const char* what;
        std::function<void()> act;
        RectI onScreen;
    };
    // Worked steps: moving the parent to (300, 200) puts the child at (330, 240); moving the child
    // to (10, 20) gives (310, 220); maximising fills the parent, (300, 200) at 200 by 150;
    // restoring gives back (310, 220) at 70 by 44.
    const Step steps[] = {
        {"placed", [] {}, RectI{150, 130, 50, 36}},
        {"parent moved", [&] { owner.SetPosition(300, 200); }, RectI{330, 240, 50, 36}},
        {"child moved", [&] { child.SetPosition(10, 20); }, RectI{310, 220, 50, 36}},
        {"child resized", [&] { child.Resize(70, 44); }, RectI{310, 220, 70, 44}},
        {"child minimised and restored", [&] { child.Minimize(); child.Restore(); }, RectI{310, 220, 70, 44}},
        {"child maximised", [&] { child.Maximize(); }, RectI{300, 200, 200, 150}},
        {"child restored", [&] { child.Restore(); }, RectI{310, 220, 70, 44}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_TRUE(PumpUntil([&] { return XwininfoOf(xid).onScreen == step.onScreen; }, kPatienceMs))
            << "X has the child at " << XwininfoOf(xid).onScreen;
        // WindowRect and ClientOrigin are checked in screen coordinates, the same as xwininfo's
        // absolute position.
        EXPECT_EQ(native.WindowRect(), step.onScreen);
        EXPECT_EQ(native.ClientOrigin().x, step.onScreen.x);
        EXPECT_EQ(native.ClientOrigin().y, step.onScreen.y);
    }
    const XwininfoGeometry geometry = XwininfoOf(xid);
    // xwininfo's relative position shows the last SetPosition of (10, 20) inside the parent.
    EXPECT_EQ(geometry.inParentX, 10);
    EXPECT_EQ(geometry.inParentY, 20);

    // The pointer's offset from the child's corner, as the pop-up menu opens at it.
    ToolOutput("xdotool mousemove 320 235");
    // The pointer at (320, 235) against the child's corner at (310, 220) gives the offset (10,
    // 15).
    int x = 0, y = 0;
    EXPECT_TRUE(PumpUntil(
        [&] {
            child.GetCursorOffset(x, y);
            return x == 10 && y == 15;
        },
        kPatienceMs))
        << "the offset is " << x << "," << y;
}

TEST_F(WindowDisplayTest, AShownTooltipGivesTheKeyboardFocusBackToItsHostWindow)
{
    XMLLoadSave loader;
    TiXmlElement* tippedRoot = loader.LoadXMLFile("Tipped.xml", nullptr, false);
    ASSERT_NE(tippedRoot, nullptr);
    Orv::Window window(tippedRoot);
    NativeWindow& native = *window.GetHostWindow()->GetNative();
    Orv::GuiObject* tipped = DllGlobalObjectFactoryInstance().FindGlobalObject("Tipped");
    ASSERT_NE(tipped, nullptr);
    // The window must first hold the keyboard focus with the tipped object active.
    ASSERT_TRUE(
        PumpUntil([&] { return KeyboardFocusWindow() == native.GetXWindow() && tipped->IsActive(); }, kPatienceMs))
        << "the window never had the focus";

    // Another window takes the focus before the program hears of it: the object is still active.
    NativeWindow::Options options;
    options.rect = RectI{700, 90, 100, 80};
    options.title = "Orv Focus Thief";
    std::unique_ptr<NativeWindow> other = NativeWindow::Create(options, nullptr);
    ASSERT_NE(other, nullptr);
    other->Show();
    other->SetFocus();
    // The focus is confirmed on the other window first, so the check below shows the tooltip gave
    // it back.
    ASSERT_EQ(KeyboardFocusWindow(), other->GetXWindow());

    ASSERT_TRUE(tipped->ShowToolTip(true, Orv::Point{30, 70}));
    auto* tip = dynamic_cast<Orv::Window*>(tipped->GetToolTipObject());
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsVisible());
    // The failure message lists the focused window and the host, tooltip and other window ids, so
    // the holder of the focus can be told apart.
    EXPECT_TRUE(
        PumpUntil([&] { return KeyboardFocusWindow() == native.GetXWindow() && native.HasFocus(); }, kPatienceMs))
        << "the focus is on X window " << KeyboardFocusWindow() << ", not on the host window " << native.GetXWindow()
        << " (the tooltip's is " << tip->GetHostWindow()->GetNative()->GetXWindow() << ", the other window's "
        << other->GetXWindow() << ")";
}

} // namespace
