/*
 * Drives the add-object dialog with real SDL events under the dummy video driver. A Driver
 * attached to a small window posts clicks, typed text and key presses into the dialog window on
 * successive timer ticks while the code under test runs the dialog. The fixture points the
 * document map at the builder fixtures and the shipped ORV library before it registers the
 * framework classes. The tests confirm and cancel from a layout's interactive add, run the dialog
 * directly with a cancel or with a document that lacks the dialog object, and call the dialog's
 * slots by hand.
 */
#include "framework/widgets/AddObjectDialog.h"

#include "framework/GridLayout.h"
#include "framework/OrvWnd.h"
#include "framework/Signals.h"
#include "framework/Window.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "framework/xml/DocMap.h"
#include "framework/xml/XMLLoadSave.h"
#include "platform/Clipboard.h"
#include "platform/EventLoop.h"
#include "platform/NativeWindow.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Orv::GuiObject;

// Points in the dialog window of data/lib/ORV/XML/AddObjectWindow (260 wide, no title bar).
constexpr int kEditX = 130, kEditY = 44;
constexpr int kOkX = 127, kOkY = 78;
constexpr int kCancelX = 212, kCancelY = 78;

class AddObjectDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The dummy driver lets the video start without a display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // Cleared so that a value from the shell running the tests cannot reach the code under
        // test.
        unsetenv("QUORIL_EDIT_XML");
        // The video installs the desktop's clipboard for good; the other suites here expect theirs.
        m_clipboard = InstallClipboard(nullptr);
        // InstallClipboard returns the clipboard it replaces, so putting it straight back leaves
        // the current one unchanged. TearDown installs it again after StartVideo has replaced it.
        InstallClipboard(m_clipboard);
        StartVideo();
        // The macro and the literal join into one string at compile time.
        DllDocMapInstance().SetApplicationRoot(TUNER_FIXTURES_DIR "/widgets/builder");
        DllDocMapInstance().SetLibraryRoot(TUNER_DATA_DIR "/lib/ORV/XML");
        RegisterFrameworkClasses();
    }
    void TearDown() override { InstallClipboard(m_clipboard); }

    TiXmlElement* Load(const std::string& name)
    {
        // The name is resolved through the roots set in SetUp. A null result fails the test but is
        // still returned.
        TiXmlElement* root = loader.LoadXMLFile(name, nullptr, false);
        EXPECT_NE(root, nullptr) << name;
        return root;
    }

    XMLLoadSave loader;

private:
    Clipboard* m_clipboard = nullptr;
};

// A small visible window made just before the dialog, so the dialog's window is the next one SDL
// numbers. On each of its timer ticks it plays the next step into the dialog as the desktop would;
// a dialog still open long after the last step fails the test instead of hanging it.
struct Driver : GuiObject {
    static constexpr int kPatienceTicks = 300;
    using Step = std::function<void(std::uint32_t dialog)>;

    // The window is made visible and its timer signal is connected to Tick, so steps start once
    // the event loop runs.
    Driver(Orv::Window& window, std::vector<Step> steps) : GuiObject(0, 0), window(window), steps(std::move(steps))
    {
        window.SetVisible(true);
        Orv::ConnectSignal<Orv::Signal::Timer>(&window, &Driver::Tick, this, nullptr);
    }
    void Tick(Orv::Signal::Base*, GuiObject*)
    {
        // Computed on each tick from the driver window, which must be the last window created
        // before the dialog.
        const std::uint32_t dialog = window.GetHostWindow()->GetNative()->GetSdlId() + 1;
        // Ticks after the last step only count.
        if (ticks < steps.size())
            steps[ticks](dialog);
        // With four steps, ticks 5 to 299 do nothing and the 300th throws, so a step that misses
        // its button ends the test instead of waiting forever.
        if (++ticks == kPatienceTicks)
            throw std::runtime_error("the dialog never closed");
    }
    Orv::Window& window;
    std::vector<Step> steps;
    std::size_t ticks = 0;
};

void Click(std::uint32_t id, int x, int y)
{
    // Motion first, then press and release at the same point, so the widget under the pointer sees
    // the pointer before the press.
    sdl_events::PushMotion(id, x, y);
    sdl_events::PushButton(id, sdl_events::kLeft, true, x, y);
    sdl_events::PushButton(id, sdl_events::kLeft, false, x, y);
}

