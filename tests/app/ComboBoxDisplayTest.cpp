/*
 * Drives the combo box on a real X display. SetUp loads ComboHost.xml with the pointer parked
 * away, then waits until the host window stands at its screen rectangle. It fills the box with
 * three names and connects the Activate signal of every row but the background to a recorder. Open
 * toggles the popup and waits both for the list's own X window to reach its place and for that
 * window to hold the keyboard. Only then do the tests click through xdotool at screen coordinates,
 * so each test calls Open after SetUp and before clicking.
 */
#include "app/ComboBox.h"

#include "app/ComboPopulator.h"
#include "framework/GridLayout.h"
#include "framework/Signals.h"
#include "tests/app/MenuTestSupport.h"
#include "tests/framework/XShapeReadBack.h"
#include "tests/support/PollUntil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Orv::GuiObject;

// Upper bound in milliseconds for each PumpUntil wait, since the X server places and focuses
// windows on its own time.
constexpr std::int64_t kPatienceMs = 10000;

void RunTool(const std::string& command)
{
    // A nonzero exit status fails the test with the command shown; ASSERT_EQ in this void helper
    // returns only from the helper, not from the test.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Keeps the names of the entries whose Activate signal reached OnChosen, in the order they
// arrived.
class ChoiceRecorder : public GuiObject {
public:
    ChoiceRecorder() : GuiObject(1, 0) {}
    void OnChosen(Orv::Signal::Base*, GuiObject* entry) { chosen.push_back(entry->GetName()); }
    std::vector<std::string> chosen;
};

// ComboHost.xml on the rig's X display: the window at (100, 50), the combo box opening at (30, 40)
// in it, 100 wide; three rows of 7 pixels.
class ComboBoxDisplayTest : public AppMenuTest {
protected:
    void SetUp() override
    {
        // Without DISPLAY the fixture stops here with the hint, because every check below reads a
        // real X server.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run inside scripts/rig";
        // Passing true keeps SDL off its dummy driver, so the windows really appear on the
        // display.
        SetUpMenus(RegisterComboBox, true);
        // Parks the pointer at (600, 600), outside the window's span of x 100 to 400 and y 50 to
        // 250, so no row starts out under it.
        RunTool("xdotool mousemove 600 600");
        window = std::make_unique<Orv::Window>(Load("ComboHost.xml"));
        const unsigned long xid = window->GetHostWindow()->GetNative()->GetXWindow();
        // Later screen coordinates are worked out from this 300 by 200 window at (100, 50), so
        // nothing goes on until it is there.
        ASSERT_TRUE(PumpUntil([&] { return OnScreenGeometry(xid) == RectI{100, 50, 300, 200}; }, kPatienceMs));
        combo = window->GetXMLObject<Orv::GridLayout>("Panel")->GetXMLObject<ComboBox>("Styles");
        ASSERT_NE(combo, nullptr);
        for (const char* name : {"Guitar", "Violin", "Bass"})
            populator.AddName(name);
        // Populating yields the background plus one row per name, and the loop below skips the
        // background by its name.
        combo->Populate(populator);
        for (GuiObject* entry : combo->GetChildren())
            if (entry->GetName() != "Background")
                Orv::ConnectSignal<Orv::Signal::Activate>(entry, &ChoiceRecorder::OnChosen, &recorder, nullptr);
        // The list's own native window, which Open and the tests query for place, focus and
        // override-redirect.
        listXid = Native(*combo).GetXWindow();
    }

    void Open()
    {
        combo->TogglePopup();
        // The window's (100, 50) plus the box's (30, 40) gives (130, 90); the list is 100 wide and
        // 20 high, so each of its three rows is about 7 pixels.
        ASSERT_TRUE(PumpUntil([&] { return OnScreenGeometry(listXid) == RectI{130, 90, 100, 20}; }, kPatienceMs))
            << "the list is at " << OnScreenGeometry(listXid).x << "," << OnScreenGeometry(listXid).y;
        // Clicks are only sent once the list holds keyboard focus, so a failed grab shows up here
        // rather than as a lost click.
        ASSERT_TRUE(PumpUntil([&] { return KeyboardFocusWindow() == listXid; }, kPatienceMs))
            << "the list does not have the keyboard";
    }

    std::unique_ptr<Orv::Window> window;
    ComboBox* combo = nullptr;
    ComboPopulator populator;
    ChoiceRecorder recorder;
    unsigned long listXid = 0;
};

TEST_F(ComboBoxDisplayTest, ChoosingAnEntryNamesItAndClosesTheList)
{
    Open();
    // An override-redirect list is placed by the program itself, which is why its screen rectangle
    // can be predicted.
    EXPECT_TRUE(IsOverrideRedirect(listXid));
    // Screen (180, 100) is (50, 10) inside the list at (130, 90); y 10 lies in the second row, y 7
    // to 13, which is "Violin".
    RunTool("xdotool mousemove 180 100 click 1");
    EXPECT_TRUE(PumpUntil([&] { return !combo->IsVisible(); }, kPatienceMs)) << "choosing left the list open";
    EXPECT_EQ(recorder.chosen, (std::vector<std::string>{"Violin"}));
}

TEST_F(ComboBoxDisplayTest, AClickOutsideClosesTheListWithoutAChoice)
{
    Open();
    // (300, 200) lies inside the host window but outside the list's x 130 to 230 and y 90 to 110.
    RunTool("xdotool mousemove 300 200 click 1");
    EXPECT_TRUE(PumpUntil([&] { return !combo->IsVisible(); }, kPatienceMs)) << "the click outside left the list open";
    // A click outside must hide the list without emitting Activate on any row.
    EXPECT_TRUE(recorder.chosen.empty());
}

}  // namespace
