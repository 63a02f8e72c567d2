/*
 * Tests the list box. It covers how items stack and set the box's height, which item the overlay
 * marks, how keyboard navigation moves the selection, what Clear empties and keeps alive, and that
 * children from the box's own document are not items. ListScene loads Lists.xml, finds "List", and
 * fills it with blank items of given heights, repainting the whole scene so pixels can be read
 * back. Navigate sends one SelectNextObject signal straight to the list and returns whichever
 * object the signal reports as having handled it.
 */
#include "framework/widgets/NewListBox.h"

#include "framework/Signals.h"
#include "framework/xml/XMLLoadSave.h"
#include "tests/widgets/WidgetFixture.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

using Orv::GuiObject;
using Orv::NewListBox;
using Orv::Signal::SelectNextObject;

// Read-back pixels equal to this value are taken as the overlay showing through a blank item.
constexpr std::uint32_t kOverlayRed = 0xFFFF0000;

// A selectable item that draws nothing, so that the overlay behind it shows.
boost::shared_ptr<GuiObject> MakeItem(const std::string& name, int width, int height)
{
    auto item = boost::make_shared<GuiObject>(0, 0);
    item->SetName(name);
    item->Resize(width, height);
    return item;
}

struct ListScene : widget_fixture::Scene {
    ListScene() : Scene("Lists.xml"), list(Find<NewListBox>("List")) {}

    // Items of the given heights, 100 wide, named "0", "1", ...
    void Fill(const std::vector<int>& heights)
    {
        for (std::size_t i = 0; i < heights.size(); ++i)
            list->AddItem(MakeItem(std::to_string(i), 100, heights[i]), false);
        // Everything is invalidated so the following Draw repaints the whole scene, not only
        // changed parts.
        manager.InvalidateAll();
        Draw();
    }
    // Down or Up as the keyboard sends it; the object that took the selection, or null.
    GuiObject* Navigate(int direction)
    {
        SelectNextObject next(direction);
        list->OnSelectNextObject(&next, list);
        // The list leaves this null when it does not take the signal, so another object may still
        // handle it.
        return next.handled;
    }

    NewListBox* list;
};

TEST(NewListBox, ItemsStackFromTheTopAndTheBoxIsAsHighAsTheirSum)
{
    ListScene scene;
    scene.Fill({10, 12, 14});
    // Each top is the sum of the heights above it: 0, 10, 10 + 12 = 22; the box is 10 + 12 + 14 =
    // 36 high.
    const int expectedY[] = {0, 10, 22};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scene.list->GetItem(i)->GetY(), expectedY[i]);
        EXPECT_EQ(scene.list->GetItem(i)->GetWidth(), 100);
    }
    EXPECT_EQ(scene.list->GetHeight(), 36);
    EXPECT_EQ(scene.list->GetItem(3), nullptr);
    EXPECT_EQ(scene.list->GetItem(-1), nullptr);

    // Removing the middle one closes the gap.
    scene.list->RemoveItem(1);
    EXPECT_EQ(scene.list->GetItem(1)->GetName(), "2");
    // Item "2" moves up to y 10, and the height drops to 10 + 14 = 24.
    EXPECT_EQ(scene.list->GetItem(1)->GetY(), 10);
    EXPECT_EQ(scene.list->GetHeight(), 24);
    // An index past the end removes nothing; the count stays 2.
    scene.list->RemoveItem(5);
    EXPECT_EQ(scene.list->GetItemCount(), 2);
}

TEST(NewListBox, AClickMakesAnItemActiveAndTheOverlayFollowsOnlyClicks)
{
    ListScene scene;
    scene.Fill({20, 20, 20});
    // The list sits at (10, 10) of the screen; item i covers y 10 + 20 i to 29 + 20 i.
    struct Step {
        const char* what;
        bool click;
        int y;
        int activeIndex;
    } steps[] = {
        {"click on item 1", true, 35, 1},
        {"pointer over item 2", false, 55, 1},
        {"click on item 0", true, 15, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.click)
            scene.Click(50, step.y);
        else
            scene.Hover(50, step.y);
        scene.manager.InvalidateAll();
        scene.Draw();
        EXPECT_EQ(scene.list->GetActiveIndex(), step.activeIndex);
        for (int i = 0; i < 3; ++i) {
            const int top = 10 + 20 * i;
            // Opposite corners just inside the item (the box spans x 10 to 109) must be
            // overlay-coloured only for the active item.
            EXPECT_EQ(scene.Pixel(12, top) == kOverlayRed, i == step.activeIndex) << "item " << i;
            EXPECT_EQ(scene.Pixel(108, top + 19) == kOverlayRed, i == step.activeIndex) << "item " << i;
        }
        EXPECT_NE(scene.Pixel(110, 10 + 20 * step.activeIndex), kOverlayRed);  // the box's right edge
    }
    EXPECT_TRUE(scene.list->SetActiveItem(2));
    EXPECT_EQ(scene.list->GetActiveIndex(), 2);
    // Index 3 is past the end: the call fails and the active item stays 2.
    EXPECT_FALSE(scene.list->SetActiveItem(3));
    EXPECT_EQ(scene.list->GetActiveIndex(), 2);
}

