/*
 * Tests how XmlObjectHolder, reached through GridLayout, builds child objects, screens and
 * key-frame animations from XML files that the layout fixture loads. The fixture's journal records
 * what its recorder objects do, and JournalWithoutLayouts drops their layout passes so tests can
 * count fired signals and destructions. A FakeClock sets animation time: a test advances it, then
 * Tick broadcasts a Timer signal and the layout steps the frames that are now due. DialogAnswer
 * swaps the add-object dialog runner for its lifetime and puts the previous one back on
 * destruction, so each answer is scoped to the calls made within it.
 */
#include "framework/XmlObjectHolder.h"

#include "framework/GridLayout.h"
#include "framework/ScreenManager.h"
#include "framework/Signals.h"
#include "tests/framework/LayoutFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LogCapture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using layout_fixture::Journal;
using Orv::GridLayout;
using Orv::GridVal;
using Orv::GuiObject;
using Orv::Rect;

namespace {

using XmlObjectHolderTest = layout_fixture::LayoutFixtureTest;

Rect RectOf(GuiObject* object)
{
    Rect rect;
    return object->GetRect(rect);
}

bool Logged(const LogCapture& log, const std::string& text)
{
    const auto& messages = log.Messages();
    // Matches a substring anywhere in any captured message, so callers can give just the
    // distinctive part of a log line.
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& m) { return m.find(text) != std::string::npos; });
}

// The journal without the recorders' layout passes.
std::vector<std::string> JournalWithoutLayouts()
{
    std::vector<std::string> calls;
    for (const std::string& entry : Journal())
        if (entry.rfind("layout ", 0) != 0)
            calls.push_back(entry);
    return calls;
}

// The tests advance the FakeClock before calling this, so the broadcast finds the frames that have
// come due.
void Tick(GuiObject& layout)
{
    Orv::Signal::Timer timer(0);
    layout.Broadcast(timer);
}

// Answers the add-object dialog for the life of the object.
class DialogAnswer {
public:
    DialogAnswer(bool confirm, std::string name)
        : m_previous(Orv::SetAddObjectDialogRunner([=](GuiObject*, TiXmlElement* dialog, std::string& out) {
              // Records the dialog element's tag, or an empty string when there is none, for the
              // test to check after the dialog has run.
              shownTag = dialog ? dialog->ValueStr() : "";
              out = name;
              return confirm;
          }))
    {
    }
    // Restores the earlier runner so that this answer reaches no later call.
    ~DialogAnswer() { Orv::SetAddObjectDialogRunner(std::move(m_previous)); }
    // Being static, it can be written from the lambda without capturing this, and it keeps its
    // value after the DialogAnswer is gone.
    static inline std::string shownTag;

private:
    Orv::AddObjectDialogRunner m_previous;
};

} // namespace

TEST_F(XmlObjectHolderTest, GetXMLObjectSearchesFromTheOwnerAndWarnsWhenItFindsNoneOfTheType)
{
    GridLayout layout(Load("Holder.xml"), true);
    Orv::XmlObjectHolder& holder = layout;
    GuiObject* button = holder.GetXMLObject<GuiObject>("Button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button, layout.GetXMLObject<GuiObject>("Button"));
    LogCapture log;
    // Button exists but is not a GridLayout, so the typed lookup returns null and logs the same
    // warning as for a name that does not exist.
    EXPECT_EQ(holder.GetXMLObject<GridLayout>("Button"), nullptr);
    EXPECT_EQ(holder.GetXMLObject<GuiObject>("Nobody"), nullptr);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Warning: GetXMLObject: Failed to find object named Button",
                                                        "Warning: GetXMLObject: Failed to find object named Nobody"}));
}

