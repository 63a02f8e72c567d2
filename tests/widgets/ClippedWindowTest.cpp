/*
 * Tests a clipped view that shows part of a larger content object shifted by a scroll offset.
 * Drawing is clipped to the view, and hit tests follow the shifted positions. Presses outside the
 * view are kept from the content unless the content is selected. Replacing or destroying the
 * content leaves the view consistent. Probe is a filled rectangle that records the points of
 * left-button presses. ViewScene puts a 200 x 100 Probe content with one 10 x 10 child into a 60 x
 * 40 view at (30, 20) on the scene's screen.
 */
#include "framework/widgets/ClippedWindow.h"

#include "framework/Signals.h"
#include "tests/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

#include <vector>

using Orv::ClippedWindow;
using widget_fixture::Opaque;
using widget_fixture::Scene;

namespace {

// A filled rectangle that records the points of the presses it collects.
class Probe : public Orv::GuiObject {
public:
    Probe(int x, int y, int width, int height, std::uint32_t argb) : GuiObject(0, 0)
    {
        SetPosition(x, y);
        Resize(width, height);
        // Unpacks the red, green and blue bytes of argb and sets alpha to 255.
        m_colour = GdiplusGfxLayer::Color(255, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
        ConnectSlot(
            Orv::Signal::GetId<Orv::Signal::LeftButtonDown>(), nullptr,
            [this](Orv::Signal::Base* signal, Orv::GuiObject*) {
                // The LeftButtonDown signal is read as Positional; the recorded point is the one
                // the signal carries when it reaches this probe.
                auto* press = static_cast<Orv::Signal::Positional*>(signal);
                presses.push_back({press->x, press->y});
            },
            nullptr);
    }
    bool Draw(GdiplusGfxLayer& g) override
    {
        g.FillRect({GetX(), GetY(), GetWidth(), GetHeight()}, m_colour);
        return true;
    }

    std::vector<Orv::Point> presses;

private:
    GdiplusGfxLayer::Color m_colour;
};

const std::uint32_t kContentColour = Opaque(0, 0, 255);
const std::uint32_t kChildColour = Opaque(255, 0, 0);
// 0 is an untouched, transparent pixel.
const std::uint32_t kBackground = 0;

// A view 60 x 40 at (30, 20) of the screen onto a content 200 x 100 with one child 10 x 10 at
// (15, 25) of the content.
struct ViewScene : Scene {
    // resizeContent is passed to the view; only with true does resizing the view also resize the
    // content.
    explicit ViewScene(bool resizeContent = false) : Scene("Blank.xml"), view(resizeContent)
    {
        content.AddChild(&child, false);
        view.SetContent(&content);
        view.SetPosition(30, 20);
        view.Resize(60, 40);
        screen->AddChild(&view, false);
    }
    // Detaches the view from the screen before the scene's members are destroyed.
    ~ViewScene() { view.LeaveParent(); }

    void Repaint()
    {
        // Invalidating everything makes the paint redraw the whole screen, not only the dirty
        // areas.
        manager.InvalidateAll();
        Draw();
    }

