#include "framework/ScreenManager.h"

#include "framework/GdiplusGfxLayer.h"
#include "framework/GuiLock.h"
#include "tests/framework/ScreenFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <thread>

using Orv::GuiObject;
using screen_fixture::kHeight;
using screen_fixture::kWidth;
using screen_fixture::ScreenTest;
using Color = GdiplusGfxLayer::Color;

static std::ostream& operator<<(std::ostream& out, const RectI& r)
{
    return out << "{" << r.x << "," << r.y << " " << r.width << "x" << r.height << "}";
}

namespace {

const Color kSentinel(255, 255, 0, 255);  // magenta: never drawn by anything under test
const Color kBlue(255, 0, 0, 255);
const Color kRed(255, 255, 0, 0);
const Color kGreen(255, 0, 255, 0);

// Fills its own rectangle.
class Panel : public GuiObject {
public:
    Panel(Orv::Rect rect, Color colour) : GuiObject(0, 0), m_colour(colour)
    {
        SetPosition(rect.x, rect.y);
        SetSize(rect.width, rect.height);
    }
    bool Draw(GdiplusGfxLayer& g) override { return g.FillRect({GetX(), GetY(), GetWidth(), GetHeight()}, m_colour); }

private:
    Color m_colour;
};

class ScreenManagerDraw : public ScreenTest {
protected:
    // Shows name with a blue background filling it, then paints the back buffer in the sentinel
    // colour so that every pixel a pass leaves alone is seen.
    void ShowPainted(const std::string& name)
    {
        Show(name);
        manager.GetCurrentScreen()->AddChild(&background, false);
        buffer.GetLayer().FillRect({0, 0, kWidth, kHeight}, kSentinel);
        host.calls.clear();
    }

    std::uint32_t Pixel(int x, int y) const { return buffer.GetBackBuffer().GetPixel(x, y).ToArgb(); }

