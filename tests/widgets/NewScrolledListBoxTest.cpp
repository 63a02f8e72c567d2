/*
 * Tests the scrolled list box. It covers wheel scrolling under the pointer, scrolling a selected
 * item into view, arrow keys mapped to SelectNextObject signals, timed auto-scroll, scroll range
 * updates after removals, objects of the box's own document, and forwarding of ObjectSelected.
 * ListScene fills the box with 20-pixel items and draws once. Offset reads the view's vertical
 * scroll; Tick() reads the bar's position; Tick(ms) advances the fake clock and fires the
 * manager's timer, so auto-scroll runs without real time.
 */
#include "framework/widgets/NewScrolledListBox.h"

#include "framework/Signals.h"
#include "framework/xml/XMLLoadSave.h"
#include "tests/widgets/WidgetFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using Orv::GuiObject;
using Orv::NewScrolledListBox;
using Orv::Signal::SelectNextObject;

// Key codes given to KeyPress below; the test binds them to Down and Up itself.
constexpr std::uint32_t kDownKey = 0x80000028;
constexpr std::uint32_t kUpKey = 0x80000026;
// One wheel notch, one bar tick and one item are each this many pixels.
constexpr int kItemHeight = 20;
// One notch; a negative delta scrolls down, raising the offset by one item.
constexpr int kWheelTowardsUser = -120;

// The box of tests/fixtures/widgets/ScrolledLists.xml: 100 x 100 at (10, 0) from the framework's
// default document, a vertical bar 14 wide; its view shows five items of 20.
struct ListScene : widget_fixture::Scene {
    explicit ListScene(int items) : Scene("ScrolledLists.xml"), box(Find<NewScrolledListBox>("List"))
    {
        for (int i = 0; i < items; ++i) {
            auto item = boost::make_shared<GuiObject>(0, 0);
            item->SetName(std::to_string(i));
            // 86 is the box's 100 less the 14-pixel bar beside the view.
            item->Resize(86, kItemHeight);
            box->AddItem(item, false);
        }
        manager.InvalidateAll();
        Draw();
    }
    int Offset() { return box->GetView().GetScrollOffsetY(); }
    int Tick() { return box->GetBarY()->GetTrack().GetTick(); }
    void Tick(std::int64_t advanceMs)
    {
        clock.Advance(advanceMs);
        manager.OnTimer();
    }

    NewScrolledListBox* box;
};

