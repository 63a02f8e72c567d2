/*
 * Tests the message box. It covers how a button list splits into names, where buttons sit in their
 * container, what a modal run answers, and which broken documents throw. The first fixture loads
 * from the widget fixture folders on SDL's dummy driver after registering the box and the
 * framework types. Closer and Clicker connect to the box's Timer signal, so they act from inside
 * DoModal's loop and end it. The second fixture uses the program's own folders to check the
 * shipped box document and the default documents of core types.
 */
#include "framework/widgets/MessageBoxA.h"

#include "framework/GridLayout.h"
#include "framework/OrvWnd.h"
#include "framework/Signals.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "framework/widgets/Text.h"
#include "framework/xml/DocMap.h"
#include "framework/xml/XMLLoadSave.h"
#include "platform/EventLoop.h"
#include "platform/NativeWindow.h"
#include "tests/support/DocumentFolders.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Orv::GuiObject;
using Orv::MessageBoxA;

// Layout expectations are pixels of this width; centre i sits at 400 (i + 1) / (n + 1).
constexpr int kContainerWidth = 400;  // Box.xml's button container

class MessageBoxATest : public testing::Test {
protected:
    void SetUp() override
    {
        // Set before StartVideo so SDL picks the dummy driver and needs no display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        StartVideo();
        UseDocumentFolders(TUNER_FIXTURES_DIR "/widgets/app");
        Orv::RegisterMessageBox();
        RegisterFrameworkClasses();
    }

    TiXmlElement* Load(const std::string& name)
    {
        TiXmlElement* root = loader.LoadXMLFile(name, nullptr, false);
        // EXPECT rather than ASSERT: a failed load is recorded and null goes back to the caller.
        EXPECT_NE(root, nullptr) << name;
        return root;
    }

    static std::vector<GuiObject*> Buttons(MessageBoxA& box)
    {
        // Buttons are the grid layout's children, in the order of the list.
        return box.GetXMLObject<Orv::GridLayout>("ButtonContainer")->GetChildren();
    }

    XMLLoadSave loader;
};

// Closes the box on its first timer tick, as a close handle would.
struct Closer : GuiObject {
    explicit Closer(MessageBoxA& box) : GuiObject(0, 0), box(box)
    {
        Orv::ConnectSignal<Orv::Signal::Timer>(&box, &Closer::Tick, this, nullptr);
    }
    // Closing without a click ends DoModal with no button chosen, which leaves the result empty.
    void Tick(Orv::Signal::Base*, GuiObject*) { box.Close(); }
    MessageBoxA& box;
};

// Once the box runs, clicks the middle of a button as the desktop would; should the click never
// arrive, closes the box after a while so that the test fails instead of hanging.
struct Clicker : GuiObject {
    // 300 ticks is the fallback: long enough for the queued click to be handled first.
    static constexpr int kPatienceTicks = 300;

    Clicker(MessageBoxA& box, GuiObject& button) : GuiObject(0, 0), box(box), button(button)
    {
        Orv::ConnectSignal<Orv::Signal::Timer>(&box, &Clicker::Tick, this, nullptr);
    }
    void Tick(Orv::Signal::Base*, GuiObject*)
    {
        // The first tick only queues motion, press and release at the button's centre, addressed
        // to the box's SDL window; the box's loop handles them later.
        if (++ticks == 1) {
            const int x = button.GetAbsoluteX() + button.GetWidth() / 2;
            const int y = button.GetAbsoluteY() + button.GetHeight() / 2;
            const std::uint32_t id = box.GetHostWindow()->GetNative()->GetSdlId();
            sdl_events::PushMotion(id, x, y);
            sdl_events::PushButton(id, sdl_events::kLeft, true, x, y);
            sdl_events::PushButton(id, sdl_events::kLeft, false, x, y);
        } else if (ticks == kPatienceTicks) {
            box.Close();
        }
    }
    MessageBoxA& box;
    GuiObject& button;
    int ticks = 0;
};

