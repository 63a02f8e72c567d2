/*
 * Checks that the Connect elements of fixture layouts, once the tree gets a ConnectXMLSlots
 * broadcast, tie signals of named objects to recorder slots or to screen switches on a
 * ScreenManager host. A click is sent as a down signal and then an up signal. Each one goes first
 * through the window's dispatch and then to the slots connected to it. The recorders' entries are
 * then read from the shared journal, minus the layout and destruction entries they also write.
 * Whether a connection was made is read from the "__SlotConnected__" attribute on each Connect
 * element. The order used is: load, host, size and lay out, connect, then emit or click.
 */
#include "framework/GuiObject.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/GridLayout.h"
#include "framework/ScreenManager.h"
#include "framework/Signals.h"
#include "tests/framework/LayoutFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <vector>

using layout_fixture::Journal;
using Orv::GridLayout;
using Orv::GuiObject;

namespace {

using XmlConnections = layout_fixture::LayoutFixtureTest;

// The journal without the recorders' layout passes and deaths.
std::vector<std::string> SlotCalls()
{
    std::vector<std::string> calls;
    // rfind at position 0 can only match at the start, so this is a prefix test: "layout Lamp" and
    // "destroyed Listener" are dropped, "Lamp Activate for Button" is kept.
    for (const std::string& entry : Journal())
        if (entry.rfind("layout ", 0) != 0 && entry.rfind("destroyed ", 0) != 0)
            calls.push_back(entry);
    return calls;
}

// Both steps use the same signal object: the tree dispatch first, then delivery to the connected
// slots.
void Deliver(GuiObject& window, Orv::Signal::Base& signal)
{
    window.DispatchSignal(signal, true);
    window.DeliverToConnected(signal, nullptr);
}

// Down and up at the same point. The points are in the window's coordinates, e.g. (20, 15) on the
// 200x100 panel is on the button.
void Click(GuiObject& window, int x, int y)
{
    Orv::Signal::LeftButtonDown down(x, y);
    Deliver(window, down);
    Orv::Signal::LeftButtonUp up(x, y);
    Deliver(window, up);
}

// The tests make connections only through this broadcast from the root, never by loading alone.
void ConnectTree(GuiObject& root)
{
    Orv::Signal::ConnectXMLSlots connect;
    root.Broadcast(connect);
}

// Only direct children named Connect, in document order; Connect elements nested deeper are not
// collected.
std::vector<TiXmlElement*> ConnectElements(TiXmlElement* element)
{
    std::vector<TiXmlElement*> found;
    for (TiXmlElement* child = element->FirstChildElement("Connect"); child;
         child = child->NextSiblingElement("Connect"))
        found.push_back(child);
    return found;
}

// Only the exact text "True" counts as connected; a missing attribute or other text, such as
// "true", counts as not connected.
bool IsMarked(TiXmlElement* connect)
{
    const char* mark = connect->Attribute("__SlotConnected__");
    return mark && std::string(mark) == "True";
}

// Substring match, so a message only has to contain the text, e.g. a prefix or suffix around "No
// Slot attribute specified" still matches.
bool Logged(const LogCapture& log, const std::string& text)
{
    const auto& messages = log.Messages();
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& m) { return m.find(text) != std::string::npos; });
}

} // namespace

TEST_F(XmlConnections, AClickOnAnObjectMadeFromXmlReachesTheNamedSlotAndSwitchesTheScreen)
{
    // Both screens are registered before connecting so that the Connect elements naming them find
    // a screen to switch to.
    Orv::ScreenManager manager;
    manager.AddScreenSpec("Tuner", false, "Orv::GridLayout", "Screen.xml");
    manager.AddScreenSpec("Metronome", false, "Orv::GridLayout", "Screen.xml");
    GridLayout panel(Load("Connections.xml"), true);
    panel.SetHostWnd(&manager);
    // Clicks hit by position, so the panel needs a size and a layout pass before the points reach
    // the button and the lamp.
    panel.Resize(200, 100);
    panel.Layout();
    // Connecting after the layout pass; the click below must record exactly one slot call.
    ConnectTree(panel);

    Click(panel, 20, 15);  // on the button
    EXPECT_EQ(SlotCalls(), (std::vector<std::string>{"Lamp Activate for Button"}));
    std::string current;
    ASSERT_TRUE(manager.GetCurrentScreenName(current));
    EXPECT_EQ(current, "Tuner");
    EXPECT_EQ(manager.GetBackStack(), (std::vector<std::string>{"Tuner"}));  // "False" is not "false"

    Click(panel, 105, 15);  // on the lamp: its screen is not pushed
    ASSERT_TRUE(manager.GetCurrentScreenName(current));
    EXPECT_EQ(current, "Metronome");
    EXPECT_EQ(manager.GetBackStack(), (std::vector<std::string>{"Tuner"}));
}