TEST(NewScrolledListBox, AWheelNotchScrollsOneItemWhereThePointerIs)
{
    ListScene scene(20);
    // With the host window at (300, 200), the box covers screen x 310 to 409 and y 200 to 299.
    scene.host.origin = {300, 200};
    struct Step {
        const char* what;
        int screenX, screenY, delta;
        int offset, tick;
    } steps[] = {
        {"towards the user over the box", 350, 240, kWheelTowardsUser, 20, 1},
        {"again", 350, 240, kWheelTowardsUser, 40, 2},
        {"away from the user", 350, 240, 120, 20, 1},
        {"at the box's window point taken as a screen point", 50, 40, kWheelTowardsUser, 20, 1},
        {"beside the box", 450, 240, kWheelTowardsUser, 20, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        scene.manager.OnMouseWheel(step.screenX, step.screenY, step.delta);
        EXPECT_EQ(scene.Offset(), step.offset);
        EXPECT_EQ(scene.Tick(), step.tick);
    }
}

TEST(NewScrolledListBox, SelectingAnItemOutOfViewScrollsItIn)
{
    ListScene scene(20);
    struct Case {
        int index;
        int offset;
    } cases[] = {{9, 100}, {2, 40}, {19, 300}, {0, 0}, {4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_TRUE(scene.box->SelectItem(c.index));
        EXPECT_EQ(scene.Offset(), c.offset);
        EXPECT_EQ(scene.box->GetFirstSelectedIndex(), c.index);
    }
    EXPECT_FALSE(scene.box->SelectItem(20));
    EXPECT_TRUE(scene.box->SetActiveItem(12));
    EXPECT_EQ(scene.box->GetActiveIndex(), 12);
    // Item 12 spans 240 to 259, so the view scrolls to 260 - 100 = 160.
    EXPECT_EQ(scene.Offset(), 160);
}

TEST(NewScrolledListBox, TheArrowKeysMoveTheSelectionAndTheViewFollows)
{
    ListScene scene(8);
    scene.manager.ConnectKeyToSignal(Orv::Signal::KeyPress(kDownKey),
                                     boost::make_shared<SelectNextObject>(SelectNextObject::Down));
    scene.manager.ConnectKeyToSignal(Orv::Signal::KeyPress(kUpKey),
                                     boost::make_shared<SelectNextObject>(SelectNextObject::Up));
    scene.box->SelectItem(3);
    struct Step {
        std::uint32_t key;
        int selected;
        int offset;
    } steps[] = {{kDownKey, 4, 0}, {kDownKey, 5, 20}, {kDownKey, 6, 40}, {kDownKey, 7, 60}, {kDownKey, 7, 60},
                 {kUpKey, 6, 60},  {kUpKey, 5, 60},   {kUpKey, 4, 60},   {kUpKey, 3, 60},   {kUpKey, 2, 40}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "to " << step.selected);
        scene.Key(step.key);
        EXPECT_EQ(scene.box->GetFirstSelectedIndex(), step.selected);
        EXPECT_EQ(scene.Offset(), step.offset);
    }
}

TEST(NewScrolledListBox, AutoScrollMovesTheViewAndThenTheSelection)
{
    struct Case {
        const char* what;
        int selectedBefore;  // -1: none
        int offsetBefore;
        int amount;
        int offsetAfter;
        int selectedAfter;
    } cases[] = {
        {"three down", 0, 0, 3, 60, 3},
        {"two up", 7, 100, -2, 60, 5},
        {"nothing", 2, 40, 0, 40, 2},
        {"down with nothing selected", -1, 0, 2, 40, 2},
        {"past the last item", 18, 300, 5, 300, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListScene scene(20);
        if (c.selectedBefore >= 0)
            scene.box->SelectItem(c.selectedBefore);
        // Set after selecting because SelectItem itself scrolls; this fixes the starting offset.
        scene.box->GetView().SetScrollOffset(0, c.offsetBefore);
        scene.box->StartAutoScroll(c.amount, 100);
        EXPECT_EQ(scene.box->IsAutoScrolling(), c.amount != 0);
        int periods = 0;
        // A bounded number of ticks: the scroll must have ended long before.
        for (; periods < 50 && scene.box->IsAutoScrolling(); ++periods) {
            const int offset = scene.Offset();
            scene.Tick(100);
            // One step happens only after strictly more than the 100 ms period, so 100 ms alone
            // changes nothing.
            EXPECT_EQ(scene.Offset(), offset) << "only after more than the period";
            scene.Tick(1);
        }
        EXPECT_FALSE(scene.box->IsAutoScrolling());
        EXPECT_EQ(periods, std::abs(c.amount));
        EXPECT_EQ(scene.Offset(), c.offsetAfter);
        EXPECT_EQ(scene.box->GetFirstSelectedIndex(), c.selectedAfter);
    }
}

TEST(NewScrolledListBox, RemovingAndClearingItemsChangeTheScrollRangeAtTheNextDraw)
{
    ListScene scene(20);
    auto& track = scene.box->GetBarY()->GetTrack();
    // 20 items are 400 pixels, 100 of them in view: 300 hidden at 20 per tick gives 15, and the
    // bar is 100/400 of the track.
    EXPECT_EQ(track.GetTickCount(), 15);  // 300 hidden pixels, 20 a step
    EXPECT_FLOAT_EQ(track.GetBarSizeFraction(), 100.0f / 400.0f);
    for (int i = 0; i < 10; ++i)
        scene.box->RemoveItem(0);
    // The range is recomputed only when drawing, so it still reads 15 until Draw.
    EXPECT_EQ(track.GetTickCount(), 15);
    scene.Draw();
    // 10 items leave 200 - 100 = 100 hidden pixels, which is 5 ticks.
    EXPECT_EQ(track.GetTickCount(), 5);
    EXPECT_EQ(scene.box->GetList().GetItem(0)->GetName(), "10");
    EXPECT_EQ(scene.box->GetList().GetItem(0)->GetY(), 0);

    scene.box->SelectItem(9);
    // Item 9 now spans 180 to 199, so it is scrolled into view at 100.
    ASSERT_EQ(scene.Offset(), 100);
    scene.box->Clear();
    scene.Draw();
    EXPECT_EQ(scene.Offset(), 0);
    EXPECT_EQ(track.GetTickCount(), 0);
    EXPECT_EQ(scene.box->GetFirstSelectedIndex(), -1);
    EXPECT_FLOAT_EQ(track.GetBarSizeFraction(), 1.0f);
}

TEST(NewScrolledListBox, ObjectsOfItsOwnDocumentAreCreatedOnce)
{
    ListScene scene(0);
    auto* decorated = scene.Find<NewScrolledListBox>("Decorated");
    int badges = 0;
    std::function<void(GuiObject*)> count = [&](GuiObject* object) {
        badges += object->GetName() == "Badge" ? 1 : 0;
        for (GuiObject* child : object->GetChildren())
            count(child);
    };
    count(decorated);
    // Exactly one badge in the whole tree, and none in the inner list, means document objects are
    // not duplicated.
    EXPECT_EQ(badges, 1);
    EXPECT_TRUE(decorated->GetList().GetChildren().empty());
}

TEST(NewScrolledListBox, ASelectedItemIsAnnouncedByTheBox)
{
    ListScene scene(3);
    struct Listener : GuiObject {
        Listener(GuiObject& box) : GuiObject(0, 0)
        {
            Orv::ConnectSignal<Orv::Signal::ObjectSelected>(&box, &Listener::Heard, this, nullptr);
        }
        void Heard(Orv::Signal::Base*, GuiObject* target) { targets.push_back(target); }
        std::vector<GuiObject*> targets;
    } listener(*scene.box);
    // Window point (50, 30) lies in item 1, at y 20 to 39 of the box.
    scene.Hover(50, 30);  // item 1
    GuiObject* item = scene.box->GetList().GetItem(1);
    // The box must announce the selected item exactly once.
    EXPECT_EQ(std::count(listener.targets.begin(), listener.targets.end(), item), 1);
}

TEST(NewScrolledListBox, TheListTypesHaveTheirOwnDefaultDocumentsAndTheDialogItsWindow)
{
    widget_fixture::RegisterTestTypes();
    DllDocMapInstance().SetLibraryRoot(TUNER_DATA_DIR "/lib/ORV/XML");
    XMLLoadSave loader;
    // The add-object dialog's default is the document of the window that the builder runs.
    EXPECT_EQ(DllDocMapInstance().GetDefaultXML("Orv::AddObjectDialog"), "$ORV/AddObjectWindow/AddObjectDialog.xml");
    TiXmlElement* window = loader.LoadXMLFile(DllDocMapInstance().GetDefaultXML("Orv::AddObjectDialog"), nullptr, false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ValueStr(), "Orv::TitleWindow");
    for (const char* type : {"Orv::NewListBox", "Orv::NewScrolledListBox"}) {
        SCOPED_TRACE(type);
        const std::string name = DllDocMapInstance().GetDefaultXML(type);
        ASSERT_FALSE(name.empty());
        TiXmlElement* root = loader.LoadXMLFile(name, nullptr, false);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->ValueStr(), type);
        // Each default document must also be buildable by the factory, not merely loadable.
        const boost::shared_ptr<GuiObject> made = DllGlobalObjectFactoryInstance().CreateObjectFromElement(root);
        EXPECT_NE(made, nullptr);
    }
}

} // namespace
