/*
 * Tests ScrollWindow on the windows of ScrollWindows.xml. It checks how the view and the bars
 * split the window by bar mode, how the bar thumbs size to the visible share, and how ScrollBy and
 * ScrollIntoViewY move the offset in whole steps and clamp it to the overhang. It also checks that
 * clicks and drags on the vertical bar reach the view. WindowScene registers the test creator
 * before its Scene base loads the document. Show then gives a Bands object of a chosen height to
 * the "Both" window, and every scroll check reads the offset back from the view.
 */
#include "framework/widgets/ScrollWindow.h"

#include "framework/Signals.h"
#include "tests/widgets/WidgetFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using Orv::GuiObject;
using Orv::ScrollWindow;
using Orv::TicScrollObject;

// The opaque red that Bands fills into even bands, as scene.Pixel reads it back in ARGB.
constexpr std::uint32_t kEvenRed = 0xFFFF0000;
// The opaque yellow of odd bands, in the same ARGB form.
constexpr std::uint32_t kOddYellow = 0xFFFFFF00;

// A scrolled object of horizontal bands 20 pixels high, red and yellow in turn.
class Bands : public GuiObject {
public:
    // The size is fixed here. The tests pass heights such as 300 for an overhang, or 0 for an
    // object with nothing to scroll.
    Bands(int width, int height) : GuiObject(1, 0) { Resize(width, height); }
    bool Draw(GdiplusGfxLayer& g) override
    {
        // Band k covers object rows 20k to 20k + 19. For example, row 100 falls in band 5, which
        // is odd and so yellow. The last band is always asked for a full 20 rows, even when the
        // height is not a multiple of 20.
        for (int y = 0; y < GetHeight(); y += 20) {
            const bool even = (y / 20) % 2 == 0;
            g.FillRect({GetX(), GetY() + y, GetWidth(), 20},
                       even ? GdiplusGfxLayer::Color(255, 255, 0, 0) : GdiplusGfxLayer::Color(255, 255, 255, 0));
        }
        return true;
    }
};

// Converts both objects' absolute origins into the frame's own coordinates, so the cases can be
// written relative to the window wherever it sits in the scene.
Orv::Rect RectIn(GuiObject& object, GuiObject& frame)
{
    return {object.GetAbsoluteX() - frame.GetAbsoluteX(), object.GetAbsoluteY() - frame.GetAbsoluteY(),
            object.GetWidth(), object.GetHeight()};
}

// Compares field by field, so a failure names the coordinate that differs.
void ExpectRect(const Orv::Rect& actual, const Orv::Rect& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
}

struct WindowScene : widget_fixture::Scene {
    // This runs in the base-class initializer, so the "Test::ScrollWindow" creator exists before
    // Scene loads the document. Returning the file name lets the call sit in that initializer.
    static const char* Register()
    {
        widget_fixture::RegisterTestTypes();
        DllGlobalObjectFactoryInstance().RegisterObjectCreator(
            "Test::ScrollWindow", [](TiXmlElement* e) -> GuiObject* { return new ScrollWindow(e); });
        return "ScrollWindows.xml";
    }
    // window is initialized after the base, so Find can look up "Both" in the document that has
    // already been loaded.
    WindowScene() : Scene(Register()), window(Find<ScrollWindow>("Both")) {}

    // A 184 x height object in the 184 x 84 view, scrolled in steps of 20.
    Bands& Show(int height, int step = 20)
    {
        // content owns the object for the scene's lifetime, since the window is only given a raw
        // pointer.
        content = std::make_unique<Bands>(184, height);
        window->SetStepY(step);
        window->SetScrolledObject(content.get());
        return *content;
    }
    // The vertical position is read from the view, not from the bar.
    int OffsetY() { return window->GetView().GetScrollOffsetY(); }

    ScrollWindow* window;  // 200 x 100 with both bars 16 thick
    std::unique_ptr<Bands> content;
};

