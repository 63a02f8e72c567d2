/*
 * Tests tab stops, keyboard navigation and selection for GuiObject. Grid builds an own-window
 * container that is always treated as selected, so navigation signals reach it. Each stop is added
 * as both a child and a tab stop at a grid coordinate. Navigation goes through SelectNextObject,
 * first dispatched through the tree and then delivered to connected slots. The tests check
 * FindTabStop's lookup rules, how StepTabCoord moves, GrabSelection's select and deselect passes,
 * Select and Deselect results, and FindSelectedChild.
 */
#include "framework/GuiObject.h"

#include "framework/Signals.h"
#include "tests/framework/TestObjects.h"

#include <gtest/gtest.h>

#include <memory>

using Orv::ConnectSignal;
using Orv::GuiObject;
using namespace Orv::Signal;
using test_objects::Log;
using test_objects::Probe;

namespace {

// A container window with leaf tab stops laid out on a grid; each stop is 10x10 at (20*tabX, 20*tabY).
struct Grid {
    Log log;
    Probe window{"window", &log, {0, 0, 200, 200}, 1};
    std::vector<std::unique_ptr<Probe>> stops;

    Grid()
    {
        window.SetHasOwnWindow(true);
        window.SetForceSelected(true);  // so that navigation signals reach the container
    }

    Probe* Add(const std::string& name, int tabX, int tabY, bool visible = true)
    {
        stops.push_back(std::make_unique<Probe>(name, &log, Orv::Rect{20 * tabX, 20 * tabY, 10, 10}));
        Probe* stop = stops.back().get();
        // Visibility is set before the stop is registered. A hidden stop must not take the first
        // selection when it is added.
        stop->SetVisible(visible);
        window.AddChild(stop, false);
        window.AddTabStop(stop, tabX, tabY);
        return stop;
    }

    // Names are joined with commas in the order they were added. Null entries are skipped because
    // one test destroys a stop.
    std::string Selected()
    {
        std::string names;
        for (auto& stop : stops)
            if (stop && stop->IsSelected())
                names += (names.empty() ? "" : ",") + stop->GetName();
        return names;
    }
};

} // namespace

TEST(TabStops, OnlyTheFirstStopTakesTheSelection)
{
    Grid grid;
    grid.Add("a", 0, 0);
    grid.Add("b", 1, 0);
    grid.Add("c", 2, 0);
    // Only the first stop added takes the selection, and later stops are left unselected.
    EXPECT_EQ(grid.Selected(), "a");
}

TEST(TabStops, AHiddenStopDoesNotTakeTheSelection)
{
    Grid grid;
    grid.Add("hidden", 0, 0, false);
    grid.Add("shown", 1, 0);
    EXPECT_EQ(grid.Selected(), "shown");
}

TEST(TabStops, FindTabStop)
{
    Grid grid;
    Probe* a = grid.Add("a", 1, 1);
    Probe* b = grid.Add("b", 5, 2);
    Probe* c = grid.Add("c", 0, 2);
    Probe* hidden = grid.Add("hidden", 3, 4, false);
    Probe* d = grid.Add("d", 4, 4);
    struct Case {
        const char* name;
        int x, y;
        GuiObject* exclude;
        GuiObject* expected;
    } cases[] = {
        {"exact", 5, 2, nullptr, b},
        {"exact but hidden: the row decides", 3, 4, nullptr, d},
        {"same x", 1, 3, nullptr, a},
        {"same x, excluded", 1, 3, a, nullptr},
        {"same row, first in order", 2, 2, nullptr, b},
        {"same row, the first excluded", 2, 2, b, c},
        {"outside the bounds", 6, 2, nullptr, nullptr},
        {"above the bounds", 1, 0, nullptr, nullptr},
        {"nothing in line", 2, 3, nullptr, nullptr},
    };
    (void)hidden;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(grid.window.FindTabStop(c.x, c.y, c.exclude), c.expected);
    }
    Probe empty("empty", &grid.log);
    // An object with no tab stops finds nothing.
    EXPECT_EQ(empty.FindTabStop(0, 0, nullptr), nullptr);
}

TEST(TabStops, StepTabCoordStopsAtZero)
{
    struct Case {
        int x, y, direction, expectedX, expectedY;
    } cases[] = {
        {0, 2, 0, 0, 2}, {3, 2, 0, 2, 2}, {3, 2, 1, 4, 2}, {3, 0, 2, 3, 0},
        {3, 2, 2, 3, 1}, {3, 2, 3, 3, 3}, {3, 2, 7, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " direction " << c.direction);
        const Orv::Point p = GuiObject::StepTabCoord(c.x, c.y, c.direction);
        EXPECT_EQ(p.x, c.expectedX);
        EXPECT_EQ(p.y, c.expectedY);
    }
}