    ClippedWindow view;
    Probe content{0, 0, 200, 100, kContentColour};
    Probe child{15, 25, 10, 10, kChildColour};
};

TEST(ClippedWindow, TheScrollOffsetMovesTheContentForDrawingAndForHitTests)
{
    ViewScene scene;
    scene.view.SetScrollOffset(10, 20);
    scene.Repaint();
    // The child's corner lands at the view's origin plus (15 - 10, 25 - 20).
    EXPECT_EQ(scene.Pixel(35, 25), kChildColour);
    EXPECT_EQ(scene.Pixel(44, 34), kChildColour);
    // One pixel outside the child on each side, the content shows through.
    EXPECT_EQ(scene.Pixel(34, 25), kContentColour);
    EXPECT_EQ(scene.Pixel(45, 34), kContentColour);
    // Clipped to the view: nothing of the content shows around it.
    EXPECT_EQ(scene.Pixel(30, 20), kContentColour);
    EXPECT_EQ(scene.Pixel(89, 59), kContentColour);
    // The view covers x 30..89 and y 20..59, so these points lie just left of it, just right of it
    // and just below it.
    EXPECT_EQ(scene.Pixel(29, 30), kBackground);
    EXPECT_EQ(scene.Pixel(90, 30), kBackground);
    EXPECT_EQ(scene.Pixel(50, 60), kBackground);

    Orv::Rect rect;
    // The absolute rectangle matches the drawn position. The press at (36, 26) hits the child, and
    // the press at (46, 26) lies past its right edge at 44.
    scene.child.GetAbsoluteRect(rect);
    EXPECT_EQ(rect, (Orv::Rect{35, 25, 10, 10}));
    scene.Down(36, 26);
    ASSERT_EQ(scene.child.presses.size(), 1u);
    scene.Down(46, 26);
    EXPECT_EQ(scene.child.presses.size(), 1u);
}

TEST(ClippedWindow, TheContentItselfIsHitWhereItIsShownAfterScrolling)
{
    ViewScene scene;
    scene.content.Resize(40, 30);
    scene.view.SetScrollOffset(10, 0);  // the content now covers x 20..59 of the screen
    // (55, 30) is within both the view and the shifted content, while (65, 30) is inside the view
    // but past the content's edge at 59.
    scene.Down(55, 30);
    EXPECT_EQ(scene.content.presses.size(), 1u);
    scene.Down(65, 30);
    EXPECT_EQ(scene.content.presses.size(), 1u);
}

TEST(ClippedWindow, APressOutsideTheViewNeverReachesTheContentsHitTests)
{
    ViewScene scene;
    // The content reaches x = 229 of the screen, well past the view's right edge at 89.
    scene.Down(120, 30);
    scene.Down(20, 30);
    EXPECT_TRUE(scene.content.presses.empty());
    EXPECT_TRUE(scene.child.presses.empty());
    scene.Down(60, 30);
    EXPECT_EQ(scene.content.presses.size(), 1u);
}

TEST(ClippedWindow, ASelectedContentSeesAPressOutsideFarUpAndToTheLeft)
{
    ViewScene scene;
    // A handler on the view itself shows that the point is given back after the content's turn.
    std::vector<Orv::Point> atView;
    scene.view.ConnectSlot(
        Orv::Signal::GetId<Orv::Signal::LeftButtonDown>(), nullptr,
        [&atView](Orv::Signal::Base* signal, Orv::GuiObject*) {
            auto* press = static_cast<Orv::Signal::Positional*>(signal);
            atView.push_back({press->x, press->y});
        },
        nullptr);
    scene.content.SetForceSelected(true);

    // With forced selection, a press outside the view reaches the content with both coordinates
    // lowered by 32768. The child gets nothing, and the view's handler gets nothing either.
    scene.Down(150, 80);
    ASSERT_EQ(scene.content.presses.size(), 1u);
    EXPECT_EQ(scene.content.presses[0].x, 150 - 32768);
    EXPECT_EQ(scene.content.presses[0].y, 80 - 32768);
    EXPECT_TRUE(scene.child.presses.empty());
    EXPECT_TRUE(atView.empty());  // the press is outside the view too

    // A press inside the view reaches the view's handler at the unchanged screen point.
    scene.Down(40, 30);
    ASSERT_EQ(atView.size(), 1u);
    EXPECT_EQ(atView[0].x, 40);
    EXPECT_EQ(atView[0].y, 30);
}

TEST(ClippedWindow, AViewWithoutAreaRendersNothing)
{
    // A zero width or a zero height each leave the view's corner and an inner point as background.
    for (const auto& [width, height] : {std::pair{0, 40}, std::pair{60, 0}}) {
        ViewScene scene;
        scene.view.Resize(width, height);
        scene.Repaint();
        EXPECT_EQ(scene.Pixel(30, 20), kBackground);
        EXPECT_EQ(scene.Pixel(40, 30), kBackground);
    }
}

TEST(ClippedWindow, OnlyAViewThatResizesItsContentChangesTheContentsSize)
{
    {
        ViewScene scene(false);
        // Without resizeContent, resizing the view leaves the content at 200 x 100. With it,
        // SetScrollOffsetAndSize gives the content the new 50 x 30 size and stores the offset.
        scene.view.Resize(50, 30);
        EXPECT_EQ(scene.content.GetWidth(), 200);
        EXPECT_EQ(scene.content.GetHeight(), 100);
    }
    {
        ViewScene scene(true);
        scene.view.SetScrollOffsetAndSize(3, 4, 50, 30);
        EXPECT_EQ(scene.content.GetWidth(), 50);
        EXPECT_EQ(scene.content.GetHeight(), 30);
        EXPECT_EQ(scene.view.GetScrollOffsetX(), 3);
        EXPECT_EQ(scene.view.GetScrollOffsetY(), 4);
    }
}

TEST(ClippedWindow, DeactivatingTheWindowChangesOnlyTheViewsActiveFlag)
{
    ViewScene scene;
    // The view is made selectable, pressed and selected first. Argument 0 leaves it active, and
    // argument 1 clears only the active flag, not pressed or selected.
    scene.view.SetNotSelectable(0);
    scene.view.SetPressed(true);
    ASSERT_TRUE(scene.view.SetSelected(true));
    Orv::Signal::WindowActivated activated(0);
    scene.view.OnWindowActivated(&activated, &scene.view);
    EXPECT_TRUE(scene.view.IsActive());
    Orv::Signal::WindowActivated deactivated(1);
    scene.view.OnWindowActivated(&deactivated, &scene.view);
    EXPECT_FALSE(scene.view.IsActive());
    EXPECT_TRUE(scene.view.IsPressed());
    EXPECT_TRUE(scene.view.IsSelected());
}

TEST(ClippedWindow, ReplacingTheContentKeepsOneChildAndADeadContentIsForgotten)
{
    ViewScene scene;
    {
        // Replacing the content leaves the new probe as the view's only child. Once the probe is
        // destroyed at the end of the scope, the view reports no content and no children.
        Probe other(0, 0, 10, 10, kChildColour);
        EXPECT_TRUE(scene.view.SetContent(&other));
        ASSERT_EQ(scene.view.GetChildren().size(), 1u);
        EXPECT_EQ(scene.view.GetChildren()[0], &other);
    }
    EXPECT_FALSE(scene.view.HasContent());
    EXPECT_TRUE(scene.view.GetChildren().empty());
    scene.Repaint();  // nothing left to draw, nothing to reach
    // A repaint and a press inside the view must both complete with nothing to draw or hit.
    scene.Down(40, 30);
}

} // namespace
