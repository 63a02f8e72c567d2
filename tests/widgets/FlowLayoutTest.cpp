/*
 * Builds FlowLayout variants directly on a hand-made "Flow" element, adds bare GuiObject children
 * with a size mark, resizes the layout, runs Layout and compares the children's rectangles. Start-
 * and end-aligned layouts put the fixed child at their start or end at its own length, stretched
 * across, and give the rest of the length to the expandable one. The absolute-padded variant keeps
 * fixed children where they are and sizes the expandable gaps around them. A wrong set of children
 * shows up as an exception from Layout or a draw; a bad orientation shows up when the layout is
 * built.
 */
#include "framework/widgets/FlowLayout.h"

#include "framework/GdiplusGfxLayer.h"
#include "framework/xml/XMLLoadSave.h"
#include "platform/CairoCanvas.h"
#include "platform/Surface.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

using Orv::FlowLayoutAbsolutePadded;
using Orv::FlowLayoutEndAligned;
using Orv::FlowLayoutStartAligned;
using Orv::GuiObject;
using Orv::Rect;

namespace {

// The size mark of a child that takes whatever length is left; children added without a size keep
// their own length.
constexpr int kExpandable = -1;

// The element an owner hands over.
struct Element {
    // A null orientation leaves the attribute out, for the missing-orientation case.
    explicit Element(const char* orientation) : element("Flow")
    {
        if (orientation)
            element.SetAttribute("Orientation", orientation);
    }
    TiXmlElement* get() { return &element; }
    TiXmlElement element;
};

struct Child : GuiObject {
    // The size given here is the length a fixed child keeps along the flow; across the flow the
    // layout stretches it.
    Child(int width, int height) : GuiObject(1, 0) { Resize(width, height); }
};

Rect RectOf(GuiObject& object)
{
    Rect rect;
    return object.GetRect(rect);
}

// Draws a layout once into a small buffer, as a paint would.
void Paint(GuiObject& layout)
{
    // Drawing is what runs the layout's check of its children, so a paint alone raises the
    // exceptions the tests expect.
    Surface surface(10, 10);
    CairoCanvas canvas(surface);
    GdiplusGfxLayer layer(canvas, 10, 10);
    layout.Draw(layer);
}

TEST(FlowLayout, TheFixedChildKeepsItsLengthAtItsEndAndTheExpandableOneTakesTheRest)
{
    struct Case {
        const char* name;
        bool endAligned;
        const char* orientation;
        Rect fixed;
        Rect expandable;
    };
    // A layout 100 x 300 (vertical) or 300 x 100 (horizontal); the fixed child 20 long, 7 across.
    const Case cases[] = {
        {"start vertical", false, "Vertical", {0, 0, 100, 20}, {0, 20, 100, 280}},
        {"end vertical", true, "Vertical", {0, 280, 100, 20}, {0, 0, 100, 280}},
        {"start horizontal", false, "Horizontal", {0, 0, 20, 100}, {20, 0, 280, 100}},
        {"end horizontal", true, "Horizontal", {280, 0, 20, 100}, {0, 0, 280, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Element element(c.orientation);
        const bool vertical = std::string(c.orientation) == "Vertical";
        std::unique_ptr<GuiObject> layout;
        if (c.endAligned)
            layout = std::make_unique<FlowLayoutEndAligned>(element.get());
        else
            layout = std::make_unique<FlowLayoutStartAligned>(element.get());
        // The test relies on exactly one of these casts succeeding, since the children can only be
        // added through the concrete layout type.
        auto* flow = dynamic_cast<Orv::FlowLayout_<Orv::StartAligned>*>(layout.get());
        auto* endFlow = dynamic_cast<Orv::FlowLayout_<Orv::EndAligned>*>(layout.get());
        Child expandable(1, 1);
        // 20 along the flow and 7 across; the expected rectangles show the 7 stretched to the
        // layout's full 100.
        Child fixed(vertical ? 7 : 20, vertical ? 20 : 7);
        // Added in either order: the marks, not the order, make the difference.
        if (flow) {
            flow->AddObjectWithSize(&expandable, kExpandable);
            flow->AddObject(&fixed);
        } else {
            endFlow->AddObjectWithSize(&expandable, kExpandable);
            endFlow->AddObject(&fixed);
        }
        // Placed at (40, 50), yet the expected rectangles start at 0: children are laid out in the
        // layout's own frame.
        layout->SetPosition(40, 50);
        layout->Resize(vertical ? 100 : 300, vertical ? 300 : 100);
        layout->Layout();
        EXPECT_EQ(RectOf(fixed), c.fixed);
        EXPECT_EQ(RectOf(expandable), c.expandable);
    }
}

TEST(FlowLayout, ALoneChildFillsTheLayoutWhenExpandableAndIsOnlyStretchedAcrossWhenFixed)
{
    Element element("Vertical");
    FlowLayoutStartAligned alone(element.get());
    alone.Resize(100, 300);
    Child expandable(5, 5);
    alone.AddObjectWithSize(&expandable, kExpandable);
    expandable.SetPosition(9, 9);
    alone.Layout();
    // The child's earlier position (9, 9) and size 5 x 5 are both replaced; it covers the whole
    // layout.
    EXPECT_EQ(RectOf(expandable), (Rect{0, 0, 100, 300}));

    FlowLayoutEndAligned fixedOnly(element.get());
    fixedOnly.Resize(100, 300);
    Child fixed(5, 20);
    fixedOnly.AddObject(&fixed);
    fixedOnly.Layout();
    // The end-aligned layout puts the lone fixed child at 300 - 20 = 280, stretched to 100 wide.
    EXPECT_EQ(RectOf(fixed), (Rect{0, 280, 100, 20}));
}

TEST(FlowLayout, APassWithAnUnchangedRectangleDoesNothingUntilTheChildrenChange)
{
    Element element("Vertical");
    FlowLayoutStartAligned layout(element.get());
    layout.Resize(100, 300);
    Child fixed(5, 20);
    Child expandable(5, 5);
    layout.AddObject(&fixed);
    layout.AddObjectWithSize(&expandable, kExpandable);
    layout.Layout();

    expandable.SetPosition(3, 3);
    // Same rectangle, same children: the pass places nothing, so the moved child stays at y = 3.
    layout.Layout();
    EXPECT_EQ(expandable.GetY(), 3);
    layout.Resize(100, 200);
    layout.Layout();
    // The resize makes the next pass run: 200 - 20 = 180 for the expandable child below the fixed
    // one.
    EXPECT_EQ(RectOf(expandable), (Rect{0, 20, 100, 180}));

    expandable.SetPosition(3, 3);
    layout.RemoveChild(&fixed, false);
    layout.Layout();
    // A removal also makes the pass run with an unchanged rectangle; the expandable child now
    // fills all 200.
    EXPECT_EQ(RectOf(expandable), (Rect{0, 0, 100, 200}));
}

TEST(FlowLayout, ALayoutWithoutAreaPlacesNothingButOneThatIsOnlyThinIsLaidOut)
{
    Element element("Vertical");
    FlowLayoutStartAligned layout(element.get());
    Child expandable(5, 5);
    expandable.SetPosition(3, 3);
    layout.AddObjectWithSize(&expandable, kExpandable);
    layout.Resize(0, 0);
    layout.Layout();
    // With zero area the child keeps its old position and size.
    EXPECT_EQ(RectOf(expandable), (Rect{3, 3, 5, 5}));
    layout.Resize(0, 10);
    layout.Layout();
    // A layout that is only 0 wide still runs, giving the child a width of 0.
    EXPECT_EQ(RectOf(expandable), (Rect{0, 0, 0, 10}));
}

TEST(FlowLayout, AWrongSetOfChildrenThrowsWhenTheLayoutIsDrawn)
{
    struct Case {
        const char* message;
        int marks[3];
        int count;
    };
    const Case cases[] = {
        {"Attempting to add too many objects to layout !!", {1, kExpandable, 1}, 3},
        {"This layout requires at least one expandable element !!", {1, 1}, 2},
        {"This layout requires at least one fixed element !!", {kExpandable, kExpandable}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Element element("Horizontal");
        FlowLayoutStartAligned layout(element.get());
        layout.Resize(100, 20);
        Child children[3]{{10, 10}, {10, 10}, {10, 10}};
        for (int i = 0; i < c.count; ++i)
            EXPECT_TRUE(layout.AddObjectWithSize(&children[i], c.marks[i]));
        children[0].SetPosition(4, 4);
        try {
            Paint(layout);
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // The failed pass moves no child.
        EXPECT_EQ(children[0].GetX(), 4);  // the children stay where they were
    }
}

TEST(FlowLayout, AChildThatLeftOrDiedNoLongerCountsInTheCheck)
{
    Element element("Vertical");
    {
        // Expandable, then fixed; the fixed one leaves and another expandable one comes.
        FlowLayoutStartAligned layout(element.get());
        layout.Resize(10, 10);
        Child first(1, 1), fixed(1, 1), second(1, 1);
        layout.AddObjectWithSize(&first, kExpandable);
        layout.AddObject(&fixed);
        layout.RemoveChild(&fixed, false);
        layout.AddObjectWithSize(&second, kExpandable);
        // The removed child's fixed mark is forgotten, so two expandable children remain and there
        // is no fixed one.
        EXPECT_THROW(layout.Layout(), Orv::FlowLayout::NoFixedElementException);
    }
    {
        // An expandable child dies; a second fixed one comes.
        FlowLayoutStartAligned layout(element.get());
        layout.Resize(10, 10);
        Child fixed(1, 1), second(1, 1);
        layout.AddObject(&fixed);
        {
            Child doomed(1, 1);
            layout.AddObjectWithSize(&doomed, kExpandable);
        }
        layout.AddObject(&second);
        // Once doomed's scope has ended it no longer counts, leaving two fixed children and no
        // expandable one.
        EXPECT_THROW(layout.Layout(), Orv::FlowLayout::NoExpandableElementException);
    }
    {
        // Cleared: a child added again starts afresh.
        FlowLayoutStartAligned layout(element.get());
        layout.Resize(10, 10);
        Child child(1, 1);
        layout.AddObjectWithSize(&child, kExpandable);
        layout.ClearChildren();
        layout.AddChild(&child, false);
        // ClearChildren drops the marks too, so AddChild brings the child back as not expandable.
        EXPECT_FALSE(layout.IsExpandable(&child));
    }
}

TEST(FlowLayout, AbsolutePaddingFillsTheGapsAroundAFixedChildWhereverItIs)
{
    struct Case {
        const char* orientation;
        Rect before, bar, after;          // with the bar added at 30
        Rect movedBefore, movedAfter;     // with the bar moved to 60
    };
    // Vertical worked case: a 100-long track with the 20-long bar at 30 gives before 0..30, bar
    // 30..50 and after 50..100. With the bar moved to 60 the gaps become 0..60 and 80..100, 20
    // long.
    const Case cases[] = {
        {"Vertical", {0, 0, 20, 30}, {0, 30, 20, 20}, {0, 50, 20, 50}, {0, 0, 20, 60}, {0, 80, 20, 20}},
        {"Horizontal", {0, 0, 30, 20}, {30, 0, 20, 20}, {50, 0, 50, 20}, {0, 0, 60, 20}, {80, 0, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        Element element(c.orientation);
        const bool vertical = std::string(c.orientation) == "Vertical";
        FlowLayoutAbsolutePadded track(element.get());
        // The track stands away from its parent's origin; the bar is placed in the track's own frame.
        track.SetPosition(5, 7);
        track.Resize(vertical ? 20 : 100, vertical ? 100 : 20);
        Child before(1, 1), bar(20, 20), after(1, 1);
        track.AddObjectWithSize(&before, kExpandable);
        track.AddObjectWithSize(&bar, 30);
        track.AddObjectWithSize(&after, kExpandable);
        track.Layout();
        EXPECT_EQ(RectOf(before), c.before);
        EXPECT_EQ(RectOf(bar), c.bar);
        EXPECT_EQ(RectOf(after), c.after);

        // The gaps follow where the bar now is, not the 30 it was added with.
        bar.SetPosition(vertical ? 0 : 60, vertical ? 60 : 0);
        track.Layout();
        EXPECT_EQ(RectOf(before), c.movedBefore);
        EXPECT_EQ(RectOf(after), c.movedAfter);
    }
}

TEST(FlowLayout, AbsolutePaddingTakesAnyNumberOfChildrenAndLeavesNoNegativeGap)
{
    Element element("Vertical");
    FlowLayoutAbsolutePadded track(element.get());
    track.Resize(20, 100);
    Child only(1, 1);
    track.AddObjectWithSize(&only, kExpandable);
    track.Layout();
    // A single expandable child fills the whole track.
    EXPECT_EQ(RectOf(only), (Rect{0, 0, 20, 100}));

    Child bar(20, 30), after(1, 1);
    track.AddObjectWithSize(&bar, 10);
    track.AddObjectWithSize(&after, kExpandable);
    track.Resize(20, 30);  // the bar now ends past the track's end
    track.Layout();
    EXPECT_EQ(RectOf(only), (Rect{0, 0, 20, 10}));
    // The bar, added at 10 and 30 long, ends at 40, past the 30-long track; the gap after it
    // starts at 40 with length 0 rather than -10.
    EXPECT_EQ(RectOf(after), (Rect{0, 40, 20, 0}));
}

TEST(FlowLayout, AMissingOrUnknownOrientationIsAnXmlError)
{
    // "vertical" fails where "Vertical" passes, so the orientation is matched case by case, letter
    // for letter.
    for (const char* orientation : {static_cast<const char*>(nullptr), "Diagonal", "vertical"}) {
        SCOPED_TRACE(orientation ? orientation : "(none)");
        LogCapture log;
        Element element(orientation);
        // The constructor itself throws, before any child is added.
        EXPECT_THROW(FlowLayoutStartAligned layout(element.get()), XMLLoadSave::XMLLoadSaveException);
    }
}

} // namespace