TEST_F(XmlConnections, ThisGlobalNamesAndTheSlotFormBeforeTheScreenForm)
{
    Orv::ScreenManager manager;
    manager.AddScreenSpec("Metronome", false, "Orv::GridLayout", "Screen.xml");
    GridLayout panel(Load("Connections.xml"), true);
    panel.SetHostWnd(&manager);
    // No size or layout here: the signals below are emitted directly instead of coming from
    // clicks.
    ConnectTree(panel);
    GuiObject* button = panel.GetXMLObject<GuiObject>("Button");
    ASSERT_NE(button, nullptr);

    // The lamp's slot, connected to the panel found by its global name; "this" is the lamp.
    Orv::Signal::Show show;
    // Emitting on the panel reaches the lamp, whose Connect found the panel by its global name.
    panel.Emit(show);
    EXPECT_EQ(SlotCalls(), (std::vector<std::string>{"Lamp Signal::Show for Panel"}));

    // "Slot" wins over "ScreenSlot": the button's own slot runs and no screen is shown.
    Journal().clear();
    // The same Show object is emitted again, so its targets are cleared first.
    show.ClearTargets();
    button->Emit(show);
    EXPECT_EQ(SlotCalls(), (std::vector<std::string>{"Button Signal::Show for Button"}));
    std::string current;
    // No current screen: the button's Connect used its Slot, so its screen form never ran.
    EXPECT_FALSE(manager.GetCurrentScreenName(current));
}

TEST_F(XmlConnections, ASecondBroadcastConnectsNothingAgain)
{
    Orv::ScreenManager manager;
    TiXmlElement* root = Load("Connections.xml");
    GridLayout panel(root, true);
    panel.SetHostWnd(&manager);
    panel.Resize(200, 100);
    panel.Layout();
    ConnectTree(panel);
    // The second broadcast must skip the elements already marked; otherwise the click below would
    // record the lamp's slot twice.
    ConnectTree(panel);

    Click(panel, 20, 15);
    EXPECT_EQ(SlotCalls(), (std::vector<std::string>{"Lamp Activate for Button"}));
    // The Connect elements are taken from the first child element of the element named Button, and
    // each must still carry the mark.
    TiXmlElement* buttonType = FindNamed(root, "Button")->FirstChildElement();
    for (TiXmlElement* connect : ConnectElements(buttonType))
        EXPECT_TRUE(IsMarked(connect));
}

TEST_F(XmlConnections, ASlotObjectThatDiesFirstIsNeverCalled)
{
    GridLayout keeper(Load("Lifetime.xml"), true);
    ConnectTree(keeper);
    GuiObject* sender = keeper.GetXMLObject<GuiObject>("Sender");
    GuiObject* inner = keeper.GetXMLObject<GuiObject>("Inner");
    ASSERT_TRUE(sender && inner);
    // Listener is looked up through Inner, not through the keeper.
    GuiObject* listener = inner->GetXMLObject<GuiObject>("Listener");
    ASSERT_NE(listener, nullptr);

    Orv::Signal::Activate activate;
    sender->Emit(activate);
    EXPECT_EQ(SlotCalls(), (std::vector<std::string>{"Listener Activate for Sender"}));

    Journal().clear();
    // Removing it through the factory with Inner as its owner destroys it at once, as the journal
    // entry shows, while Sender still lives.
    DllGlobalObjectFactoryInstance().RemoveObject(listener, inner);
    ASSERT_EQ(Journal(), (std::vector<std::string>{"destroyed Listener"}));
    activate.ClearTargets();
    sender->Emit(activate);
    // Empty: the journal does not belong to the recorder, so a call on the dead one would still
    // show here. This proves the connection went with it.
    EXPECT_TRUE(SlotCalls().empty());
}