TEST_F(MessageBoxATest, AButtonListSplitsAtCommasAndQuotesIntoTrimmedNames)
{
    struct Case {
        const char* list;
        std::vector<std::string> names;
    };
    // Empty or separator-only lists give no names; quotes are stripped, a comma inside quotes
    // still splits, and inner spaces such as "Try again" are kept.
    const Case cases[] = {
        {"RETRY, CANCEL", {"RETRY", "CANCEL"}},
        {"", {}},
        {" , ,, ", {}},
        {"\"LATER\", \"CHANGE\"", {"LATER", "CHANGE"}},
        {"\"LATER, CHANGE\"", {"LATER", "CHANGE"}},
        {"  Try again ,OK", {"Try again", "OK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(MessageBoxA::SplitButtonList(c.list), c.names);
    }
}

TEST_F(MessageBoxATest, ButtonsAreNamedAfterTheirTextsAndTheMessageIsShown)
{
    MessageBoxA box(Load("Box.xml"));
    box.SetButtons("No sound card", "RETRY, CANCEL");
    std::vector<std::string> names;
    for (GuiObject* button : Buttons(box))
        names.push_back(button->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"RETRY", "CANCEL"}));
    EXPECT_EQ(box.GetXMLObject<Orv::Text>("Message")->GetTextConst(), "No sound card");
    // Box.xml gives a maximum of 4, the figure the layout cases divide by.
    EXPECT_EQ(box.GetMaxButtons(), 4);
    // Nothing has been clicked yet, so the answer is empty.
    EXPECT_EQ(box.GetResult(), "");
}

// Centres at i/(n + 1) of the container; width 1/max(maximum, n), but never wider than the
// spacing, so that many buttons do not overlap.
TEST_F(MessageBoxATest, ButtonsAreCentredAtEvenStepsAndNeverOverlap)
{
    struct Case {
        int maxButtons;
        const char* list;
        int count;
        int width;  // pixels of the 400-pixel container
    };
    // Worked cases: 2 buttons with a maximum of 4 are 400/4 = 100 wide and centred at 133 and 267.
    // 4 buttons would be 100 wide but the spacing is 80, so they shrink to 80 and touch at 120. 6
    // buttons give 400/7 = 57. With a maximum of 8, 3 buttons are 400/8 = 50 wide.
    const Case cases[] = {
        {4, "A, B", 2, 100},
        {4, "", 1, 100},
        {4, ",,", 1, 100},
        {4, "A, B, C, D", 4, 80},           // 1/4 is wider than the spacing 1/5
        {4, "A, B, C, D, E, F", 6, 57},     // 1/6 is wider than 1/7
        {8, "A, B, C", 3, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        TiXmlElement* element = Load("Box.xml");
        // The attribute is set before construction so the box reads it in place of the document's
        // value.
        element->SetAttribute("MaxButtons", std::to_string(c.maxButtons));
        MessageBoxA box(element);
        box.SetButtons("", c.list);
        const std::vector<GuiObject*> buttons = Buttons(box);
        ASSERT_EQ(static_cast<int>(buttons.size()), c.count);
        for (int i = 0; i < c.count; ++i) {
            const double centre = double(kContainerWidth) * (i + 1) / (c.count + 1);
            EXPECT_NEAR(buttons[i]->GetX() + buttons[i]->GetWidth() / 2.0, centre, 1.0) << "button " << i;
            EXPECT_NEAR(buttons[i]->GetWidth(), c.width, 1) << "button " << i;
            EXPECT_EQ(buttons[i]->GetHeight(), 50);
            if (i > 0) {
                // Equality is allowed: four 80-wide buttons centred at 80 and 160 meet exactly at
                // x 120.
                EXPECT_LE(buttons[i - 1]->GetX() + buttons[i - 1]->GetWidth(), buttons[i]->GetX()) << "button " << i;
            }
        }
    }
}

TEST_F(MessageBoxATest, AnEmptyListGivesOneOkButton)
{
    MessageBoxA box(Load("Box.xml"));
    // An empty list still yields one button, named "OK".
    box.SetButtons("Done", "");
    ASSERT_EQ(Buttons(box).size(), 1u);
    EXPECT_EQ(Buttons(box)[0]->GetName(), "OK");
}

TEST_F(MessageBoxATest, AClickOnAButtonEndsTheBoxWithThatButtonsName)
{
    for (const int pressed : {0, 1}) {
        SCOPED_TRACE(pressed);
        MessageBoxA box(Load("Box.xml"));
        box.SetButtons("Sure?", "RETRY, CANCEL");
        Clicker clicker(box, *Buttons(box)[pressed]);
        // DoModal runs the box's loop until Close; the Clicker's queued events are handled inside
        // it.
        box.DoModal(nullptr);
        EXPECT_EQ(box.GetResult(), pressed == 0 ? "RETRY" : "CANCEL");
    }
}

TEST_F(MessageBoxATest, ABoxClosedWithoutAButtonAnswersNothing)
{
    MessageBoxA box(Load("Box.xml"));
    box.SetButtons("Sure?", "RETRY, CANCEL");
    Closer closer(box);
    box.DoModal(nullptr);
    EXPECT_EQ(box.GetResult(), "");
}

TEST_F(MessageBoxATest, ABoxThatCouldNotAskOrBeAnsweredIsAnXmlError)
{
    // Each document lacks one needed part; construction must throw, and the unchanged count shows
    // no native window outlives the failed box.
    for (const char* name : {"BoxWithoutContainer.xml", "BoxWithoutMessage.xml", "BoxWithoutButtonDocument.xml"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        const std::size_t windows = LiveNativeWindowCount();
        EXPECT_THROW(MessageBoxA box(Load(name)), XMLLoadSave::XMLLoadSaveException);
        EXPECT_EQ(LiveNativeWindowCount(), windows);
    }
}

TEST_F(MessageBoxATest, AButtonDocumentThatDoesNotLoadIsAnXmlError)
{
    TiXmlElement* element = Load("Box.xml");
    // The box still builds with a missing button document; the error surfaces only when SetButtons
    // creates buttons from it.
    element->SetAttribute("ObjectXML", "Missing.xml");
    MessageBoxA box(element);
    LogCapture log;
    EXPECT_THROW(box.SetButtons("Sure?", "OK"), XMLLoadSave::XMLLoadSaveException);
}

} // namespace

namespace {

// The program's own box, from the application folder the build lays out.
class ProgramMessageBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        StartVideo();
        UseTheProgramsFolders();
        Orv::RegisterMessageBox();
        RegisterFrameworkClasses();
    }
    XMLLoadSave loader;
};