TEST(KeyboardNavigation, ArrowsMoveTheSelectionOverTheTabStops)
{
    Grid grid;
    grid.Add("a", 0, 0);
    grid.Add("b", 1, 0);
    grid.Add("c", 1, 1);
    grid.Add("hidden", 2, 0, false);
    struct Step {
        int direction;
        const char* selected;
    } steps[] = {
        {SelectNextObject::Right, "b"},
        {SelectNextObject::Right, "a"},  // (2,0) is hidden: the first stop of the row
        {SelectNextObject::Down, "c"},   // (0,1) is empty: the row, a itself excluded
        {SelectNextObject::Left, "a"},   // (0,1) again: the column
        {SelectNextObject::Up, "a"},     // stays at (0,0)
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "direction " << step.direction);
        SelectNextObject next(step.direction);
        // Sent through the tree and then delivered to connected slots. Afterwards handled names
        // the stop that took the selection.
        grid.window.DispatchSignal(next, true);
        grid.window.DeliverToConnected(next, nullptr);
        EXPECT_EQ(grid.Selected(), step.selected);
        ASSERT_NE(next.handled, nullptr);
        EXPECT_EQ(next.handled->GetName(), step.selected);
    }
}

TEST(KeyboardNavigation, AHandledSignalChangesNothing)
{
    Grid grid;
    grid.Add("a", 0, 0);
    grid.Add("b", 1, 0);
    SelectNextObject next(SelectNextObject::Right);
    GuiObject elsewhere(0, 0);
    next.handled = &elsewhere;
    // next.handled is already set, so the container leaves the selection alone and keeps the
    // earlier handler.
    grid.window.OnSelectNextObject(&next, &grid.window);
    EXPECT_EQ(grid.Selected(), "a");
    EXPECT_EQ(next.handled, &elsewhere);
    next.ClearTargets();
    // ClearTargets resets handled, so the signal can be sent again.
    EXPECT_EQ(next.handled, nullptr);
}

TEST(KeyboardNavigation, WithNothingSelectedTheFirstStopThatCanStepMoves)
{
    Grid grid;
    grid.Add("a", 0, 0);
    grid.Add("b", 1, 0);
    grid.window.ClearSelectionTree();
    SelectNextObject next(SelectNextObject::Right);
    grid.window.OnSelectNextObject(&next, &grid.window);
    // With nothing selected, a is the first stop able to step, so Right moves the selection from a
    // to b.
    EXPECT_EQ(grid.Selected(), "b");
}

TEST(KeyboardNavigation, ADestroyedStopIsNoLongerAStop)
{
    Grid grid;
    grid.Add("a", 0, 0);
    grid.Add("b", 1, 0);
    grid.stops.back().reset();
    // The destroyed stop has dropped out of the container's tab-stop list.
    ASSERT_EQ(grid.window.GetTabStops().size(), 1u);
    EXPECT_EQ(grid.window.GetTabStops().front().object, grid.stops.front().get());
    SelectNextObject next(SelectNextObject::Right);
    grid.window.OnSelectNextObject(&next, &grid.window);
    // No stop is left at (1,0) and nothing lies in that column or row, so a keeps the selection.
    EXPECT_EQ(grid.Selected(), "a");
}

TEST(Selection, GrabSelectionRunsEachPassesHandlersOnce)
{
    Grid grid;
    Probe* a = grid.Add("a", 0, 0);
    Probe* b = grid.Add("b", 1, 0);
    struct Watcher : Probe {
        using Probe::Probe;
        void Watch(Orv::Signal::Base* s, GuiObject* o)
        {
            // The cast is valid because Watch is connected only for SelectObject.
            auto* select = static_cast<SelectObject*>(s);
            Record(s, o);
            passes.push_back(select->select);
        }
        std::vector<bool> passes;
    } watcher("watcher", &grid.log, {0, 0, 200, 200}, 1);
    grid.window.AddChild(&watcher, false);
    ConnectSignal<SelectObject>(&watcher, &Watcher::Watch, &watcher, nullptr);
    ConnectSignal<ObjectSelected>(b, &Probe::Record, b, nullptr);
    ConnectSignal<ObjectDeselected>(a, &Probe::Record, a, nullptr);
    // Cleared so that only the grab's own signals are counted.
    grid.log.clear();

    b->GrabSelection();

    // GrabSelection sends SelectObject twice, first with select true and then false. The watcher
    // sees both passes.
    EXPECT_EQ(watcher.passes, (std::vector<bool>{true, false}));
    EXPECT_EQ(grid.Selected(), "b");
    int selected = 0;
    int deselected = 0;
    for (const std::string& line : grid.log) {
        selected += line == "b slot ObjectSelected for b";
        deselected += line == "a slot ObjectDeselected for a";
    }
    EXPECT_EQ(selected, 1);
    // b is told it is selected once and a is told it is deselected once, even though the signal
    // made two passes.
    EXPECT_EQ(deselected, 1);
}