TEST_F(XmlObjectHolderTest, CreateObjectReadsItsFlagsAndANameThatExistsOnlyMovesTheObject)
{
    GridLayout layout(Load("Holder.xml"), true);
    GuiObject* button = layout.GetXMLObject<GuiObject>("Button");
    GuiObject* loud = layout.GetXMLObject<GuiObject>("Loud");
    GuiObject* picked = layout.GetXMLObject<GuiObject>("Picked");
    ASSERT_TRUE(button && loud && picked);
    EXPECT_EQ(layout.GetChildren(), (std::vector<GuiObject*>{button, loud, picked}));

    EXPECT_FALSE(button->IsVisible());
    EXPECT_EQ(layout.GetTabStops().size(), 1u);
    // Only the exact lower-case texts count.
    EXPECT_TRUE(loud->IsVisible());
    EXPECT_FALSE(loud->IsSelected());
    EXPECT_EQ(loud->IsNotSelectable(), 1);
    EXPECT_TRUE(picked->IsSelected());
    EXPECT_EQ(picked->IsNotSelectable(), 0);

    // The second "Button" changed the stored placement, the second "Picked" set pixels directly.
    Orv::LayoutObject record;
    ASSERT_TRUE(layout.GetLayoutObject(button, record));
    // The first number works as pixels and the second as a fraction of the layout: x = 0 + 0.5 ×
    // 200 = 100 after the resize below, and y = 10 + 0 = 10.
    EXPECT_EQ(record.x, GridVal(0, 0.5f));
    EXPECT_EQ(record.y, GridVal(10, 0));
    // Picked keeps the pixels it was given only until Layout runs, which then makes it fill the
    // whole 200 by 100 layout.
    EXPECT_EQ(RectOf(picked), (Rect{3, 4, 5, 6}));
    layout.Resize(200, 100);
    layout.Layout();
    EXPECT_EQ(RectOf(button), (Rect{100, 10, 50, 25}));
    EXPECT_EQ(RectOf(picked), (Rect{0, 0, 200, 100}));
}

TEST_F(XmlObjectHolderTest, MacrosReachAttributesGivenThroughTheReferringDocument)
{
    GridLayout layout(Load("Themed.xml"), true);
    layout.Resize(200, 100);
    layout.Layout();
    GuiObject* inset = layout.GetXMLObject<GuiObject>("Inset");
    GuiObject* extra = layout.GetXMLObject<GuiObject>("Extra");
    ASSERT_TRUE(inset && extra);
    EXPECT_EQ(RectOf(inset), (Rect{20, 20, 100, 50}));
    EXPECT_EQ(RectOf(extra), (Rect{120, 0, 50, 25}));
}

TEST_F(XmlObjectHolderTest, AnUnknownTypeFailsTheLoadButTheOtherObjectsAreMade)
{
    LogCapture log;
    GridLayout layout;
    // The load reports failure, yet Real, which could be made, is kept.
    EXPECT_FALSE(layout.CreateObjects(Load("Partial.xml")));
    ASSERT_EQ(layout.GetChildren().size(), 1u);
    EXPECT_EQ(layout.GetChildren()[0]->GetName(), "Real");
    EXPECT_TRUE(Logged(log, "GlobalObjectFactory: Failed to create object of type Test::Missing filename = "));

    // Built with true, the same file makes the constructor throw rather than report the failure.
    EXPECT_THROW(GridLayout(Load("Partial.xml"), true), XMLLoadSave::XMLLoadSaveException);
    // A null root is also reported as failure.
    EXPECT_FALSE(layout.CreateObjects(nullptr));
}

TEST_F(XmlObjectHolderTest, AMissingPlacementIsAnXmlErrorAndTheObjectsMadeSoFarGo)
{
    LogCapture log;
    EXPECT_THROW(GridLayout(Load("Unplaced.xml"), true), XMLLoadSave::XMLLoadSaveException);
    EXPECT_TRUE(Logged(log, "Element = CreateObject Attribute = XPos"));
    // Both objects made before the bad element are destroyed, each exactly once.
    EXPECT_EQ(JournalWithoutLayouts(), (std::vector<std::string>{"destroyed Made", "destroyed Lost"}));
}

