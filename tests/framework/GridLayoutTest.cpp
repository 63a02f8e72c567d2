/*
 * Exercises GridLayout, which places each recorded child from four GridVal values, each a pixel
 * amount plus a fraction of the layout's size. The first tests pin down how a resolved value
 * becomes an int. PlaceObject rounds half away from zero, while PlaceObjectAt truncates and leaves
 * the stored record alone, and both clamp to plus or minus 1048576. Later tests build layouts from
 * XML through LayoutFixtureTest and read the Journal to see which children a pass laid out, in
 * what order, and when a pass is skipped. The rest cover removing records, sizing the layout from
 * an auto-sized child, writing placement changes back to XML, and leaving the Timer when
 * animations end.
 */
#include "framework/GridLayout.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/Signals.h"
#include "tests/framework/LayoutFixture.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <vector>

using layout_fixture::Journal;
using layout_fixture::Recorder;
using Orv::GridLayout;
using Orv::GridVal;
using Orv::GuiObject;
using Orv::Rect;

namespace {

using GridLayoutXml = layout_fixture::LayoutFixtureTest;

// Gives a child's rectangle as one value, so an expectation can compare all four fields at once.
Rect RectOf(GuiObject* object)
{
    Rect rect;
    return object->GetRect(rect);
}

std::string AttributeOf(TiXmlElement* element, const char* name)
{
    // A missing attribute reads as "(none)", so an expectation on it fails with a readable value
    // instead of building a string from a null pointer.
    const char* value = element->Attribute(name);
    return value ? value : "(none)";
}

// A child that sizes itself when asked to fit its content.
class SelfSizing : public GuiObject {
public:
    // Takes its fixed size only when FitToContent runs, and marks itself auto-sized; the
    // FitToContent test below sizes the layout from such a child.
    SelfSizing(int width, int height) : GuiObject(0, 0), m_width(width), m_height(height) {}
    void FitToContent() override
    {
        SetSize(m_width, m_height);
        SetAutoSized(true);
    }

private:
    int m_width;
    int m_height;
};

} // namespace