    // The pixels of the back buffer that are not the sentinel colour, as their bounding box.
    RectI PaintedArea() const
    {
        int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (Pixel(x, y) != kSentinel.ToArgb()) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        return x1 < 0 ? RectI{} : RectI{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }

    Panel background{{0, 0, kWidth, kHeight}, kBlue};
};

} // namespace

TEST_F(ScreenManagerDraw, OnlyTheDirtyRegionIsRepaintedAndPresented)
{
    ShowPainted("tuner");
    manager.Invalidate({20, 20, 30, 10});
    manager.Invalidate({60, 50, 10, 10});
    EXPECT_TRUE(manager.NeedsRedraw());
    manager.Draw(buffer);

    EXPECT_EQ(Pixel(20, 20), kBlue.ToArgb());
    EXPECT_EQ(Pixel(49, 29), kBlue.ToArgb());
    EXPECT_EQ(Pixel(69, 59), kBlue.ToArgb());
    EXPECT_EQ(Pixel(50, 29), kSentinel.ToArgb());
    EXPECT_EQ(Pixel(55, 40), kSentinel.ToArgb());
    EXPECT_EQ(PaintedArea(), (RectI{20, 20, 50, 40}));
    EXPECT_EQ(host.ScreenPixel(25, 25), kBlue.ToArgb());
    EXPECT_EQ(host.ScreenPixel(55, 40), 0u);  // presented only inside the region
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Present"}));

    EXPECT_TRUE(manager.GetDirtyRegion().IsEmpty());
    EXPECT_FALSE(manager.NeedsRedraw());
}

TEST_F(ScreenManagerDraw, AnEmptyRegionDrawsNothing)
{
    ShowPainted("tuner");
    manager.Invalidate({10, 10, 0, 20});
    manager.Invalidate({10, 10, 20, 0});
    EXPECT_FALSE(manager.NeedsRedraw());
    manager.Draw(buffer);
    EXPECT_EQ(PaintedArea(), RectI{});
    EXPECT_TRUE(host.calls.empty());
}

// Activation empties the region but the next pass repaints the whole window.
TEST_F(ScreenManagerDraw, ThePassAfterActivationRepaintsTheWholeWindow)
{
    ShowPainted("tuner");
    Panel green({0, 0, kWidth, kHeight}, kGreen);
    manager.ActivateScreen("metronome", true);
    manager.GetCurrentScreen()->AddChild(&green, false);
    buffer.GetLayer().FillRect({0, 0, kWidth, kHeight}, kSentinel);
    manager.Draw(buffer);
    EXPECT_EQ(Pixel(0, 0), kGreen.ToArgb());
    EXPECT_EQ(Pixel(kWidth - 1, kHeight - 1), kGreen.ToArgb());
    EXPECT_FALSE(manager.NeedsFullRedraw());

    manager.InvalidateAll();
    buffer.GetLayer().FillRect({0, 0, kWidth, kHeight}, kSentinel);
    manager.Draw(buffer);
    EXPECT_EQ(PaintedArea(), (RectI{0, 0, kWidth, kHeight}));
}

TEST_F(ScreenManagerDraw, OverlayObjectsAreDrawnAfterTheScreenInsideTheRegion)
{
    Panel overlay({0, 0, 100, 100}, kRed);
    manager.AddOverlayObject(&overlay);
    ShowPainted("tuner");
    manager.Invalidate({0, 0, 40, 40});
    manager.Invalidate({150, 10, 20, 20});
    manager.Draw(buffer);
    EXPECT_EQ(Pixel(5, 5), kRed.ToArgb());
    EXPECT_EQ(Pixel(155, 15), kBlue.ToArgb());
    EXPECT_EQ(Pixel(60, 60), kSentinel.ToArgb());
}

// A dead overlay leaves nothing behind, not even for the next object made where it lived.
TEST_F(ScreenManagerDraw, AnOverlayObjectThatDiesIsNotDrawn)
{
    std::optional<Panel> slot;
    slot.emplace(Orv::Rect{0, 0, 100, 100}, kRed);
    manager.AddOverlayObject(&*slot);
    slot.reset();
    slot.emplace(Orv::Rect{0, 0, 100, 100}, kGreen);
    ShowPainted("tuner");
    manager.InvalidateAll();
    manager.Draw(buffer);
    EXPECT_EQ(Pixel(5, 5), kBlue.ToArgb());
}

// Nothing visible to draw: the change waits for the first pass that has something to show.
TEST_F(ScreenManagerDraw, APassWithAHiddenScreenKeepsTheRegionForLater)
{
    ShowPainted("tuner");
    manager.GetCurrentScreen()->SetVisible(false);
    manager.Invalidate({20, 20, 30, 10});
    manager.Draw(buffer);
    EXPECT_TRUE(manager.NeedsRedraw());
    EXPECT_EQ(manager.GetDirtyRegion(), Region(RectI{20, 20, 30, 10}));
    EXPECT_EQ(PaintedArea(), RectI{});
    EXPECT_TRUE(host.calls.empty());

    manager.GetCurrentScreen()->SetVisible(true);
    manager.Draw(buffer);
    EXPECT_EQ(PaintedArea(), (RectI{20, 20, 30, 10}));
}

// The root window's own children are not drawn while a screen is shown.
TEST_F(ScreenManagerDraw, TheRootWindowsChildrenAreNotDrawnWhileAScreenIsShown)
{
    Panel rootPanel({0, 0, kWidth, kHeight}, kRed);
    root.AddChild(&rootPanel, false);
    manager.InvalidateAll();
    buffer.GetLayer().FillRect({0, 0, kWidth, kHeight}, kSentinel);
    manager.Draw(buffer);
    EXPECT_EQ(Pixel(10, 10), kRed.ToArgb());

    ShowPainted("tuner");
    manager.InvalidateAll();
    manager.Draw(buffer);
    EXPECT_EQ(Pixel(10, 10), kBlue.ToArgb());
}

// The pass draws under the GUI lock and lets go of it when a drawing throws; the change is drawn
// again by the next pass.
TEST_F(ScreenManagerDraw, ThePassHoldsTheGuiLockAndReleasesItWhenADrawingThrows)
{
    struct Probe : GuiObject {
        Probe() : GuiObject(0, 0) { SetSize(10, 10); }
        bool Draw(GdiplusGfxLayer&) override
        {
            std::thread other([this] {
                heldForOthers = !GuiLock().try_lock();
                if (!heldForOthers)
                    GuiLock().unlock();
            });
            other.join();
            if (fail)
                throw std::runtime_error("drawing failed");
            return true;
        }
        bool heldForOthers = false;
        bool fail = true;
    } probe;
    ShowPainted("tuner");
    manager.GetCurrentScreen()->AddChild(&probe, false);
    manager.Invalidate({0, 0, 10, 10});
    EXPECT_THROW(manager.Draw(buffer), std::runtime_error);
    EXPECT_TRUE(probe.heldForOthers);

    probe.heldForOthers = false;
    probe.fail = false;
    EXPECT_EQ(manager.GetDirtyRegion(), Region(RectI{0, 0, 10, 10}));
    manager.Draw(buffer);
    EXPECT_TRUE(probe.heldForOthers);
    EXPECT_TRUE(manager.GetDirtyRegion().IsEmpty());
}