TEST_F(XmlObjectHolderTest, CreateScreenDeclaresTheScreenWithTheHostsScreenManager)
{
    Orv::ScreenManager manager;
    TiXmlElement* root = Load("Shell.xml");
    GridLayout layout(root, false);
    layout.SetHostWnd(&manager);
    EXPECT_TRUE(layout.CreateScreens(root));

    struct Case {
        const char* name;
        bool destroyOnDeactivate;
    } cases[] = {{"Tuner", false}, {"Metronome", true}, {"About", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Orv::ScreenManager::ScreenEntry* entry = manager.FindScreenEntry(c.name);
        ASSERT_NE(entry, nullptr);
        // Declaring a screen only records its entry. ActivateScreen later builds the screen from
        // its file.
        EXPECT_EQ(entry->screen, nullptr);  // made when first shown
        EXPECT_EQ(entry->destroyOnDeactivate, c.destroyOnDeactivate);
    }
    manager.ActivateScreen("Tuner", true);
    auto* tuner = dynamic_cast<GridLayout*>(manager.GetCurrentScreen());
    ASSERT_NE(tuner, nullptr);
    EXPECT_NE(tuner->GetXMLObject<GuiObject>("Title"), nullptr);
}

TEST_F(XmlObjectHolderTest, CreateScreenNeedsAFileNameAndAHost)
{
    LogCapture log;
    Orv::ScreenManager manager;
    TiXmlElement* withoutFile = Load("ShellWithoutFile.xml");
    GridLayout layout(withoutFile, false);
    layout.SetHostWnd(&manager);
    EXPECT_THROW(layout.CreateScreens(withoutFile), XMLLoadSave::XMLLoadSaveException);
    EXPECT_TRUE(Logged(log, "Attribute = Filename"));
    // The throw still leaves the layout out of its loading state.
    EXPECT_FALSE(layout.IsLoading());

    TiXmlElement* shell = Load("Shell.xml");
    GridLayout hostless(shell, false);
    // Without SetHostWnd there is no screen manager, so declaring screens throws
    // ScreenManagerNotReady.
    EXPECT_THROW(hostless.CreateScreens(shell), Orv::ScreenManagerNotReady);
}

TEST_F(XmlObjectHolderTest, KeyFramesStepOnTheClockWithAlphaGeometryAndSignals)
{
    LogCapture log;
    FakeClock clock(1000);
    GridLayout layout(Load("Animated.xml"), true);
    Orv::Signal::ConnectXMLSlots connect;
    layout.Broadcast(connect);
    GuiObject* actor = layout.GetXMLObject<GuiObject>("Actor");
    ASSERT_NE(actor, nullptr);
    // An unknown signal type is logged at load but does not fail it; the other frames are still
    // made.
    EXPECT_TRUE(Logged(log, "Orv::XmlObjectHolder::CreateAnimationElement - Failed to create signal Orv::Signal::Nowhere"));
    layout.Resize(200, 100);
    layout.Layout();
    // Actor's rect after the layout pass at 200 by 100, before any frame has moved it.
    const Rect placed{104, 25, 100, 50};
    EXPECT_FLOAT_EQ(actor->GetAlpha(), 0.5f);  // the starting pose, applied at load

    // Times count from the frame before: due at 0, 500 and 1000 ms.
    struct Step {
        int advanceMs;
        float alpha;
        Rect rect;
        std::size_t signals;
        bool animating;
    } steps[] = {
        {0, 0.5f, placed, 0, true},
        {499, 0.5f, placed, 0, true},
        // Fractions only: the record's 4 pixels are dropped, x 0.5 + 0.1, height 2 x 0.5.
        {1, 0.5f, {120, 50, 50, 100}, 1, true},
        {499, 0.5f, {120, 50, 50, 100}, 1, true},
        // Without a width the frame moves nothing; its alpha still applies.
        {1, 1.0f, {120, 50, 50, 100}, 1, false},
    };
    // Each step advances the clock, ticks, then checks alpha, rect, the signals fired so far and
    // whether frames remain. The 500 ms frame is not due at 499 but is at 500; its signal fires
    // exactly once, and later ticks do not fire it again.
    for (const Step& s : steps) {
        clock.Advance(s.advanceMs);
        SCOPED_TRACE(clock.Now());
        Tick(layout);
        EXPECT_FLOAT_EQ(actor->GetAlpha(), s.alpha);
        EXPECT_EQ(RectOf(actor), s.rect);
        EXPECT_EQ(JournalWithoutLayouts().size(), s.signals);
        EXPECT_EQ(layout.IsAnimating(), s.animating);
    }
    EXPECT_EQ(JournalWithoutLayouts(), (std::vector<std::string>{"Actor Activate for Actor"}));
}

TEST_F(XmlObjectHolderTest, EveryRestartFiresEachFrameOnceAndItsSignalRunsTheSlotOnce)
{
    FakeClock clock(0);
    GridLayout layout(Load("Animated.xml"), true);
    Orv::Signal::ConnectXMLSlots connect;
    layout.Broadcast(connect);
    GuiObject* actor = layout.GetXMLObject<GuiObject>("Actor");
    ASSERT_NE(actor, nullptr);

    for (int restart = 1; restart <= 3; ++restart) {
        SCOPED_TRACE(restart);
        // Through the connection the layout's own XML makes to its restart slot.
        Orv::Signal::ScreenActivation activation(true);
        layout.Broadcast(activation);
        // Activation restarts the animation and puts back its starting alpha of 0.5.
        EXPECT_FLOAT_EQ(actor->GetAlpha(), 0.5f);
        clock.Advance(1000);
        Tick(layout);
        EXPECT_FLOAT_EQ(actor->GetAlpha(), 1.0f);
        // The journal grows by one entry on each restart, so each run fires the signal frame once
        // and the slot is called only once per firing.
        EXPECT_EQ(JournalWithoutLayouts().size(), static_cast<std::size_t>(restart));
        EXPECT_FALSE(layout.IsAnimating());
    }
}

TEST_F(XmlObjectHolderTest, StepsThatKeepFramesPendingNeverMarkThemFired)
{
    FakeClock clock(0);
    GridLayout layout(Load("Animated.xml"), true);
    clock.Advance(1000);
    // Steps passed true report frames still pending without marking any fired, so they keep
    // answering true. The first step passed false fires them, and the next one finds none left.
    EXPECT_TRUE(layout.StepAnimations(true));
    EXPECT_TRUE(layout.StepAnimations(true));
    EXPECT_TRUE(layout.IsAnimating());
    EXPECT_TRUE(layout.StepAnimations(false));
    EXPECT_FALSE(layout.StepAnimations(false));
    EXPECT_FALSE(layout.IsAnimating());
}

// The step works on a copy of the records, so the victim's record outlives the victim; the object
// made where the victim lived must not take the victim's frame.
TEST_F(XmlObjectHolderTest, AChildDestroyedByAnEarlierFramesSignalIsNotStepped)
{
    struct Reaper : GuiObject {
        Reaper() : GuiObject(0, 0) {}
        void Kill(Orv::Signal::Base*, GuiObject*)
        {
            // Destroys the victim and builds a new object in the same storage, so the new object
            // sits at the victim's address.
            victim.reset();
            victim.emplace(0, 0);
        }
        std::optional<GuiObject> victim;
    } reaper;
    reaper.victim.emplace(0, 0);
    // Kill runs when the reaper receives Activate.
    Orv::ConnectSignal<Orv::Signal::Activate>(&reaper, &Reaper::Kill, &reaper, nullptr);

    FakeClock clock(0);
    GridLayout layout;
    Orv::KeyFrame kill;
    kill.time = 100;
    kill.signal = boost::make_shared<Orv::Signal::Activate>();
    Orv::KeyFrame fade;
    fade.time = 100;
    fade.alpha = 0.25f;
    fade.hasAlpha = true;
    const Orv::Animation killing{kill};
    const Orv::Animation fading{fade};
    // Both frames are due at 100 ms. The reaper is added first, so its signal replaces the victim
    // before the victim's fade frame is reached.
    layout.AddObjectFractions(&reaper, 0, 0, 1, 1, nullptr, &killing);
    layout.AddObjectFractions(&*reaper.victim, 0, 0, 1, 1, nullptr, &fading);
    clock.Advance(100);
    layout.StepAnimations(false);
    // The fade's 0.25 must not reach the new object, which keeps its alpha of 1.
    EXPECT_FLOAT_EQ(reaper.victim->GetAlpha(), 1.0f);
}

TEST_F(XmlObjectHolderTest, AKeyFrameNumberThatIsNoNumberIsAnXmlError)
{
    struct Case {
        const char* file;
        const char* attribute;
    } cases[] = {{"BadTime.xml", "TimeMS"},         {"BadAlpha.xml", "Alpha"},
                 {"BadFraction.xml", "XPos"},       {"InfiniteAlpha.xml", "Alpha"},
                 {"NotANumberFraction.xml", "YPos"}, {"TimeBeyondInt.xml", "TimeMS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        EXPECT_THROW(GridLayout(Load(c.file), true), XMLLoadSave::XMLLoadSaveException);
        // Each bad number is logged with the element and the attribute that held it.
        EXPECT_TRUE(Logged(log, std::string("Element = Element Attribute = ") + c.attribute));
    }
}

// The second frame's time, 2147483647 + 1 ms, overflowed int and came due at once.
TEST_F(XmlObjectHolderTest, FrameTimesAddUpBeyondInt)
{
    FakeClock clock(0);
    GridLayout layout(Load("LateFrames.xml"), true);
    GuiObject* actor = layout.GetXMLObject<GuiObject>("Actor");
    ASSERT_NE(actor, nullptr);
    struct Step {
        std::int64_t advanceMs;
        float alpha;
    } steps[] = {{0, 0.1f}, {2147483646, 0.1f}, {1, 0.2f}, {0, 0.2f}, {1, 0.3f}};
    for (const Step& s : steps) {
        clock.Advance(s.advanceMs);
        SCOPED_TRACE(clock.Now());
        Tick(layout);
        EXPECT_FLOAT_EQ(actor->GetAlpha(), s.alpha);
    }
}

TEST_F(XmlObjectHolderTest, GetObjectXmlGivesTheTypeElementOfTheNamedObject)
{
    GridLayout layout(Load("Named.xml"), false);
    TiXmlElement* logo = layout.GetObjectXML("Logo");
    ASSERT_NE(logo, nullptr);
    // The result is the element named by the object's type, not the element that wraps it.
    EXPECT_EQ(logo->ValueStr(), "Test::Recorder");
    EXPECT_EQ(layout.GetObjectXML("Nothing"), nullptr);
    EXPECT_FALSE(layout.IsLoading());
}

TEST_F(XmlObjectHolderTest, AddObjectInteractiveAddsACreateObjectThatTakesEffectOnTheNextBuild)
{
    TiXmlElement* root = Load("Named.xml");
    GridLayout layout(root, false);
    TiXmlElement type("Test::Recorder");
    {
        DialogAnswer refuse(false, "Knob");
        // A refused dialog adds nothing, so the last child is still the file's own Object element.
        layout.AddObjectInteractive(&type);
    }
    EXPECT_EQ(root->LastChild()->ValueStr(), "Object");
    {
        DialogAnswer confirm(true, "Knob");
        layout.AddObjectInteractive(&type);
    }
    EXPECT_EQ(DialogAnswer::shownTag, "Orv::AddObjectDialog");
    // Confirming appends a CreateObject element named Knob, and it also writes the name onto the
    // type element that was passed in.
    TiXmlElement* added = root->LastChild()->ToElement();
    ASSERT_EQ(added->ValueStr(), "CreateObject");
    EXPECT_STREQ(added->Attribute("Name"), "Knob");
    EXPECT_STREQ(type.Attribute("Name"), "Knob");

    layout.SetSize(300, 300);
    // The appended element takes effect only when the objects are built again from the root.
    EXPECT_TRUE(layout.CreateObjects(root));
    GuiObject* knob = layout.GetXMLObject<GuiObject>("Knob");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(RectOf(knob), (Rect{10, 10, 80, 40}));

    // An element without children takes nothing.
    TiXmlElement* bare = Load("Bare.xml");
    GridLayout empty(bare, false);
    DialogAnswer confirm(true, "Knob");
    empty.AddObjectInteractive(&type);
    EXPECT_TRUE(bare->NoChildren());
}
