/*
 * Tests GuiObject geometry, tree links, state and host lookup, using Probe objects. NestedWindows
 * builds app, an own window at (100, 50), with panel under it and button under panel. childWindow,
 * a second own window, also sits under panel and holds inner. An own window starts a fresh
 * coordinate space, so absolute positions, windows, hit tests and redraw regions are measured from
 * the nearest own-window ancestor. Other tests cover child list rules, how links are cut when
 * parent or child dies, the selection truth table, visibility up the tree, and how the host screen
 * manager is found.
 */
#include "framework/GuiObject.h"

#include "framework/ScreenManager.h"
#include "framework/Signals.h"
#include "tests/framework/TestObjects.h"

#include <gtest/gtest.h>

#include <memory>

using Orv::GuiObject;
using Orv::Rect;
using test_objects::Log;
using test_objects::Probe;

namespace {

// app (own window at 100,50) > panel > button, and a child window under panel with its own child.
struct NestedWindows {
    Log log;
    Probe app{"app", &log, {100, 50, 400, 300}};
    Probe panel{"panel", &log, {10, 20, 200, 100}};
    Probe button{"button", &log, {5, 6, 30, 10}};
    Probe childWindow{"childWindow", &log, {40, 40, 100, 80}};
    Probe inner{"inner", &log, {7, 8, 10, 10}};

    NestedWindows()
    {
        app.SetHasOwnWindow(true);
        childWindow.SetHasOwnWindow(true);
        app.AddChild(&panel, false);
        panel.AddChild(&button, false);
        panel.AddChild(&childWindow, false);
        childWindow.AddChild(&inner, false);
    }
};

} // namespace