TEST(Selection, AHiddenSelectedObjectKeepsItsSelection)
{
    Grid grid;
    Probe* a = grid.Add("a", 0, 0);
    Probe* b = grid.Add("b", 1, 0);
    a->SetVisible(false);
    b->GrabSelection();
    a->SetVisible(true);
    // While hidden, a did not count as selected. b's grab did not clear a, so both show as
    // selected once a is visible again.
    EXPECT_EQ(grid.Selected(), "a,b");
}

TEST(Selection, SelectRefusesHiddenNotSelectableAndSelectedObjects)
{
    Log log;
    Probe plain("plain", &log, {0, 0, 5, 5});
    Probe unselectable("unselectable", &log, {0, 0, 5, 5}, 1);
    Probe hidden("hidden", &log, {0, 0, 5, 5});
    hidden.SetVisible(false);
    SelectObject signal(0, 0, nullptr);
    EXPECT_TRUE(plain.Select(&signal));
    EXPECT_FALSE(plain.Select(&signal));
    EXPECT_FALSE(unselectable.Select(&signal));
    EXPECT_FALSE(hidden.Select(&signal));
    // Select succeeds once, then refuses an object that is already selected, one that cannot be
    // selected, and one that is hidden. Only the success adds an id to the signal.
    EXPECT_EQ(signal.selectedIds, (std::list<int>{plain.GetId()}));
    EXPECT_TRUE(plain.Deselect());
    // Deselect succeeds only while the object is selected.
    EXPECT_FALSE(plain.Deselect());
}

TEST(KeyboardNavigation, AStopThatRefusesTheDirectionStaysSelected)
{
    struct Refusing : Probe {
        using Probe::Probe;
        bool AcceptsNavigationKey(int direction) override { return direction != SelectNextObject::Right; }
    };
    Log log;
    Probe window("window", &log, {0, 0, 200, 200}, 1);
    window.SetHasOwnWindow(true);
    Refusing a("a", &log, {0, 0, 10, 10});
    Probe b("b", &log, {20, 0, 10, 10});
    window.AddChild(&a, false);
    window.AddChild(&b, false);
    window.AddTabStop(&a, 0, 0);
    window.AddTabStop(&b, 1, 0);
    SelectNextObject right(SelectNextObject::Right);
    window.OnSelectNextObject(&right, &window);
    // a is the first stop, so it already holds the selection. It refuses Right, so the selection
    // does not move to b.
    EXPECT_TRUE(a.IsSelected());
    SelectNextObject down(SelectNextObject::Down);
    window.OnSelectNextObject(&down, &window);  // (0,1): outside the stops
    EXPECT_TRUE(a.IsSelected());
}

TEST(Selection, FindSelectedChildGivesTheFirstSelectedChildAndItsPlace)
{
    Grid grid;
    grid.Add("a", 0, 0);
    Probe* b = grid.Add("b", 1, 0);
    std::vector<GuiObject*>::iterator position;
    ASSERT_TRUE(grid.window.FindSelectedChild(position));
    // At first, a is the selected child, and it comes first in the child list.
    EXPECT_TRUE(grid.window.IsFirstChild(position));
    b->GrabSelection();
    ASSERT_TRUE(grid.window.FindSelectedChild(position));
    EXPECT_EQ(*position, b);
    EXPECT_FALSE(grid.window.IsFirstChild(position));
    grid.window.ClearSelectionTree();
    EXPECT_FALSE(grid.window.FindSelectedChild(position));
    // When no child is selected the call returns false and leaves position at the end of the
    // children.
    EXPECT_EQ(position, grid.window.GetChildren().end());
}