TEST(NewListBox, UpAndDownMoveTheSelectionAndStopAtTheEnds)
{
    ListScene scene;
    scene.Fill({20, 20, 20});
    ASSERT_TRUE(scene.list->SelectItem(1));
    struct Step {
        int direction;
        int selected;
        bool handled;
    } steps[] = {
        {SelectNextObject::Down, 2, true}, {SelectNextObject::Down, 2, false}, {SelectNextObject::Up, 1, true},
        {SelectNextObject::Up, 0, true},   {SelectNextObject::Up, 0, false},   {SelectNextObject::Left, 0, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "direction " << step.direction << " to " << step.selected);
        GuiObject* handled = scene.Navigate(step.direction);
        EXPECT_EQ(scene.list->GetFirstSelectedIndex(), step.selected);
        EXPECT_EQ(scene.list->GetSelectedItem(), scene.list->GetItem(step.selected));
        EXPECT_EQ(handled, step.handled ? scene.list->GetItem(step.selected) : nullptr);
    }
    // A signal another object has handled is left alone.
    SelectNextObject taken(SelectNextObject::Down);
    // Marking the signal as handled beforehand makes the list ignore it, so the selection stays at
    // 0.
    taken.handled = scene.list;
    scene.list->OnSelectNextObject(&taken, scene.list);
    EXPECT_EQ(scene.list->GetFirstSelectedIndex(), 0);
}

TEST(NewListBox, WithNothingSelectedAKeySelectsTheRememberedItemOrTheFirst)
{
    ListScene scene;
    scene.Fill({20, 20, 20});
    // With nothing selected, Down selects item 0 but the signal is not reported as handled.
    EXPECT_EQ(scene.Navigate(SelectNextObject::Down), nullptr);
    EXPECT_EQ(scene.list->GetFirstSelectedIndex(), 0);

    scene.list->SelectItem(2);
    // Clearing the item's selection leaves the list's remembered index at 2, which the next key
    // returns to.
    scene.list->GetItem(2)->ClearSelectionTree();
    ASSERT_EQ(scene.list->GetFirstSelectedIndex(), -1);
    scene.Navigate(SelectNextObject::Down);
    EXPECT_EQ(scene.list->GetFirstSelectedIndex(), 2);
}

TEST(NewListBox, ClearEmptiesTheListAndKeepsOnlyTheLastClearedItemsAlive)
{
    ListScene scene;
    auto first = MakeItem("first", 100, 20);
    boost::weak_ptr<GuiObject> watched = first;
    scene.list->AddItem(first, false);
    // After this reset the list holds the only reference to "first".
    first.reset();
    scene.Fill({20});
    // (50, 15) lies in item 0, "first", which becomes active.
    scene.Click(50, 15);
    scene.list->SelectItem(1);
    ASSERT_EQ(scene.list->GetActiveIndex(), 0);

    scene.list->Clear();
    EXPECT_EQ(scene.list->GetActiveIndex(), -1);
    EXPECT_EQ(scene.list->GetFirstSelectedIndex(), -1);
    EXPECT_EQ(scene.list->GetSelectedItem(), nullptr);
    EXPECT_EQ(scene.list->GetItemCount(), 0);
    EXPECT_EQ(scene.list->GetHeight(), 0);
    EXPECT_TRUE(scene.list->GetChildren().empty());
    // The first Clear keeps its removed items alive, so the item survives while its own click
    // handler might still run.
    EXPECT_FALSE(watched.expired());  // a handler of its own click may still be running

    scene.Fill({10});
    // New items start again at the top after a clear.
    EXPECT_EQ(scene.list->GetItem(0)->GetY(), 0);
    scene.list->Clear();
    // The second Clear releases the items held from the first, so only the latest batch is kept.
    EXPECT_TRUE(watched.expired());  // the list does not grow for ever
}

TEST(NewListBox, ChildrenOfItsOwnDocumentAreNotItems)
{
    ListScene scene;
    auto* decorated = scene.Find<NewListBox>("Decorated");
    // The one existing child comes from the box's document; items are indexed and laid out apart
    // from it.
    ASSERT_EQ(decorated->GetChildren().size(), 1u);
    auto item = MakeItem("only", 60, 20);
    decorated->AddItem(item, false);
    EXPECT_EQ(decorated->GetItem(0), item.get());
    EXPECT_EQ(decorated->GetItem(1), nullptr);
    EXPECT_EQ(item->GetY(), 0);
    EXPECT_TRUE(decorated->SelectItem(0));
    EXPECT_EQ(decorated->GetFirstSelectedIndex(), 0);
    EXPECT_TRUE(decorated->SetActiveItem(0));
    EXPECT_EQ(decorated->GetActiveIndex(), 0);
    decorated->Clear();
    EXPECT_EQ(decorated->GetChildren().size(), 1u);  // the badge stays
}

TEST(NewListBox, AListWithoutItsOverlayColourIsAnXmlError)
{
    widget_fixture::RegisterTestTypes();
    TiXmlElement element("Orv::NewListBox");
    // A bare element with no attributes lacks the overlay colour, so construction throws.
    EXPECT_THROW(NewListBox box(&element), XMLLoadSave::XMLLoadSaveException);
}

} // namespace