TEST(GuiObjectGeometry, NestedOwnWindowsStartTheirOwnCoordinateSpace)
{
    NestedWindows tree;
    struct Case {
        GuiObject* object;
        int absoluteX, absoluteY, right, bottom;
        GuiObject* window;
        Rect local, absolute;
    } cases[] = {
        {&tree.app, 0, 0, 399, 349, &tree.app, {0, 0, 400, 300}, {0, 0, 400, 300}},
        {&tree.panel, 10, 20, 209, 119, &tree.app, {10, 20, 200, 100}, {10, 20, 200, 100}},
        {&tree.button, 15, 26, 34, 15, &tree.app, {5, 6, 30, 10}, {15, 26, 30, 10}},
        // GetBottom takes no account of the own window; GetRight does.
        {&tree.childWindow, 0, 0, 99, 119, &tree.childWindow, {0, 0, 100, 80}, {0, 0, 100, 80}},
        {&tree.inner, 7, 8, 16, 17, &tree.childWindow, {7, 8, 10, 10}, {7, 8, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object->GetName());
        EXPECT_EQ(c.object->GetAbsoluteX(), c.absoluteX);
        EXPECT_EQ(c.object->GetAbsoluteY(), c.absoluteY);
        EXPECT_EQ(c.object->GetRight(), c.right);
        EXPECT_EQ(c.object->GetBottom(), c.bottom);
        EXPECT_EQ(c.object->GetWindow(), c.window);
        Rect rect;
        EXPECT_EQ(c.object->GetLocalRect(rect), c.local);
        EXPECT_EQ(c.object->GetAbsoluteRect(rect), c.absolute);
    }
}

TEST(GuiObjectGeometry, ContainsTakesPointsInTheOwningWindowsCoordinates)
{
    NestedWindows tree;
    struct Case {
        GuiObject* object;
        int x, y;
        bool inside;
    } cases[] = {
        {&tree.button, 15, 26, true},   {&tree.button, 44, 35, true},  {&tree.button, 45, 26, false},
        {&tree.button, 15, 36, false},  {&tree.button, 5, 6, false},   {&tree.inner, 7, 8, true},
        {&tree.inner, 17, 8, false},    {&tree.childWindow, 0, 0, true}, {&tree.childWindow, 40, 40, true},
        {&tree.childWindow, 100, 0, false}, {&tree.app, 399, 299, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object->GetName() + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(c.object->Contains(c.x, c.y), c.inside);
    }
}

TEST(GuiObjectGeometry, ToLocalSubtractsTheParentsOffsetsAndTheObjectsPosition)
{
    NestedWindows tree;
    Orv::Point point{20, 30};
    tree.button.ToLocal(point);
    // Point 20,30 minus panel's 10,20 and button's 5,6 gives 5,4.
    EXPECT_EQ(point.x, 5);
    EXPECT_EQ(point.y, 4);
    Orv::Point top{20, 30};
    tree.app.ToLocal(top);  // no parent: unchanged
    EXPECT_EQ(top.x, 20);
    EXPECT_EQ(top.y, 30);
}

TEST(GuiObjectGeometry, ExtentSpansTheDescendantsFromTheLeftmostChild)
{
    Log log;
    Probe parent("parent", &log, {100, 0, 50, 40});
    // An object with no children has a zero extent.
    EXPECT_EQ(parent.GetExtentWidth(), 0);
    EXPECT_EQ(parent.GetExtentHeight(), 0);
    Probe a("a", &log, {10, 5, 20, 10});
    Probe b("b", &log, {50, 2, 30, 10});
    Probe grandchild("grandchild", &log, {0, 0, 200, 100});
    parent.AddChild(&a, false);
    parent.AddChild(&b, false);
    b.AddChild(&grandchild, false);
    // Rights are not accumulated: the grandchild's 200 is in b's coordinates.
    EXPECT_EQ(parent.GetExtentWidth(), 200 - 10);
    // Height is the lowest bottom, the grandchild's 100, minus the topmost child y, b's 2.
    EXPECT_EQ(parent.GetExtentHeight(), 100 - 2);
    EXPECT_EQ(parent.GetMaxChildWidth(), 30);
    // Only direct children are measured, so the grandchild's 200x100 is ignored.
    EXPECT_EQ(parent.GetMaxChildHeight(), 10);
}

TEST(GuiObjectGeometry, ContentSizeIsTheFarthestEdgeInTheSubtreeWithOwnWindowsAtZero)
{
    NestedWindows tree;
    struct Case {
        GuiObject& object;
        int width;
        int height;
    };
    const Case cases[] = {
        {tree.app, 400, 300},         // its own window: its size, not 100 + 400
        {tree.panel, 210, 120},       // the child window's 40 + 100 counts as 100
        {tree.childWindow, 100, 80},
        {tree.button, 35, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object.GetName());
        EXPECT_EQ(c.object.GetContentWidth(), c.width);
        EXPECT_EQ(c.object.GetContentHeight(), c.height);
    }

    Log log;
    Probe parent("parent", &log, {100, 0, 50, 40});
    Probe child("child", &log, {50, 2, 30, 10});
    Probe grandchild("grandchild", &log, {0, 0, 200, 100});
    parent.AddChild(&child, false);
    child.AddChild(&grandchild, false);
    // Edges are not accumulated: the grandchild's 200 is in the child's coordinates.
    EXPECT_EQ(parent.GetContentWidth(), 200);
    // The parent's own 100 + 50 = 150 is beaten by the grandchild's 200, and its 0 + 40 by 100.
    EXPECT_EQ(parent.GetContentHeight(), 100);
}

TEST(GuiObjectGeometry, ResizeIsRefusedWhileTheSizeIsFixed)
{
    GuiObject fixed(0, 1);
    fixed.SetSize(10, 20);
    // Built as GuiObject(0, 1), the object starts with a fixed size. Resize refuses and keeps
    // 10x20, while SetSize still applies below.
    EXPECT_FALSE(fixed.Resize(30, 40));
    EXPECT_EQ(fixed.GetWidth(), 10);
    EXPECT_EQ(fixed.GetHeight(), 20);
    fixed.SetSize(30, 40);
    EXPECT_EQ(fixed.GetWidth(), 30);
    fixed.SetSizeFixed(0);
    // Once SetSizeFixed(0) is called, Resize succeeds.
    EXPECT_TRUE(fixed.Resize(50, 60));
    EXPECT_EQ(fixed.GetHeight(), 60);
}

TEST(GuiObjectTree, AddChildAndRemoveChild)
{
    Log log;
    Probe parent("parent", &log);
    Probe a("a", &log);
    Probe b("b", &log);
    EXPECT_FALSE(parent.RemoveChild(&a, false));  // no children at all

    parent.AddChild(&a, false);
    parent.AddChild(&b, false);
    parent.AddChild(&a, false);
    // Duplicates are kept. Adding a twice lists it twice.
    EXPECT_EQ(parent.GetChildren(), (std::vector<GuiObject*>{&a, &b, &a}));
    EXPECT_EQ(a.GetParent(), &parent);

    Probe stranger("stranger", &log);
    EXPECT_FALSE(parent.RemoveChild(&stranger, false));
    EXPECT_EQ(parent.GetChildren().size(), 3u);

    EXPECT_TRUE(parent.RemoveChild(&a, false));  // every occurrence
    EXPECT_EQ(parent.GetChildren(), (std::vector<GuiObject*>{&b}));
    // Removing every copy of a returns true.
    EXPECT_EQ(a.GetParent(), &parent);  // the parent pointer is left as it was

    parent.ClearChildren();
    EXPECT_TRUE(parent.GetChildren().empty());
    // ClearChildren also leaves each former child's parent pointer as it was.
    EXPECT_EQ(b.GetParent(), &parent);
}

TEST(GuiObjectTree, LayoutRunsOnlyWhenAsked)
{
    struct Counting : GuiObject {
        Counting() : GuiObject(0, 0) {}
        void Layout() override { ++layouts; }
        int layouts = 0;
    } parent;
    GuiObject a(0, 0);
    parent.AddChild(&a, false);
    EXPECT_EQ(parent.layouts, 0);
    parent.RemoveChild(&a, true);
    // Layout runs only when the flag is true and the child was actually removed or added.
    EXPECT_EQ(parent.layouts, 1);
    parent.AddChild(&a, true);
    EXPECT_EQ(parent.layouts, 2);
    GuiObject stranger(0, 0);
    parent.RemoveChild(&stranger, true);  // not found: no layout
    EXPECT_EQ(parent.layouts, 2);
}

TEST(GuiObjectTree, AnOwnWindowChildIsNotListedButItsTreeIsConnectedAndMadeReady)
{
    Log log;
    Probe parent("parent", &log);
    Probe childWindow("childWindow", &log);
    Probe inner("inner", &log);
    childWindow.SetHasOwnWindow(true);
    childWindow.AddChild(&inner, false);
    for (Probe* p : {&childWindow, &inner}) {
        Orv::ConnectSignal<Orv::Signal::ConnectXMLSlots>(p, &Probe::Record, p, nullptr);
        Orv::ConnectSignal<Orv::Signal::ObjectReady>(p, &Probe::Record, p, nullptr);
    }

    EXPECT_TRUE(parent.AddChild(&childWindow, false));

    // An own-window child is not put in the list, but its parent pointer is still set.
    EXPECT_TRUE(parent.GetChildren().empty());
    EXPECT_EQ(childWindow.GetParent(), &parent);
    // ConnectXMLSlots reaches the whole subtree before any ObjectReady, and in both passes the
    // child comes before its window.
    EXPECT_EQ(log, (Log{"inner slot Signal::ConnectXMLSlots for inner",
                        "childWindow slot Signal::ConnectXMLSlots for childWindow",
                        "inner slot Signal::ObjectReady for inner",
                        "childWindow slot Signal::ObjectReady for childWindow"}));
}

TEST(GuiObjectTree, AChildTakesTheParentsActiveState)
{
    Log log;
    Probe parent("parent", &log);
    Orv::Signal::WindowActivated activated(0);
    parent.OnWindowActivated(&activated, &parent);
    Probe child("child", &log);
    parent.AddChild(&child, false);
    // A parent that is already active makes each child active when it is added.
    EXPECT_TRUE(child.IsActive());
}

TEST(GuiObjectTree, AnObjectThatDiesLeavesItsParentsChildren)
{
    Log log;
    Probe parent("parent", &log);
    Probe kept("kept", &log);
    {
        Probe doomed("doomed", &log);
        parent.AddChild(&doomed, false);
        parent.AddChild(&kept, false);
        parent.AddChild(&doomed, false);
    }
    // Both copies of the dead object are dropped, and the other child stays.
    EXPECT_EQ(parent.GetChildren(), (std::vector<GuiObject*>{&kept}));
}

TEST(GuiObjectTree, AChildOutlivingItsParentDoesNotReachBackIntoIt)
{
    Log log;
    auto child = std::make_unique<Probe>("child", &log);
    {
        Probe parent("parent", &log);
        parent.AddChild(child.get(), false);
    }
    // The link is cut both ways: nothing is left for the child's destructor to write into.
    EXPECT_EQ(child->GetParent(), nullptr);
    child.reset();
}

TEST(GuiObjectTree, AChildOutlivingItsParentWalksNoFurtherThanItself)
{
    Log log;
    Probe child("child", &log, {5, 6, 10, 10});
    {
        Probe parent("parent", &log, {100, 100, 50, 50});
        parent.AddChild(&child, false);
        ASSERT_EQ(child.GetParent(), &parent);
    }
    EXPECT_EQ(child.GetParent(), nullptr);
    // With no parent left, the child is its own window, so positions and hit tests use its own
    // coordinates alone.
    EXPECT_EQ(child.GetWindow(), &child);
    EXPECT_EQ(child.GetAbsoluteX(), 5);
    EXPECT_TRUE(child.IsVisibleInTree());
    EXPECT_TRUE(child.Contains(5, 6));
}

TEST(GuiObjectState, IsSelectedTruthTable)
{
    struct Case {
        bool visible, selected, forceSelected, expected;
    } cases[] = {
        {false, false, false, false}, {false, false, true, true}, {false, true, false, false},
        {false, true, true, true},    {true, false, false, false}, {true, false, true, true},
        {true, true, false, true},    {true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "visible " << c.visible << " selected " << c.selected << " forced "
                                        << c.forceSelected);
        GuiObject object(0, 0);
        object.SetSize(10, 10);
        object.SetSelected(c.selected);
        object.SetVisible(c.visible);
        object.SetForceSelected(c.forceSelected);
        // An object counts as selected when forced, or when it is both visible and selected.
        EXPECT_EQ(object.IsSelected(), c.expected);
    }
}

TEST(GuiObjectState, VisibleInTreeAsksEveryAncestor)
{
    Log log;
    Probe top("top", &log);
    Probe middle("middle", &log);
    Probe leaf("leaf", &log);
    top.AddChild(&middle, false);
    middle.AddChild(&leaf, false);
    EXPECT_TRUE(leaf.IsVisibleInTree());
    top.SetVisible(false);
    EXPECT_FALSE(leaf.IsVisibleInTree());
    // One hidden ancestor hides the leaf in the tree, while the leaf's own flag stays true.
    EXPECT_TRUE(leaf.IsVisible());
}

TEST(GuiObjectHost, WithoutAScreenManagerTheHostIsNotReadyAndRedrawIsDropped)
{
    NestedWindows tree;
    EXPECT_THROW(tree.button.GetHostWnd(), Orv::ScreenManagerNotReady);
    // The host window object is the nearest own-window ancestor, even when no manager is set.
    EXPECT_EQ(tree.button.GetHostWindowObject(), &tree.app);
    tree.button.Redraw();  // nothing to do, nothing raised

    Probe loose("loose", &tree.log);
    // With no parent and no own window or manager, there is no host window object.
    EXPECT_EQ(loose.GetHostWindowObject(), nullptr);
}

TEST(GuiObjectHost, RedrawInvalidatesTheAbsoluteRectangleOfTheOwningWindowsManager)
{
    NestedWindows tree;
    Orv::ScreenManager appManager;
    Orv::ScreenManager childManager;
    tree.app.SetHostWnd(&appManager);
    tree.childWindow.SetHostWnd(&childManager);

    tree.button.Redraw();
    tree.inner.Redraw();
    Probe empty("empty", &tree.log, {1, 1, 0, 5});
    tree.panel.AddChild(&empty, false);
    empty.Redraw();  // nothing to paint

    EXPECT_EQ(appManager.GetDirtyRegion(), Region(RectI{15, 26, 30, 10}));
    // button's absolute rect goes to app's manager and inner's to childWindow's. The zero-width
    // object adds nothing to either region.
    EXPECT_EQ(childManager.GetDirtyRegion(), Region(RectI{7, 8, 10, 10}));
    EXPECT_EQ(tree.button.GetHostWnd(), &appManager);
}

TEST(GuiObjectHost, WithoutAnOwnWindowTheHostObjectIsTheManagersRoot)
{
    Log log;
    Probe root("root", &log);
    root.SetHasOwnWindow(true);
    Probe screen("screen", &log);
    Orv::ScreenManager manager;
    manager.SetRootObject(&root);
    screen.SetHostWnd(&manager);
    // An object with a manager but no own window reports the manager's root as its host window
    // object.
    EXPECT_EQ(screen.GetHostWindowObject(), &root);
}