// Each fixture has three Connect elements in its root. The first must connect, the second fails,
// and the third is never reached; the checks below hold for every case.
TEST_F(XmlConnections, EachFailureThrowsSaysWhyAndKeepsTheConnectionsMadeBefore)
{
    struct Case {
        const char* file;
        bool hasHost;
        const char* logged;          // in the log, or ""
        const char* resultMessage;   // in the faulty element's result only, or ""
        bool screenManagerNotReady;  // passes instead of the XML exception
    } cases[] = {
        {"ConnectWithoutSignal.xml", true, "Element = Connect Attribute = Signal", "", false},
        {"ConnectWithoutSlot.xml", true, "", "No Slot attribute specified", false},
        {"ConnectUnknownSignalObject.xml", true, "Element = Connect Attribute = Could not find signal object", "",
         false},
        {"ConnectUnknownSlotObject.xml", true, "Element = Connect Attribute = Could not find slot object", "", false},
        {"ConnectUnknownSignal.xml", true, "Failed to find signal Orv::Signal::Nope", "", false},
        {"ConnectUnknownSlot.xml", true, "Failed to find or connect slot Test::Recorder::Nope", "", false},
        {"ConnectRefusingSlot.xml", true, "Failed to find or connect slot Test::Recorder::ActivateSlot", "", false},
        {"ConnectScreenUnknownSignalObject.xml", true, "", "No Signal attribute specified", false},
        {"ConnectScreenUnknownSignal.xml", true, "", "Failed to find signal: Orv::Signal::Nope", false},
        {"ConnectScreenWithoutHost.xml", false, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Journal().clear();
        // A fresh manager and layout for each case, so no connection or screen carries over from
        // the one before.
        Orv::ScreenManager manager;
        TiXmlElement* root = Load(c.file);
        GridLayout layout(root, true);
        // Only the last case has no host, so its screen connection throws ScreenManagerNotReady
        // instead of the XML exception.
        if (c.hasHost)
            layout.SetHostWnd(&manager);
        // The capture starts before connecting so that messages from the failure are caught.
        LogCapture log;
        if (c.screenManagerNotReady) {
            EXPECT_THROW(ConnectTree(layout), Orv::ScreenManagerNotReady);
        } else {
            EXPECT_THROW(ConnectTree(layout), XMLLoadSave::XMLLoadSaveException);
        }
        if (*c.logged) {
            EXPECT_TRUE(Logged(log, c.logged));
        }
        const std::vector<TiXmlElement*> connects = ConnectElements(root);
        ASSERT_EQ(connects.size(), 3u);
        EXPECT_TRUE(IsMarked(connects[0]));
        EXPECT_FALSE(IsMarked(connects[1]));
        EXPECT_FALSE(IsMarked(connects[2]));
        if (*c.resultMessage) {
            // Connecting the faulty element again returns the failure as a result with its
            // message, without throwing, and that message does not reach the log.
            const Orv::ConnectionResult result = layout.ConnectXMLSlot(connects[1]);
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.message, c.resultMessage);
            EXPECT_FALSE(Logged(log, c.resultMessage));
        }
        // The failure must not leave the layout in its loading state.
        EXPECT_FALSE(layout.IsLoading());

        // The connection made before the failure works; the one after it was never made.
        GuiObject* target = layout.GetXMLObject<GuiObject>("Target");
        ASSERT_NE(target, nullptr);
        Orv::Signal::Activate activate;
        target->Emit(activate);
        Orv::Signal::Show show;
        target->Emit(show);
        // Only the first connection's slot ran. The Show emitted above records nothing, so nothing
        // after the failure was wired.
        EXPECT_EQ(SlotCalls(), (std::vector<std::string>{"Target Activate for Target"}));
    }
}

TEST_F(XmlConnections, GetXmlObjectOfTheWrongClassGivesNullAndAWarning)
{
    GridLayout panel(Load("Connections.xml"), true);
    LogCapture log;
    // Lamp is a Recorder, not a GridLayout, so the typed lookup gives null and logs exactly one
    // warning, while asking for Recorder finds it.
    EXPECT_EQ(panel.GetXMLObject<GridLayout>("Lamp"), nullptr);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Warning: GetXMLObject: Failed to find object named Lamp"}));
    EXPECT_NE(panel.GetXMLObject<layout_fixture::Recorder>("Lamp"), nullptr);
}