TEST_F(AddObjectDialogTest, TheBuilderAddsTheObjectNamedInTheDialogOnlyWhenTheUserConfirms)
{
    struct Case {
        const char* what;
        int buttonX, buttonY;
        bool added;
    } cases[] = {
        {"OK", kOkX, kOkY, true},
        {"Cancel", kCancelX, kCancelY, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiXmlElement* root = Load("Panel.xml");
        Orv::GridLayout panel(root, false);
        // A bare element given to the call; on a confirmed add it gains the Name attribute.
        TiXmlElement type("Orv::GridLayout");
        Orv::Window driverWindow(Load("Driver.xml"));
        Driver driver(driverWindow, {
                                        [](std::uint32_t id) { Click(id, kEditX, kEditY); },
                                        [](std::uint32_t id) { sdl_events::PushText(id, "Knob"); },
                                        [](std::uint32_t id) { sdl_events::PushKey(id, sdl_events::kTab); },
                                        [&](std::uint32_t id) { Click(id, c.buttonX, c.buttonY); },
                                    });
        // ASSERT_NO_THROW also reports the Driver's runtime_error if the dialog never closes.
        ASSERT_NO_THROW(panel.AddObjectInteractive(&type));
        // On OK the panel's last child is a new CreateObject element named Knob. On Cancel the
        // fixture's own last child, an Object element, stays last.
        TiXmlElement* last = root->LastChild()->ToElement();
        if (c.added) {
            ASSERT_EQ(last->ValueStr(), "CreateObject");
            EXPECT_STREQ(last->Attribute("Name"), "Knob");
            EXPECT_STREQ(type.Attribute("Name"), "Knob");
        } else {
            EXPECT_EQ(last->ValueStr(), "Object");
        }
    }
}

TEST_F(AddObjectDialogTest, ClosingWithoutOkGivesFalseAndTheLastTextTyped)
{
    Orv::Window driverWindow(Load("Driver.xml"));
    Driver driver(driverWindow, {
                                    [](std::uint32_t id) { Click(id, kEditX, kEditY); },
                                    [](std::uint32_t id) { sdl_events::PushText(id, "Dial"); },
                                    [](std::uint32_t id) { Click(id, kCancelX, kCancelY); },
                                });
    // Starts as "stale" to show that the call overwrites it: a cancel still returns false, yet the
    // name holds the typed "Dial".
    std::string name = "stale";
    TiXmlElement* dialog = Load("$ORV/AddObjectWindow/AddObjectDialog.xml");
    EXPECT_FALSE(Orv::RunAddObjectDialogWindow(nullptr, dialog, name));
    EXPECT_EQ(name, "Dial");
}

TEST_F(AddObjectDialogTest, ADocumentWithoutTheDialogObjectAnswersFalseWithAnEmptyName)
{
    Orv::Window driverWindow(Load("Driver.xml"));
    Driver driver(driverWindow, {[](std::uint32_t id) { Click(id, 50, 30); }});
    LogCapture log;
    std::string name = "stale";
    TiXmlElement* dialog = Load("NoWidget.xml");
    EXPECT_FALSE(Orv::RunAddObjectDialogWindow(nullptr, dialog, name));
    // Without the dialog object the name is emptied, and the warning is the last message logged.
    EXPECT_EQ(name, "");
    EXPECT_EQ(log.Messages().back(), "Warning: GetXMLObject: Failed to find object named AddObjectWidget");
}

TEST(AddObjectDialog, TheSlotsKeepTheLastTextAndTheConfirmation)
{
    TiXmlElement element("Orv::AddObjectDialog");
    Orv::AddObjectDialog dialog(&element);
    EXPECT_FALSE(dialog.IsConfirmed());
    EXPECT_EQ(dialog.GetText(), "");
    Orv::Signal::String first("Kn");
    Orv::Signal::String second("Knob");
    // Each String signal replaces the text, so the second one wins. The Activate sent to OKSlot
    // sets the confirmation.
    dialog.StringSlot(&first, nullptr);
    dialog.StringSlot(&second, nullptr);
    Orv::Signal::Activate ok;
    dialog.OKSlot(&ok, nullptr);
    EXPECT_EQ(dialog.GetText(), "Knob");
    EXPECT_TRUE(dialog.IsConfirmed());
}

} // namespace