TEST(ScrollWindow, TheViewAndTheBarsShareTheWindowByTheBarMode)
{
    WindowScene scene;
    // Rectangles are given in the window's own coordinates. An empty {} leaves the width at 0,
    // which marks a bar that must be absent.
    struct Case {
        const char* name;
        Orv::Rect view;
        Orv::Rect vertical;    // width 0: no bar
        Orv::Rect horizontal;  // width 0: no bar
    } cases[] = {
        {"Both", {0, 0, 184, 84}, {184, 0, 16, 84}, {0, 84, 184, 16}},
        {"Vertical", {0, 0, 184, 100}, {184, 0, 16, 100}, {}},
        {"Horizontal", {0, 0, 200, 84}, {}, {0, 84, 200, 16}},
        {"Neither", {0, 0, 200, 100}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* window = scene.Find<ScrollWindow>(c.name);
        ExpectRect(RectIn(window->GetView(), *window), c.view);
        // ASSERT ends the test before an absent bar would be dereferenced below.
        ASSERT_EQ(window->GetBarY() != nullptr, c.vertical.width > 0);
        ASSERT_EQ(window->GetBarX() != nullptr, c.horizontal.width > 0);
        if (window->GetBarY())
            ExpectRect(RectIn(*window->GetBarY(), *window), c.vertical);
        if (window->GetBarX())
            ExpectRect(RectIn(*window->GetBarX(), *window), c.horizontal);
    }
    // The spacer fills the corner square between the two bars. Only "Both" has both bars, so only
    // that window is checked.
    ExpectRect(RectIn(scene.window->GetSpacer(), *scene.window), {184, 84, 16, 16});
}

TEST(ScrollWindow, TheBarsShowTheVisibleShareOfTheObject)
{
    WindowScene scene;
    TicScrollObject& vertical = scene.window->GetBarY()->GetTrack();
    TicScrollObject& horizontal = scene.window->GetBarX()->GetTrack();
    ASSERT_EQ(vertical.GetHeight(), 52);  // 84 less two buttons
    struct Case {
        int width, height;
        // Each share is the visible extent over the object's extent, capped at 1. For example, 84
        // / 300 = 0.28 down, and 184 / 368 = 0.5 across.
        float verticalShare, horizontalShare;
    } cases[] = {
        {184, 300, 84.0f / 300.0f, 1.0f},
        {368, 84, 1.0f, 0.5f},
        {0, 0, 1.0f, 1.0f},  // nothing to scroll, and no 0 / 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Bands object(c.width, c.height);
        scene.window->SetScrolledObject(&object);
        EXPECT_FLOAT_EQ(vertical.GetBarSizeFraction(), c.verticalShare);
        EXPECT_FLOAT_EQ(horizontal.GetBarSizeFraction(), c.horizontalShare);
        // The thumb is the 52-pixel track times the share, truncated, with a floor of 10. For 84 /
        // 300 that gives int(14.56) = 14.
        EXPECT_EQ(vertical.GetBar().GetHeight(), std::max(10, static_cast<int>(52 * c.verticalShare)));
        // Detaches the object before it goes out of scope at the end of the iteration.
        scene.window->SetScrolledObject(nullptr);
    }
}

TEST(ScrollWindow, ScrollingMovesInWholeStepsAndReachesTheFarEnd)
{
    // Object 300 high in a view 84 high: an overhang of 216, not a multiple of the step.
    struct Move {
        int from;
        int dy;
        int to;
    };
    struct Case {
        // The overhang is 300 - 84 = 216. A move can end between steps, but it only reaches the
        // next step boundary once the moves add up to a whole step. The far end, 216, is a valid
        // stop even though it is off the grid, and a move back from it lands on 200.
        const char* what;
        int step;
        std::vector<Move> moves;
    } cases[] = {
        {"half steps add up", 20, {{0, 10, 0}, {0, 10, 20}}},
        {"clamped at the far end", 20, {{200, 40, 216}}},
        {"back from the far end snaps to a step", 20, {{216, -5, 200}, {200, -5, 200}, {200, -10, 180}}},
        {"whole steps at once", 20, {{0, 45, 40}, {40, 15, 60}}},
        {"no step: pixels", 0, {{0, 7, 7}, {7, -3, 4}}},
        {"far beyond both ends", 20,
         {{0, std::numeric_limits<int>::max(), 216}, {216, std::numeric_limits<int>::min(), 0}}},
        {"before the start", 20, {{0, -30, 0}, {0, 20, 20}}},
        {"steps of the whole overhang", 300, {{0, 150, 0}, {0, 150, 216}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh scene, so no partial step left over from one case carries
        // into the next.
        WindowScene scene;
        scene.Show(300, c.step);
        for (const Move& m : c.moves) {
            SCOPED_TRACE(testing::Message() << m.from << " + " << m.dy);
            // The offset is set only when it differs. That leaves chained moves alone, as in "half
            // steps add up", where the second 10 reaches 20 only because the first 10 still
            // counts.
            if (scene.OffsetY() != m.from)
                scene.window->GetView().SetScrollOffset(0, m.from);
            scene.window->ScrollBy(0, m.dy);
            EXPECT_EQ(scene.OffsetY(), m.to);
        }
    }
}

TEST(ScrollWindow, ANewObjectKeepsTheScrolledShareWithinItsOwnExtent)
{
    WindowScene scene;
    scene.Show(300);
    scene.window->GetView().SetScrollOffset(0, 150);
    Bands taller(184, 600);
    // The offset carries over as its share of the object's height. 150 of 300 is half, so the
    // 600-high object gets 300.
    scene.window->SetScrolledObject(&taller);
    EXPECT_EQ(scene.OffsetY(), 300);
    Bands shorter(184, 100);  // overhang 16
    // Half of 100 would be 50, which is clamped to the new overhang of 16.
    scene.window->SetScrolledObject(&shorter);
    EXPECT_EQ(scene.OffsetY(), 16);
    scene.window->GetView().SetScrollOffset(0, 7);
    scene.window->SetScrolledObject(&shorter);  // the same object again keeps its offset exactly
    EXPECT_EQ(scene.OffsetY(), 7);
    scene.window->ResetScroll();
    EXPECT_EQ(scene.OffsetY(), 0);
}

TEST(ScrollWindow, AnItemIsInViewOnlyWithinTheViewNotUnderTheBar)
{
    WindowScene scene;
    scene.Show(300);
    struct Case {
        int y, height, offset;
        bool inView, beyondEnd;
    } cases[] = {
        {0, 20, 0, true, false},    {64, 20, 0, true, false},   {70, 20, 0, false, true},
        {84, 10, 0, false, true},   {0, 20, 10, false, false},  {0, 300, 100, true, false},
        {100, 20, 100, true, false}, {99, 20, 100, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item at " << c.y << " offset " << c.offset);
        GuiObject item(0, 0);
        item.SetPosition(0, c.y);
        item.Resize(184, c.height);
        scene.window->GetView().SetScrollOffset(0, c.offset);
        // The flag is seeded with the opposite of the expected value, so the check only passes if
        // IsItemInViewY writes it.
        bool beyond = !c.beyondEnd;
        EXPECT_EQ(scene.window->IsItemInViewY(&item, beyond), c.inView);
        EXPECT_EQ(beyond, c.beyondEnd);
    }
}

TEST(ScrollWindow, ScrollingIntoViewAlwaysEnds)
{
    struct Case {
        const char* what;
        int step;
        int itemY, itemHeight;
        int offset;
        bool shown;
    } cases[] = {
        {"a step at a time", 20, 200, 20, 140, true},
        {"back up", 20, 20, 20, 20, true},
        {"step 0", 0, 200, 20, 136, true},
        {"step 0 back up", 0, 20, 20, 20, true},
        {"beyond the object", 20, 400, 20, 216, false},
        {"before the object", 20, -50, 20, 0, false},
        {"beyond the object, step 0", 0, 400, 20, 216, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowScene scene;
        scene.Show(300, c.step);
        // Items above the middle are scrolled to from further down, the others from the top.
        scene.window->GetView().SetScrollOffset(0, c.itemY < 100 ? 100 : 0);
        GuiObject item(0, 0);
        item.SetPosition(0, c.itemY);
        item.Resize(184, c.itemHeight);
        scene.window->ScrollIntoViewY(&item);
        EXPECT_EQ(scene.OffsetY(), c.offset);
        bool beyond = false;
        EXPECT_EQ(scene.window->IsItemInViewY(&item, beyond), c.shown);
    }
}

TEST(ScrollWindow, ButtonsAndTheTrackMoveTheViewAndTheBarTogether)
{
    WindowScene scene;
    scene.Show(300);  // 15 items of 20
    // A click on the track moves by three steps, 60 pixels. That is how 40 becomes 100 and 80
    // becomes 20 below.
    scene.window->SetMultipleStepY(3);
    scene.window->SetItemCount(15);
    TicScrollObject& track = scene.window->GetBarY()->GetTrack();
    ASSERT_EQ(track.GetTickCount(), 11);  // 216 / 20, rounded up
    // The vertical bar: end button at y 68 to 83, track from y 16 to 67 at x 184 to 199.
    struct Step {
        const char* what;
        int y;
        int offset;
    } steps[] = {
        {"end button", 75, 20},
        {"end button", 75, 40},
        {"track below the bar", 60, 100},
        {"start button", 5, 80},
        {"track above the bar", 18, 20},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // x 192 lies within the vertical bar's columns 184 to 199.
        scene.Click(192, step.y);
        EXPECT_EQ(scene.OffsetY(), step.offset);
        // The bar stands on the tick the view has scrolled to.
        EXPECT_EQ(track.GetTickFromBar(), step.offset / 20);
    }
}

TEST(ScrollWindow, DraggingTheBarToAnEndScrollsToThatEnd)
{
    WindowScene scene;
    scene.Show(300);
    TicScrollObject& track = scene.window->GetBarY()->GetTrack();
    // The thumb is grabbed at its middle, in absolute coordinates. The pointer hovers there before
    // pressing.
    const int barMiddle = track.GetAbsoluteY() + track.GetBar().GetHeight() / 2;
    scene.Hover(192, barMiddle);
    scene.Down(192, barMiddle);
    // Pulling past either end of the track clamps the offset to 216 or 0. A point in between, such
    // as y 40, gives an offset strictly inside that range.
    scene.Move(192, 200);
    EXPECT_EQ(scene.OffsetY(), 216);
    scene.Move(192, 40);
    EXPECT_GT(scene.OffsetY(), 0);
    EXPECT_LT(scene.OffsetY(), 216);
    scene.Move(192, -50);
    EXPECT_EQ(scene.OffsetY(), 0);
    // Releases the button so the drag ends within the test.
    scene.Up(192, -50);
}

TEST(ScrollWindow, TheViewShowsTheObjectFromItsOffset)
{
    WindowScene scene;
    scene.Show(300);
    scene.manager.InvalidateAll();
    scene.Draw();
    // At offset 0, screen row 0 is band 0 and row 20 is band 1.
    EXPECT_EQ(scene.Pixel(10, 0), kEvenRed);
    EXPECT_EQ(scene.Pixel(10, 20), kOddYellow);
    EXPECT_NE(scene.Pixel(10, 90), kEvenRed);  // the horizontal bar, not the object
    // With offset 20, screen row y shows object row y + 20. Row 0 therefore shows band 1, and rows
    // 79 and 80 show object rows 99 and 100.
    scene.window->ScrollBy(0, 20);
    scene.manager.InvalidateAll();
    scene.Draw();
    EXPECT_EQ(scene.Pixel(10, 0), kOddYellow);
    EXPECT_EQ(scene.Pixel(10, 79), kEvenRed);    // y 99 of the object: band 4
    EXPECT_EQ(scene.Pixel(10, 80), kOddYellow);  // y 100: band 5
}

} // namespace