// Each value is used for both x and width and resolves against the layout width. For example,
// "10px+0.5" at width 101 gives 10 + 50.5 = 60.5, rounded to 61, "0.25" at width 10 gives 2.5,
// rounded to 3, and "-0.49px" rounds to 0.
TEST(GridLayoutPlacement, PlaceObjectRoundsHalfAwayFromZero)
{
    struct Case {
        const char* value;
        int layoutWidth;
        int expected;
    } cases[] = {
        {"10px+0.5", 101, 61},  // 60.5
        {"-0.5px", 101, -1},    {"2.5px", 0, 3},    {"-2.5px", 0, -3},
        {"0.25", 10, 3},        {"2.49px", 0, 2},   {"-0.49px", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        GridLayout layout;
        layout.SetSize(c.layoutWidth, 50);
        GuiObject child(0, 0);
        GridVal x(c.value);
        GridVal y(0, 0);
        GridVal width(c.value);
        GridVal height(0, 0);
        layout.PlaceObject(&child, x, y, width, height);
        EXPECT_EQ(child.GetX(), c.expected);
        EXPECT_EQ(child.GetWidth(), c.expected);
    }
}

// Unlike PlaceObject, the fractional part is dropped: "0.505" of 100 is 50.5 and lands at 50, and
// "-0.005" of 100 is -0.5 and lands at 0. The record made by AddObjectAt still holds x = 1px
// afterwards.
TEST(GridLayoutPlacement, PlaceObjectAtTruncatesTowardZeroAndStoresNothing)
{
    struct Case {
        const char* value;
        int expected;
    } cases[] = {{"2.9px", 2}, {"-2.9px", -2}, {"0.505", 50}, {"-0.005", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        GridLayout layout;
        layout.SetSize(100, 100);
        GuiObject child(0, 0);
        layout.AddObjectAt(&child, GridVal(1, 0), GridVal(2, 0), GridVal(3, 0), GridVal(4, 0), nullptr, nullptr);
        layout.PlaceObjectAt(&child, GridVal(c.value), GridVal(c.value), GridVal(c.value), GridVal(c.value));
        EXPECT_EQ(RectOf(&child), (Rect{c.expected, c.expected, c.expected, c.expected}));
        Orv::LayoutObject record;
        ASSERT_TRUE(layout.GetLayoutObject(&child, record));
        EXPECT_EQ(record.x, GridVal(1, 0));
    }
}

// "1e10px", "4294967296" and sums that overflow to infinity reached int unchecked (undefined).
TEST(GridLayoutPlacement, PlacementsBeyondIntAreClampedAndNotANumberIsZero)
{
    // The bound both placement paths clamp to, 1048576, the same limit GridVal's ReadAttribute
    // reports in GridValTest.
    constexpr int largest = 1 << 20;
    struct Case {
        const char* value;
        int layoutWidth;
        int expected;
    } cases[] = {
        {"1e10px", 100, largest},
        {"4294967296", 100, largest},     {"-4294967296px", 100, -largest},
        {"3e38px+3e38px", 100, largest},  // infinite pixels
        {"3e38+3e38", 0, 0},              // an infinite fraction of nothing is not a number
        {"-3e38-3e38", 100, -largest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        GridLayout layout;
        layout.SetSize(c.layoutWidth, 50);
        GuiObject child(0, 0);
        GridVal x(c.value);
        GridVal zero(0, 0);
        GridVal width(c.value);
        layout.PlaceObject(&child, x, zero, width, zero);
        EXPECT_EQ(child.GetX(), c.expected);
        EXPECT_EQ(child.GetWidth(), c.expected);
        // PlaceObjectAt must reach the same numbers, so its truncation clamps the same way as
        // PlaceObject's rounding.
        layout.PlaceObjectAt(&child, GridVal(c.value), zero, GridVal(c.value), zero);
        EXPECT_EQ(child.GetX(), c.expected);
        EXPECT_EQ(child.GetWidth(), c.expected);
    }
}

TEST_F(GridLayoutXml, ChildrenArePlacedFromXmlAndAgainWhenTheRectangleChanges)
{
    GridLayout layout(Load("Grid.xml"), true);
    GuiObject* left = layout.GetXMLObject<GuiObject>("Left");
    GuiObject* right = layout.GetXMLObject<GuiObject>("Right");
    GuiObject* fixed = layout.GetXMLObject<GuiObject>("Fixed");
    ASSERT_TRUE(left && right && fixed);
    // Children are listed in XML order, and fixed is listed although it has no record.
    EXPECT_EQ(layout.GetChildren(), (std::vector<GuiObject*>{left, right, fixed}));
    Orv::LayoutObject record;
    EXPECT_FALSE(layout.GetLayoutObject(fixed, record));  // "AddToLayout"="false": placed once, no record

    // The expected rects scale with the layout: left is 50 wide at width 200 and 100 wide at 400,
    // and 48 high at height 100 and 23 high at 50. Fixed keeps 7,8,30,40 in both steps because
    // nothing places it again.
    struct Step {
        int width, height;
        Rect left, right;
    } steps[] = {
        {200, 100, {10, 10, 50, 48}, {105, 4, 90, 20}},
        {400, 50, {10, 5, 100, 23}, {205, 4, 190, 20}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.width);
        layout.Resize(s.width, s.height);
        // Cleared after Resize and before Layout, so the Journal holds only what the placement
        // pass itself did.
        Journal().clear();
        layout.Layout();
        EXPECT_EQ(RectOf(left), s.left);
        EXPECT_EQ(RectOf(right), s.right);
        EXPECT_EQ(RectOf(fixed), (Rect{7, 8, 30, 40}));
        // Only recorded children are laid out by the pass; fixed never appears.
        EXPECT_EQ(Journal(), (std::vector<std::string>{"layout Left", "layout Right"}));
    }

    Journal().clear();
    layout.Layout();  // nothing changed: nothing placed, no child laid out
    EXPECT_TRUE(Journal().empty());
    // InvalidateLayout makes the next pass run although the size is unchanged, and that pass lays
    // out both recorded children again.
    layout.InvalidateLayout();
    layout.Layout();
    EXPECT_EQ(Journal().size(), 2u);
}

TEST(GridLayoutPlacement, OnlyALayoutEmptyBothWaysPlacesNothing)
{
    GridLayout layout;
    GuiObject child(0, 0);
    layout.AddObjectFractions(&child, 0.5f, 0.5f, 0.5f, 0.5f, nullptr, nullptr);

    // With both width and height zero, placement is skipped, so the child keeps the -7 set just
    // before.
    layout.SetSize(0, 0);
    child.SetPosition(-7, -7);
    layout.Layout();
    EXPECT_EQ(child.GetX(), -7);

    // With only the width zero, placement still runs: x and width resolve to 0, while y is 0.5 of
    // 50 = 25 and height is also 25.
    layout.SetSize(0, 50);
    layout.Layout();
    EXPECT_EQ(RectOf(&child), (Rect{0, 25, 0, 25}));
}

TEST(GridLayoutPlacement, ChildrenArePlacedInTheOrderTheyWereAdded)
{
    // Added last to first, so that the order of addition is the reverse of the order in memory.
    Recorder children[3]{Recorder(nullptr), Recorder(nullptr), Recorder(nullptr)};
    GridLayout layout;
    layout.SetSize(100, 100);
    // Counting down from index 2 makes the addition order c2, c1, c0, the reverse of array order.
    for (int i = 2; i >= 0; --i) {
        children[i].SetName("c" + std::to_string(i));
        layout.AddObjectFractions(&children[i], 0, 0, 1, 1, nullptr, nullptr);
    }
    Journal().clear();
    layout.Resize(200, 200);
    layout.Layout();
    // The pass follows addition order, and GetLayoutObjects keeps that same order below.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"layout c2", "layout c1", "layout c0"}));
    std::vector<GuiObject*> recorded;
    for (const auto& entry : layout.GetLayoutObjects())
        recorded.push_back(entry.first);
    EXPECT_EQ(recorded, (std::vector<GuiObject*>{&children[2], &children[1], &children[0]}));
}

TEST(GridLayoutPlacement, AddingAChildAgainPlacesItAgainWithoutAddingIt)
{
    GridLayout layout;
    layout.SetSize(100, 100);
    Recorder child(nullptr);
    child.SetName("child");
    Orv::ConnectSignal<Orv::Signal::ScreenActivation>(&child, &Recorder::RecordSlot, &child, nullptr);

    layout.AddObjectFractions(&child, 0, 0, 0.5f, 0.5f, nullptr, nullptr);
    // The second call replaces the first placement: at 100 by 100 the child lands at 0.5 x 100 =
    // 50 and is 0.25 x 100 = 25 wide and high, with still one child and one record.
    layout.AddObjectFractions(&child, 0.5f, 0.5f, 0.25f, 0.25f, nullptr, nullptr);

    EXPECT_EQ(layout.GetChildren(), (std::vector<GuiObject*>{&child}));
    EXPECT_EQ(layout.GetLayoutObjects().size(), 1u);
    EXPECT_EQ(RectOf(&child), (Rect{50, 50, 25, 25}));
    Journal().clear();
    Orv::Signal::ScreenActivation activation(true);
    layout.Broadcast(activation);
    // A single journal line shows that the repeated addition did not make the broadcast reach the
    // child twice.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"child ScreenActivation for child"}));
}

TEST(GridLayoutTree, RemovingAChildWithARecordSucceedsEvenWhenItIsNotListed)
{
    GridLayout layout;
    GuiObject window(0, 0);
    window.SetHasOwnWindow(true);
    layout.AddObjectFractions(&window, 0, 0, 1, 1, nullptr, nullptr);
    // A child with its own window gets a record but is not listed among the children. RemoveChild
    // still reports success by dropping that record, and returns false once nothing is left to
    // drop.
    EXPECT_TRUE(layout.GetChildren().empty());
    EXPECT_TRUE(layout.RemoveChild(&window, false));
    EXPECT_TRUE(layout.GetLayoutObjects().empty());
    EXPECT_FALSE(layout.RemoveChild(&window, false));
}

TEST(GridLayoutTree, AChildThatDiesLeavesNoRecordBehind)
{
    GridLayout layout;
    layout.SetSize(100, 100);
    GuiObject survivor(0, 0);
    layout.AddObjectFractions(&survivor, 0, 0, 0.5f, 0.5f, nullptr, nullptr);
    {
        GuiObject listed(0, 0);
        GuiObject ownWindow(0, 0);
        ownWindow.SetHasOwnWindow(true);
        layout.AddObjectFractions(&listed, 0.5f, 0.5f, 0.5f, 0.5f, nullptr, nullptr);
        layout.AddObjectFractions(&ownWindow, 0, 0, 1, 1, nullptr, nullptr);
        ASSERT_EQ(layout.GetLayoutObjects().size(), 3u);
    }
    ASSERT_EQ(layout.GetLayoutObjects().size(), 1u);
    EXPECT_EQ(layout.GetLayoutObjects().front().first, &survivor);
    layout.Resize(200, 200);
    layout.Layout();  // a new placement pass reaches only the living child
    // The survivor's fractions of 0.5 give 100 by 100 at the new size of 200 by 200.
    EXPECT_EQ(RectOf(&survivor), (Rect{0, 0, 100, 100}));
}

TEST(GridLayoutTree, ClearChildrenDropsEveryRecord)
{
    GridLayout layout;
    GuiObject a(0, 0);
    GuiObject b(0, 0);
    layout.AddObjectFractions(&a, 0, 0, 1, 1, nullptr, nullptr);
    layout.AddObjectFractions(&b, 0, 0, 1, 1, nullptr, nullptr);
    layout.ClearChildren();
    EXPECT_TRUE(layout.GetChildren().empty());
    EXPECT_TRUE(layout.GetLayoutObjects().empty());
}

TEST(GridLayoutTree, FitToContentSizesTheLayoutFromAnAutoSizedChild)
{
    struct Case {
        float widthFraction;
        int expectedWidth;
    } cases[] = {{0.5f, 160}, {0.0f, 0}, {1e-30f, 1 << 20}}; // the last far beyond int
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widthFraction);
        GridLayout layout;
        SelfSizing child(80, 30);
        layout.AddObjectFractions(&child, 0, 0, c.widthFraction, 0.25f, nullptr, nullptr);
        layout.FitToContent();
        EXPECT_EQ(layout.GetWidth(), c.expectedWidth);
        EXPECT_EQ(layout.GetHeight(), 120);
    }
}

TEST_F(GridLayoutXml, AddNamedObjectTakesThePlacementAndAnimationOfTheNamedElement)
{
    GridLayout layout(Load("Named.xml"), false);
    layout.SetSize(100, 100);
    GuiObject logo(0, 0);
    GuiObject stranger(0, 0);

    // An unknown name returns false and adds nothing.
    EXPECT_FALSE(layout.AddNamedObject(&stranger, "Missing"));
    EXPECT_TRUE(layout.GetChildren().empty());

    EXPECT_TRUE(layout.AddNamedObject(&logo, "Logo"));
    // The placement and the single animation frame with alpha 0.25 come from the Logo element, and
    // the object becomes reachable under that name.
    EXPECT_EQ(RectOf(&logo), (Rect{5, 6, 50, 50}));
    EXPECT_EQ(layout.GetXMLObject<GuiObject>("Logo"), &logo);
    Orv::LayoutObject record;
    ASSERT_TRUE(layout.GetLayoutObject(&logo, record));
    ASSERT_EQ(record.animation.size(), 1u);
    EXPECT_FLOAT_EQ(record.animation[0].alpha, 0.25f);
}

TEST_F(GridLayoutXml, APlacementChangeIsWrittenBackAndAnEmptyLayoutWritesNothing)
{
    TiXmlElement* root = Load("Grid.xml");
    GridLayout layout(root, true);
    TiXmlElement* leftElement = FindNamed(root, "Left");
    GuiObject* left = layout.GetXMLObject<GuiObject>("Left");
    ASSERT_TRUE(leftElement && left);
    layout.Resize(200, 100);
    layout.Layout();

    // The pixels follow the object: the fractions stay.
    left->SetPosition(30, 10);
    // With false the fractions are kept and the pixel part is recomputed from the rect. For
    // example, x 30 minus 0 x 200 gives "30px+0", and y 10 minus 0.1 x 100 gives "0px+0.1".
    GridLayout::PlacementChanged keepFractions(left, false);
    layout.Emit(keepFractions);
    EXPECT_EQ(AttributeOf(leftElement, "XPos"), "30px+0");
    EXPECT_EQ(AttributeOf(leftElement, "YPos"), "0px+0.1");
    EXPECT_EQ(AttributeOf(leftElement, "Width"), "0px+0.25");
    EXPECT_EQ(AttributeOf(leftElement, "Height"), "-2px+0.5");

    // The fractions follow the object: the pixels stay.
    left->SetPosition(60, 10);
    // With true the pixel part is kept and the fraction is recomputed: (60 - 30) / 200 = 0.15,
    // giving "30px+0.15". Writing back does not move the object.
    GridLayout::PlacementChanged keepPixels(left, true);
    layout.Emit(keepPixels);
    EXPECT_EQ(AttributeOf(leftElement, "XPos"), "30px+0.15");
    EXPECT_EQ(RectOf(left), (Rect{60, 10, 50, 48}));

    // A layout of no size has no fractions to give.
    layout.Resize(0, 100);
    left->SetPosition(90, 10);
    GridLayout::PlacementChanged empty(left, true);
    layout.Emit(empty);
    EXPECT_EQ(AttributeOf(leftElement, "XPos"), "30px+0.15");
    EXPECT_EQ(AttributeOf(leftElement, "Width"), "0px+0.25");
}

// A layout whose animations have run out leaves the Timer, so that a tick neither collects nor
// calls it; a restart brings it back ahead of the slots connected after it.
TEST_F(GridLayoutXml, AnIdleLayoutLeavesTheTimerUntilItsAnimationRestarts)
{
    // The fake clock lets each tick carry an exact time.
    FakeClock clock(0);
    GridLayout layout(Load("Animated.xml"), true);
    Orv::Signal::ConnectXMLSlots connect;
    layout.Broadcast(connect);
    GuiObject* actor = layout.GetXMLObject<GuiObject>("Actor");
    ASSERT_NE(actor, nullptr);
    const unsigned timerId = Orv::Signal::GetId<Orv::Signal::Timer>();
    // Each tick sends a fresh Timer at the clock's time and returns how many targets it collected.
    const auto tick = [&] {
        Orv::Signal::Timer timer(clock.Now());
        layout.Broadcast(timer);
        return timer.GetTargets().size();
    };

    clock.Advance(1000);
    EXPECT_EQ(tick(), 1u);  // the last frames fire
    EXPECT_FLOAT_EQ(actor->GetAlpha(), 1.0f);
    EXPECT_EQ(tick(), 1u);  // finds nothing left and leaves
    // The layout's Timer handler entry is removed altogether, not just emptied.
    EXPECT_EQ(layout.GetHandlers().count(timerId), 0u);
    EXPECT_EQ(tick(), 0u);

    // A slot of its own on the layout's Timer sees the step of the same tick already applied.
    std::vector<float> seen;
    struct Watcher : GuiObject {
        Watcher() : GuiObject(0, 0) {}
    } watcher;
    layout.ConnectSlot(
        timerId, nullptr, [&](Orv::Signal::Base*, GuiObject*) { seen.push_back(actor->GetAlpha()); }, &watcher);
    Orv::Signal::ScreenActivation activation(true);
    // ScreenActivation restarts the animation, which sets alpha back to 0.5 at once.
    layout.Broadcast(activation);
    EXPECT_FLOAT_EQ(actor->GetAlpha(), 0.5f);
    clock.Advance(1000);
    EXPECT_EQ(tick(), 1u);
    // The watcher saw alpha 1.0, so the layout's own step ran before the slot connected after it.
    EXPECT_EQ(seen, (std::vector<float>{1.0f}));
    // The Activate frame fired once per run.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Actor Activate for Actor"), 2);

    // Leaving keeps the slots of others.
    tick();
    // With the watcher's slot still connected, the Timer entry stays, and the watcher is called a
    // second time.
    EXPECT_EQ(layout.GetHandlers().count(timerId), 1u);
    EXPECT_EQ(seen.size(), 2u);
}