TEST_F(ProgramMessageBoxTest, EachButtonShowsItsOwnNameAndTheBoxItsMessage)
{
    TiXmlElement* root = loader.LoadXMLFile("XML/Main/MessageBox.xml", nullptr, false);
    ASSERT_NE(root, nullptr);
    MessageBoxA box(root);
    box.SetButtons("CRITICAL PROBLEM: No sound card has been detected!", "RETRY, CANCEL");
    const std::vector<GuiObject*> buttons = box.GetXMLObject<Orv::GridLayout>("ButtonContainer")->GetChildren();
    ASSERT_EQ(buttons.size(), 2u);
    for (GuiObject* button : buttons) {
        SCOPED_TRACE(button->GetName());
        Orv::Text* label = nullptr;
        // The label is the last Text child found among the button's children.
        for (GuiObject* child : button->GetChildren())
            if (auto* text = dynamic_cast<Orv::Text*>(child))
                label = text;
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetTextConst(), button->GetName());
    }
    EXPECT_EQ(buttons[0]->GetName(), "RETRY");
    EXPECT_EQ(buttons[1]->GetName(), "CANCEL");
    EXPECT_EQ(box.GetXMLObject<Orv::Text>("Message")->GetTextConst(),
              "CRITICAL PROBLEM: No sound card has been detected!");
}

TEST_F(ProgramMessageBoxTest, EveryRegisteredCoreTypeHasItsDefaultDocument)
{
    for (const char* type : {"Orv::Screen", "Orv::Text", "Orv::Window", "Orv::GridLayout", "Orv::Image",
                             "Orv::TitleWindow"}) {
        SCOPED_TRACE(type);
        // The registry maps a type to a document name; the document's root element must carry that
        // same type name.
        const std::string name = DllDocMapInstance().GetDefaultXML(type);
        ASSERT_FALSE(name.empty());
        TiXmlElement* root = loader.LoadXMLFile(name, nullptr, false);
        ASSERT_NE(root, nullptr) << DllDocMapInstance().DocumentPath(name, false);
        EXPECT_EQ(root->ValueStr(), type);
    }
}

} // namespace
