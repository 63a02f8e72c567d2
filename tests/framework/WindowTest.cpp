/*
 * Exercises the framework's windows (Window, AppWindow, TitleWindow) on SDL's dummy video driver.
 * Each window is built from an XML fixture, and the checks compare the object's own geometry with
 * the native window its host owns. The fixture fixes the environment and document roots and
 * registers the framework classes before any window exists. Tests either call the host's handlers
 * directly (OnMouseMove, OnTimer, button handlers) or push SDL events and pump them. Signal
 * deliveries are written to string journals and compared in order; the last test walks the type,
 * signal and slot registration tables.
 */
#include "framework/AppWindow.h"
#include "framework/ClassName.h"
#include "framework/GlobalObjectFactory.h"
#include "framework/GridLayout.h"
#include "framework/Image.h"
#include "framework/OrvWnd.h"
#include "framework/Screen.h"
#include "framework/SignalTrigger.h"
#include "framework/Signals.h"
#include "framework/TitleWindow.h"
#include "framework/Window.h"
#include "framework/widgets/EditBox.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "framework/widgets/ObjectSlider.h"
#include "framework/widgets/Text.h"
#include "framework/widgets/TextValidate.h"
#include "framework/widgets/ToggleButton.h"
#include "framework/xml/DocMap.h"
#include "framework/xml/XMLLoadSave.h"
#include "framework/xml/XmlDocument.h"
#include "platform/EventLoop.h"
#include "platform/MainWindow.h"
#include "platform/NativeWindow.h"
#include "tests/support/FakeClock.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Orv::AppWindow;
using Orv::GuiObject;
using Orv::Window;
namespace S = Orv::Signal;

// Shared setup for every test; all documents come from the fixture roots under TUNER_FIXTURES_DIR.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The driver is chosen before StartVideo, so no real display is needed; the overwrite flag
        // 1 replaces any value inherited from the shell, and QUORIL_EDIT_XML is cleared so an
        // inherited value cannot change the run.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        unsetenv("QUORIL_EDIT_XML");
        StartVideo();
        // The roots are set before the classes register, so default documents and relative names
        // resolve into the fixture tree.
        DllDocMapInstance().SetApplicationRoot(TUNER_FIXTURES_DIR "/windows/app");
        DllDocMapInstance().SetLibraryRoot(TUNER_FIXTURES_DIR "/windows/lib");
        RegisterFrameworkClasses();
    }

    // A failed load is recorded against the file name, but the null is still handed back and the
    // test goes on with it.
    TiXmlElement* Load(const std::string& name)
    {
        // The null second argument loads the document for no window;
        // ADocumentLoadedForAWindowForgetsItWhenTheWindowGoes passes an owner's element there
        // instead.
        TiXmlElement* root = m_loader.LoadXMLFile(name, nullptr, false);
        EXPECT_NE(root, nullptr) << name;
        return root;
    }

    // Dereferences both the host and its native window unchecked, so it must only be called on a
    // window that has a host.
    static NativeWindow& Native(Window& window) { return *window.GetHostWindow()->GetNative(); }

private:
    // One loader serves every Load call in a test.
    XMLLoadSave m_loader;
};

TEST_F(WindowTest, LoadingMakesAHiddenThenShownNativeWindowAtTheXmlPlace)
{
    Window window(Load("Parent.xml"));
    ASSERT_NE(window.GetHostWindow(), nullptr);
    // Parent.xml places the window at x 100, y 50 with size 300 by 200; the native rect must match
    // it exactly.
    EXPECT_EQ(Native(window).WindowRect(), (RectI{100, 50, 300, 200}));
    EXPECT_TRUE(Native(window).IsVisible());
    EXPECT_EQ(window.GetTitle(), "Parent");
    EXPECT_TRUE(window.HasOwnWindow());
    // The window's host must name this same object as its root.
    EXPECT_EQ(window.GetHostWnd()->GetRootObject(), &window);
}

TEST_F(WindowTest, ALowerCaseTypeIsABadWindowTypeAndLeavesNoNativeWindow)
{
    // Comparing the live native count before and after shows that the throwing constructor
    // released every native window it made.
    const std::size_t before = LiveNativeWindowCount();
    EXPECT_THROW(Window window(Load("BadType.xml")), XMLLoadSave::XMLLoadSaveException);
    EXPECT_EQ(LiveNativeWindowCount(), before);
}

// A title window without its content document fails after its native window, its global name and
// its place in the document's context exist; none of them may outlive the failure.
TEST_F(WindowTest, AConstructionThatFailsLateUndoesTheNativeWindowAndTheRegistrations)
{
    const std::size_t before = LiveNativeWindowCount();
    TiXmlElement* element = Load("Untitled.xml");
    EXPECT_THROW(Orv::TitleWindow window(element), XMLLoadSave::XMLLoadSaveException);
    EXPECT_EQ(LiveNativeWindowCount(), before);
    EXPECT_EQ(DllGlobalObjectFactoryInstance().FindGlobalObject("Untitled"), nullptr);
    EXPECT_EQ(GetApplicationWindow(element->GetDocument()), nullptr);
    EXPECT_EQ(GetHostScreenManager(element->GetDocument()), nullptr);
    TickWindows();  // no timer reaches the dead window
}

// A popup's document loaded on behalf of the main window's names that window as its owner.
TEST_F(WindowTest, ADocumentLoadedForAWindowForgetsItWhenTheWindowGoes)
{
    // The element pointer is kept outside the scope so the document can still be asked about its
    // window after the owner is destroyed.
    TiXmlElement* menu = nullptr;
    {
        TiXmlElement* root = Load("Parent.xml");
        Window owner(root);
        XMLLoadSave loader;
        // Passing the owner's root as the second argument loads Menu.xml on behalf of that window.
        menu = loader.LoadXMLFile("Menu.xml", root, false);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(GetApplicationWindow(menu->GetDocument()), &owner);
    }
    // Once the owner is destroyed, the document must no longer point at it.
    EXPECT_EQ(GetApplicationWindow(menu->GetDocument()), nullptr);
}

TEST_F(WindowTest, ResizeAndSetPositionKeepTheHostInStep)
{
    Window window(Load("Parent.xml"));
    struct Case {
        const char* what;
        int width;
        int height;
        bool expected;
        RectI host;
    };
    // Resizing to the size the window already has still reports true and leaves the rect
    // unchanged; a new size keeps the place (100, 50) and changes only width and height.
    const Case resizes[] = {
        {"the current size", 300, 200, true, {100, 50, 300, 200}},
        {"a new size", 320, 240, true, {100, 50, 320, 240}},
    };
    for (const Case& c : resizes) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(window.Resize(c.width, c.height), c.expected);
        EXPECT_EQ(Native(window).WindowRect(), c.host);
        EXPECT_EQ(window.GetWidth(), c.host.width);
    }
    // Moving keeps the 320 by 240 size left by the last resize.
    EXPECT_TRUE(window.SetPosition(7, 9));
    EXPECT_EQ(Native(window).WindowRect(), (RectI{7, 9, 320, 240}));
    EXPECT_EQ(window.GetX(), 7);

    // Maximised: a resize to the object's own size is ignored, the host stays on the monitor.
    window.Maximize();
    const RectI monitor = Native(window).MonitorRect();
    // While maximised, SetPosition reports false and the host stays covering the monitor rect.
    EXPECT_FALSE(window.SetPosition(monitor.x, monitor.y));
    EXPECT_EQ(Native(window).WindowRect(), monitor);
    // Restore returns the host to the rect it had before Maximize.
    window.Restore();
    EXPECT_EQ(Native(window).WindowRect(), (RectI{7, 9, 320, 240}));

    // A window built from a null element has no host: Resize reports false and leaves the width at
    // 0, while SetPosition also reports false but still stores the position, so GetX reads 3.
    Window hostless(nullptr);
    EXPECT_FALSE(hostless.Resize(10, 10));
    EXPECT_EQ(hostless.GetWidth(), 0);
    EXPECT_FALSE(hostless.SetPosition(3, 4));
    EXPECT_EQ(hostless.GetX(), 3);
}

TEST_F(WindowTest, APopupStaysHiddenAfterLoadingAndIsKeptOnTheMonitor)
{
    TiXmlElement* root = Load("Popup.xml");
    Window owner(root);
    // The popup is a child element of the owner's document, so the owner must be built first.
    Window popup(root->FirstChildElement("Popup"));
    EXPECT_FALSE(Native(popup).IsVisible());
    EXPECT_EQ(Native(popup).GetKind(), NativeWindow::Kind::Popup);
    const RectI monitor = Native(popup).MonitorRect();
    struct Case {
        int x;
        int y;
        RectI expected;
    };
    // The owner sits at (100, 50), so (10, 20) maps to (110, 70); a point at the monitor's far
    // corner is pulled back until the 50 by 40 popup's right and bottom edges meet the monitor's;
    // a far negative point is clamped to the monitor's origin.
    const Case cases[] = {
        {10, 20, {110, 70, 50, 40}},  // relative to the owner
        {monitor.width, monitor.height, {monitor.x + monitor.width - 50, monitor.y + monitor.height - 40, 50, 40}},
        {-1000, -1000, {monitor.x, monitor.y, 50, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // The return value is ignored; only the resulting host rect is checked.
        popup.SetPosition(c.x, c.y);
        EXPECT_EQ(Native(popup).WindowRect(), c.expected);
    }
}

TEST_F(WindowTest, OnlyAChildWindowFollowsScreenActivation)
{
    TiXmlElement* root = Load("Popup.xml");
    Window owner(root);
    Window child(root->FirstChildElement("Child"));
    ASSERT_NE(child.GetHostWindow(), nullptr);
    EXPECT_EQ(Native(child).GetKind(), NativeWindow::Kind::Child);
    struct Case {
        Window* window;
        bool active;
        bool visible;
    };
    // The child hides on deactivation and shows on activation, while the owner stays visible when
    // deactivated.
    const Case cases[] = {
        {&child, false, false},
        {&child, true, true},
        {&owner, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window == &child ? "child" : "application");
        // The signal carries only the active flag; it is emitted on each window in turn.
        S::ScreenActivation activation(c.active);
        c.window->Emit(activation);
        EXPECT_EQ(c.window->IsVisible(), c.visible);
        EXPECT_EQ(Native(*c.window).IsVisible(), c.visible);
    }
}

TEST_F(WindowTest, CenterOnScreenPutsTheWindowInTheMiddleOfItsMonitor)
{
    Window window(Load("Parent.xml"));
    window.CenterOnScreen();
    const RectI monitor = Native(window).MonitorRect();
    // Integer division centres the 300 by 200 window; on a 1024 by 768 monitor at the origin this
    // gives x (1024 - 300) / 2 = 362 and y (768 - 200) / 2 = 284.
    const RectI expected{monitor.x + (monitor.width - 300) / 2, monitor.y + (monitor.height - 200) / 2, 300, 200};
    EXPECT_EQ(Native(window).WindowRect(), expected);
    EXPECT_EQ(window.GetX(), expected.x);
    EXPECT_EQ(window.GetY(), expected.y);
}

TEST_F(WindowTest, AKeyConnectedOnTheWindowIsBoundWhereItsScreenManagerLooksKeysUp)
{
    constexpr std::uint32_t kKey = 0x80000075;  // a virtual key with bit 31 set, bound nowhere else
    Window window(Load("Parent.xml"));
    // The signal is held by shared pointer, and the lookup below must return that same pointer,
    // not a copy.
    const boost::shared_ptr<S::_Base> signal(new S::SelectNextObject(S::SelectNextObject::Down));
    window.ConnectKeyToSignal(kKey, signal);
    // The binding is looked up in the global trigger table rather than through the window.
    const Orv::SignalTrigger* trigger = Orv::SignalTriggersInstance().Find(kKey);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->signal, signal);
}

TEST_F(WindowTest, CloseHidesAWindowThatRunsNoLoopAndEmitsCloseSignal)
{
    Window window(Load("Parent.xml"));
    int closed = 0;
    // A local receiver whose slot increments the caller's counter, so the number of CloseSignal
    // emissions can be read afterwards.
    struct Counter : GuiObject {
        explicit Counter(int& count) : GuiObject(0, 0), count(count) {}
        void Count(S::Base*, GuiObject*) { ++count; }
        int& count;
    } counter(closed);
    Orv::ConnectSignal<Window::CloseSignal>(&window, &Counter::Count, &counter, nullptr);
    // With no modal loop running, Close must hide both the object and its native window and emit
    // CloseSignal exactly once.
    window.Close();
    EXPECT_FALSE(window.IsVisible());
    EXPECT_FALSE(Native(window).IsVisible());
    EXPECT_EQ(closed, 1);
}

// Records the modal run of a dialog over a parent window.
class RecordingWindow : public Window {
public:
    // Overrides the virtual SetPosition and SetVisible so the calls that Window itself makes
    // during DoModal are logged; the journal is referenced, not owned, and must outlive the
    // window.
    RecordingWindow(TiXmlElement* element, std::vector<std::string>& journal) : Window(element), journal(journal) {}
    bool SetPosition(int x, int y) override
    {
        // The entry is logged before the base call, so the journal shows calls in the order they
        // were made.
        journal.push_back("position " + std::to_string(x) + "," + std::to_string(y));
        return Window::SetPosition(x, y);
    }
    void SetVisible(bool visible) override
    {
        journal.push_back(visible ? "show" : "hide");
        Window::SetVisible(visible);
    }
    std::vector<std::string>& journal;
};

// Records the signals a dialog emits during DoModal; Tick samples the parent's input state while
// the loop runs and then closes the dialog, so each loop ends after its first timer tick.
class Listener : public GuiObject {
public:
    Listener(std::vector<std::string>& journal, Window& dialog, Window& parent)
        : GuiObject(0, 0), journal(journal), dialog(dialog), parent(parent)
    {
    }
    void Connections(S::Base*, GuiObject*) { journal.push_back("connections"); }
    void Ready(S::Base*, GuiObject*) { journal.push_back("ready"); }
    void Activated(S::Base*, GuiObject*) { journal.push_back("focus"); }
    void Tick(S::Base*, GuiObject*)
    {
        journal.push_back(std::string("loop, parent input ") +
                          (parent.GetHostWindow()->GetNative()->IsInputEnabled() ? "on" : "off"));
        // Closing from inside the tick is what ends the modal loop; without it DoModal would not
        // return.
        dialog.Close();
    }
    std::vector<std::string>& journal;
    Window& dialog;
    Window& parent;
};

TEST_F(WindowTest, DoModalShowsConnectsRunsTheLoopAndGivesTheParentItsInputBack)
{
    Window parent(Load("Parent.xml"));
    std::vector<std::string> journal;
    RecordingWindow dialog(Load("Dialog.xml"), journal);
    Listener listener(journal, dialog, parent);
    Orv::ConnectSignal<S::ConnectXMLSlots>(&dialog, &Listener::Connections, &listener, nullptr);
    Orv::ConnectSignal<S::ObjectReady>(&dialog, &Listener::Ready, &listener, nullptr);
    Orv::ConnectSignal<S::WindowActivated>(&dialog, &Listener::Activated, &listener, nullptr);
    Orv::ConnectSignal<S::Timer>(&dialog, &Listener::Tick, &listener, nullptr);
    // Drops anything recorded while building and connecting, so the journal holds only what
    // DoModal does.
    journal.clear();

    dialog.DoModal(&parent);
    journal.push_back(std::string("parent input ") +
                      (parent.GetHostWindow()->GetNative()->IsInputEnabled() ? "on" : "off"));
    // The dialog is positioned before it is shown, ConnectXMLSlots arrives twice, then ObjectReady
    // and the activation, and only then does the loop run, with the parent's input off until
    // DoModal returns.
    const std::vector<std::string> expected = {
        "position 130,90", "show", "connections", "connections", "ready", "focus", "loop, parent input off",
        "parent input on"};
    EXPECT_EQ(journal, expected);
    EXPECT_TRUE(dialog.IsVisible());  // the caller hides it

    // The loop is over: a later Close hides instead of ending a loop that no longer runs.
    dialog.Close();
    EXPECT_FALSE(dialog.IsVisible());
}

// The window manager's close: on a dialog it ends the dialog's loop only; on the main window it
// ends every loop, the dialog's open over it as well.
TEST_F(WindowTest, TheWindowManagersCloseEndsADialogOrOnTheMainWindowEveryLoop)
{
    Window main(Load("Parent.xml"));
    // Marking this window as the main window is what lets a close on it end every running loop.
    main.GetHostWindow()->MakeMainWindow();
    Window dialog(Load("Dialog.xml"));
    // Timer slots forward to replaceable callbacks, so each pass of the loop below installs fresh
    // behaviour over the same connections.
    struct Ticks : GuiObject {
        Ticks() : GuiObject(0, 0) {}
        void Main(S::Base*, GuiObject*) { onMain(); }
        void Dialog(S::Base*, GuiObject*) { onDialog(); }
        std::function<void()> onMain, onDialog;
    } ticks;
    Orv::ConnectSignal<S::Timer>(&main, &Ticks::Main, &ticks, nullptr);
    Orv::ConnectSignal<S::Timer>(&dialog, &Ticks::Dialog, &ticks, nullptr);
    // The SDL ids address the close events pushed below.
    const std::uint32_t mainId = Native(main).GetSdlId();
    const std::uint32_t dialogId = Native(dialog).GetSdlId();

    for (const bool closeMain : {false, true}) {
        SCOPED_TRACE(closeMain ? "main window closed" : "dialog closed");
        std::vector<std::string> journal;
        // opened makes the first main tick open the dialog exactly once; inDialog ignores main
        // ticks while the dialog's loop runs; the exchanged flags push each close event only once.
        bool opened = false, inDialog = false, dialogCloseSent = false, mainCloseSent = false;
        ticks.onMain = [&] {
            if (inDialog)
                return;  // every visible window ticks in the dialog's loop too
            if (!opened) {
                opened = inDialog = true;
                // Runs the dialog's loop nested inside the main window's; its first tick pushes
                // the close, aimed at the dialog or at the main window.
                dialog.DoModal(&main);
                inDialog = false;
                // DoModal leaves the dialog shown, so the callback hides it as a caller would.
                dialog.SetVisible(false);
                journal.push_back("dialog ended");
            } else if (!std::exchange(mainCloseSent, true)) {
                journal.push_back("main closed");
                sdl_events::PushWindowClose(mainId);
            }
        };
        ticks.onDialog = [&] {
            if (!std::exchange(dialogCloseSent, true))
                sdl_events::PushWindowClose(closeMain ? mainId : dialogId);
        };
        // Runs the main window's loop with no parent; it returns only when a close reaches the
        // main window.
        main.DoModal(nullptr);
        journal.push_back("main ended");
        const std::vector<std::string> expected =
            closeMain ? std::vector<std::string>{"dialog ended", "main ended"}
                      : std::vector<std::string>{"dialog ended", "main closed", "main ended"};
        EXPECT_EQ(journal, expected);
    }
}

TEST_F(WindowTest, AReusedDialogOpensAtTheSamePlaceEveryTime)
{
    Window parent(Load("Parent.xml"));
    std::vector<std::string> journal;
    // The same dialog object is opened three times; each run ends on its first tick through the
    // listener.
    RecordingWindow dialog(Load("Dialog.xml"), journal);
    Listener listener(journal, dialog, parent);
    Orv::ConnectSignal<S::Timer>(&dialog, &Listener::Tick, &listener, nullptr);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        dialog.DoModal(&parent);
        // Each run must open at the same place, 130 by 90, whatever the previous run left behind.
        EXPECT_EQ(dialog.GetX(), 130);
        EXPECT_EQ(dialog.GetY(), 90);
        dialog.SetVisible(false);
    }
}

TEST_F(WindowTest, MinimiseAndRestoreWorkWithoutAWindowManagerAndKeepTheSize)
{
    TiXmlElement* element = Load("Drag.xml");
    // The attribute is changed in the loaded element before the window is built from it.
    element->SetAttribute("PreserveAspect", "false");
    AppWindow window(element);
    window.Minimize();
    EXPECT_TRUE(window.IsMinimized());
    window.GetHostWindow()->OnSize(0, 0);  // what a system may report for an icon
    // While minimised, the zero size reported for the icon is not taken; the window keeps 400 by
    // 200.
    EXPECT_EQ(window.GetWidth(), 400);
    EXPECT_EQ(window.GetHeight(), 200);
    window.Restore();
    EXPECT_FALSE(window.IsMinimized());
    EXPECT_EQ(Native(window).WindowRect(), (RectI{100, 50, 400, 200}));
    window.GetHostWindow()->OnSize(420, 210);  // a size while shown is followed
    EXPECT_EQ(window.GetWidth(), 420);
    // The slot toggles: the first call maximises and the second restores; its signal and sender
    // arguments are unused here and passed as null.
    window.MaxRestoreSlot(nullptr, nullptr);
    EXPECT_TRUE(window.IsMaximized());
    window.MaxRestoreSlot(nullptr, nullptr);
    EXPECT_FALSE(window.IsMaximized());
}

TEST_F(WindowTest, TheMainWindowAnswersForItsClientSizeWhileItLives)
{
    {
        Window window(Load("Parent.xml"));
        window.GetHostWindow()->MakeMainWindow();
        // The size is available only while a main window exists; after the scope destroys it, the
        // optional is empty.
        const std::optional<ClientSize> size = MainWindowClientSize();
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, 300);
        EXPECT_EQ(size->height, 200);
    }
    EXPECT_FALSE(MainWindowClientSize());
}

// What the root window of a host hears, in order.
class InputRecorder : public GuiObject {
public:
    // Mouse and drop signals are connected on the window, but KeyPress is connected on the
    // recorder itself, because keys go to the focused object and the test gives the recorder
    // focus.
    explicit InputRecorder(Window& window) : GuiObject(0, 0)
    {
        Orv::ConnectSignal<S::LeftButtonDown>(&window, &InputRecorder::Press, this, nullptr);
        Orv::ConnectSignal<S::LeftButtonDblClk>(&window, &InputRecorder::Double, this, nullptr);
        Orv::ConnectSignal<S::LeftButtonUp>(&window, &InputRecorder::Release, this, nullptr);
        Orv::ConnectSignal<S::MouseMove>(&window, &InputRecorder::Move, this, nullptr);
        Orv::ConnectSignal<S::DropFile>(&window, &InputRecorder::Drop, this, nullptr);
        Orv::ConnectSignal<S::KeyPress>(this, &InputRecorder::Key, this, nullptr);
    }
    void Press(S::Base* s, GuiObject*) { Add("down", s); }
    void Double(S::Base* s, GuiObject*) { Add("double", s); }
    void Release(S::Base* s, GuiObject*) { Add("up", s); }
    void Move(S::Base* s, GuiObject*) { Add("move", s); }
    void Drop(S::Base* s, GuiObject*) { journal.push_back("drop " + static_cast<S::DropFile*>(s)->path); }
    void Key(S::Base* s, GuiObject*) { journal.push_back("key " + std::to_string(static_cast<S::KeyPress*>(s)->key)); }
    std::vector<std::string> journal;

private:
    // Treats the signal as positional; it is used only for the button and move signals, which
    // carry x and y.
    void Add(const std::string& what, S::Base* s)
    {
        const auto* p = static_cast<S::Positional*>(s);
        journal.push_back(what + " " + std::to_string(p->x) + "," + std::to_string(p->y));
    }
};

TEST_F(WindowTest, DesktopEventsReachTheScreenManagerAsWindowsMessagesWould)
{
    // The clock is frozen at 0, so the second press falls inside the double-click interval no
    // matter how long the run takes.
    FakeClock clock(0);
    Window window(Load("ToolTip.xml"));  // at the screen's origin, where a drop lands here
    InputRecorder recorder(window);
    window.GetHostWnd()->SetFocusedObject(&recorder);
    // Drains the events from creating and showing the window before clearing the journal, so only
    // the pushed events are compared.
    PumpEvents();
    recorder.journal.clear();
    const std::uint32_t id = Native(window).GetSdlId();
    // The typed text "a" arrives at the focused object as key 97, its character code.
    sdl_events::PushText(id, "a");
    sdl_events::PushMotion(id, 10, 12);
    sdl_events::PushMotion(id, 10, 12);  // no move: dropped
    sdl_events::PushButton(id, sdl_events::kLeft, true, 10, 12);
    sdl_events::PushButton(id, sdl_events::kLeft, false, 10, 12);
    sdl_events::PushButton(id, sdl_events::kLeft, true, 11, 12);  // soon and near: a double click
    sdl_events::PushButton(id, sdl_events::kLeft, false, 11, 12);
    sdl_events::PushDrop(id, "/tmp/first.wav");
    PumpEvents();
    // The second press is reported as "double" instead of "down", and its release is an ordinary
    // "up".
    const std::vector<std::string> expected = {"key 97",   "move 10,12",   "down 10,12", "up 10,12",
                                               "double 11,12", "up 11,12", "drop /tmp/first.wav"};
    EXPECT_EQ(recorder.journal, expected);
}

// ---- application window ----

struct Drag {
    enum Kind { Down, Move, Up } kind;
    int x;
    int y;
};

TEST_F(WindowTest, TheApplicationWindowIsDraggedAndResizedByItsHandles)
{
    struct Case {
        const char* what;
        const char* preserveAspect;
        const char* minFactor;
        std::vector<Drag> steps;
        RectI expected;  // the window's place and size afterwards
    };
    // Drag.xml places the window at (100, 50) with size 400 by 200. A press at (50, 10) on the
    // move handle followed by a move to (60, 15) shifts it by (10, 5) to (110, 55). A resize from
    // (390, 190) to (410, 220) adds 20 and 30, giving 420 by 230. With the aspect kept, a press at
    // height 100 snaps the window to 200 by 100, and a move to height 150 makes it 300 by 150.
    const Case cases[] = {
        {"a drag on Move moves", "false", "0", {{Drag::Down, 50, 10}, {Drag::Move, 60, 15}, {Drag::Up, 60, 15}},
         {110, 55, 400, 200}},
        {"a press outside the handles does nothing", "false", "0", {{Drag::Down, 200, 150}, {Drag::Move, 260, 190}},
         {100, 50, 400, 200}},
        {"a drag on Resize resizes", "false", "0", {{Drag::Down, 390, 190}, {Drag::Move, 410, 220}},
         {100, 50, 420, 230}},
        {"past the top-left the size stays at least 1", "false", "0.5",
         {{Drag::Down, 390, 190}, {Drag::Move, -500, -500}}, {100, 50, 1, 1}},
        {"with the aspect kept a press snaps the size", "true", "0", {{Drag::Down, 390, 100}}, {100, 50, 200, 100}},
        {"the aspect follows the pointer's height", "true", "0", {{Drag::Down, 390, 100}, {Drag::Move, 0, 150}},
         {100, 50, 300, 150}},
        {"the minimum holds with the aspect kept", "true", "0.5",
         {{Drag::Down, 390, 100}, {Drag::Move, 0, 30}}, {100, 50, 100, 50}},
        {"after the button is up nothing follows", "false", "0",
         {{Drag::Down, 390, 190}, {Drag::Up, 390, 190}, {Drag::Move, 500, 300}}, {100, 50, 400, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiXmlElement* element = Load("Drag.xml");
        element->SetAttribute("PreserveAspect", c.preserveAspect);
        element->SetAttribute("ResizeMinFactor", c.minFactor);
        AppWindow window(element);
        // The handlers are called directly on the host, with no SDL events in between.
        OrvWnd& host = *window.GetHostWindow();
        for (const Drag& step : c.steps) {
            if (step.kind == Drag::Down)
                host.OnLeftButtonDown(step.x, step.y);
            else if (step.kind == Drag::Move)
                host.OnMouseMove(step.x, step.y, true);
            else
                host.OnLeftButtonUp(step.x, step.y);
        }
        // The object's geometry and the native window's rect must agree after every drag.
        EXPECT_EQ((RectI{window.GetX(), window.GetY(), window.GetWidth(), window.GetHeight()}), c.expected);
        EXPECT_EQ(Native(window).WindowRect(), c.expected);
    }
}

// However far past the top-left the handle is dragged, it can be grabbed again at the window's
// bottom-right pixel to make the window bigger.
TEST_F(WindowTest, AWindowDraggedSmallestCanStillBeGrabbedAndEnlarged)
{
    for (const char* preserveAspect : {"false", "true"}) {
        SCOPED_TRACE(std::string("PreserveAspect=") + preserveAspect);
        TiXmlElement* element = Load("Drag.xml");
        element->SetAttribute("PreserveAspect", preserveAspect);
        AppWindow window(element);
        OrvWnd& host = *window.GetHostWindow();
        // Drags the resize handle far past the top-left, shrinking the window to its smallest
        // size.
        host.OnLeftButtonDown(390, 190);
        host.OnMouseMove(-500, -500, true);
        host.OnLeftButtonUp(-500, -500);
        ASSERT_GE(window.GetWidth(), 1);
        ASSERT_GE(window.GetHeight(), 1);
        PumpEvents();  // the desktop's answer lays the window out at its new size
        // The bottom-right pixel of the shrunken window must still fall on the resize handle.
        const int right = window.GetWidth() - 1;
        const int bottom = window.GetHeight() - 1;
        host.OnLeftButtonDown(right, bottom);
        host.OnMouseMove(right + 100, bottom + 100, true);
        // A move of 100 past that pixel must grow the window on both axes.
        EXPECT_GT(window.GetHeight(), bottom + 1);
        EXPECT_GT(window.GetWidth(), right + 1);
    }
}

TEST_F(WindowTest, TheMinimumAndTheAspectAreFixedAtTheFirstPress)
{
    TiXmlElement* element = Load("Drag.xml");
    element->SetAttribute("PreserveAspect", "true");
    element->SetAttribute("ResizeMinFactor", "0.25");
    AppWindow window(element);
    // The minimum is the factor times the snapped size: 0.25 of 200 by 100 gives 50 by 25, and the
    // aspect is 100 / 200 = 0.5.
    window.GetHostWindow()->OnLeftButtonDown(390, 100);  // snaps to 200 by 100
    EXPECT_EQ(window.GetMinimumWidth(), 50);
    EXPECT_EQ(window.GetMinimumHeight(), 25);
    EXPECT_FLOAT_EQ(window.GetAspect(), 0.5f);
    window.GetHostWindow()->OnLeftButtonUp(390, 100);
    window.Resize(300, 300);
    // A second press after resizing to 300 by 300 must keep the minimum and aspect taken at the
    // first press.
    window.GetHostWindow()->OnLeftButtonDown(10, 290);
    EXPECT_EQ(window.GetMinimumWidth(), 50);
    EXPECT_FLOAT_EQ(window.GetAspect(), 0.5f);
}

// ---- title window ----

TEST_F(WindowTest, TheTitleWindowsContentFillsTheWindowBelowItsMoveHandle)
{
    struct Case {
        const char* file;
        RectI content;
    };
    // In each fixture the window is 200 by 120; the content starts below the move handle and fills
    // the rest, so a 20-pixel handle leaves 100 in height, and with no handle the content covers
    // the whole window.
    const Case cases[] = {
        {"Titled.xml", {0, 20, 200, 100}},
        {"TitledByFraction.xml", {0, 12, 200, 108}},
        {"TitledWithoutHandle.xml", {0, 0, 200, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Orv::TitleWindow window(Load(c.file));
        GuiObject* content = window.GetContent();
        ASSERT_NE(content, nullptr);
        EXPECT_EQ((RectI{content->GetX(), content->GetY(), content->GetWidth(), content->GetHeight()}), c.content);
        // The content must also be registered under the name "Content" beneath this window in the
        // global factory.
        EXPECT_EQ(DllGlobalObjectFactoryInstance().FindObject(&window, "Content"), content);
        EXPECT_EQ(window.GetTypeName(), "Orv::TitleWindow");
    }
}

// ---- tooltips ----

class TipOwner : public GuiObject {
public:
    // Places itself at the origin with size 50 by 50, so a pointer resting inside the window can
    // fall on it.
    TipOwner() : GuiObject(0, 0) { SetPosition(0, 0), Resize(50, 50); }
    int OnShowToolTip(S::Base* signal, GuiObject*) override
    {
        // Claims the request by writing itself into the signal, which makes it the window's shown
        // tooltip object.
        static_cast<S::ShowToolTip*>(signal)->claimedBy = this;
        ++shown;
        return 1;
    }
    bool ShowToolTip(bool show, const Orv::Point&) override
    {
        // Only hide requests are counted; show requests just succeed.
        if (!show)
            ++hidden;
        return true;
    }
    int shown = 0;
    int hidden = 0;
};

TEST_F(WindowTest, ATooltipClaimedByAnObjectThatDiesIsDroppedWithIt)
{
    FakeClock clock(0);
    Window window(Load("ToolTip.xml"));
    OrvWnd& host = *window.GetHostWindow();
    auto owner = std::make_unique<TipOwner>();
    window.AddChild(owner.get(), false);
    const HostWindow::ScreenPoint cursor = NativeWindow::CursorPosition();
    const RectI rect = Native(window).WindowRect();
    // The cursor's screen position is turned into window coordinates by subtracting the window's
    // origin.
    const int x = cursor.x - rect.x;
    const int y = cursor.y - rect.y;
    ASSERT_TRUE(window.Contains(x, y)) << "the pointer must rest inside the window";
    host.OnMouseMove(x, y, true);
    // The rest starts at time 0; at 1000 ms no tip is shown yet, and at 1001 it is.
    clock.Advance(1000);
    host.OnTimer();
    EXPECT_EQ(owner->shown, 0);  // exactly one second is not yet a rest
    clock.Advance(1);
    host.OnTimer();
    EXPECT_EQ(owner->shown, 1);
    EXPECT_EQ(window.GetShownToolTipObject(), owner.get());

    // Destroying the claimant must clear the window's shown tooltip object at once; the timer,
    // move and press calls that follow run the tooltip paths with no owner left to reach.
    owner.reset();
    EXPECT_EQ(window.GetShownToolTipObject(), nullptr);
    clock.Advance(10000);
    host.OnTimer();
    host.OnMouseMove(x + 1, y, true);
    host.OnLeftButtonDown(x, y);
}

TEST_F(WindowTest, AShownTooltipIsHiddenAfterFiveSecondsAndByAPress)
{
    FakeClock clock(0);
    Window window(Load("ToolTip.xml"));
    OrvWnd& host = *window.GetHostWindow();
    TipOwner owner;
    window.AddChild(&owner, false);
    const HostWindow::ScreenPoint cursor = NativeWindow::CursorPosition();
    const RectI rect = Native(window).WindowRect();
    host.OnMouseMove(cursor.x - rect.x, cursor.y - rect.y, true);
    clock.Advance(1001);
    host.OnTimer();
    ASSERT_EQ(owner.shown, 1);
    // The tip was shown at 1001; at 5000 it is still up, and one more millisecond hides it.
    clock.Advance(3999);
    host.OnTimer();
    EXPECT_EQ(owner.hidden, 0);
    clock.Advance(1);
    host.OnTimer();
    EXPECT_EQ(owner.hidden, 1);
    // A right-button press must also clear the shown tooltip object.
    host.OnRightButtonDown(cursor.x - rect.x, cursor.y - rect.y);
    EXPECT_EQ(window.GetShownToolTipObject(), nullptr);
}

// ---- registration ----

template <class T>
const std::string& ClassNameOf()
{
    return Orv::ClassName<T>();
}

// The framework's registration table, entry by entry and in its order. The widget types, slots
// and signals that are not built yet join their tables here, at their place, as they land.
TEST_F(WindowTest, TheFrameworkTypesAreRegisteredWithTheirDefaultDocuments)
{
    auto& factory = DllGlobalObjectFactoryInstance();
    struct Type {
        const char* name;
        const char* document;
        const std::string& (*className)();
    };
    const Type types[] = {
        {"Orv::Screen", "$ORV/Objects/Screen/Screen.xml", &ClassNameOf<Orv::Screen>},
        {"Orv::Text", "$ORV/Objects/Text/Text.xml", &ClassNameOf<Orv::Text>},
        {"Orv::ToggleButton", "$ORV/Objects/ToggleButton/ToggleButton.xml", &ClassNameOf<Orv::ToggleButton>},
        {"Orv::Window", "$ORV/Objects/Window/Window.xml", &ClassNameOf<Window>},
        {"Orv::GridLayout", "$ORV/Objects/GridLayout/GridLayout.xml", &ClassNameOf<Orv::GridLayout>},
        {"Orv::EditBox", "$ORV/Objects/EditBox/EditBox.xml", &ClassNameOf<Orv::EditBox>},
        {"Orv::TextValidate::Float", "$ORV/Objects/TextValidateFloat/TextValidateFloat.xml",
         &ClassNameOf<Orv::TextValidate::Float>},
        {"Orv::TextValidate::Int", "$ORV/Objects/TextValidateInt/TextValidateInt.xml",
         &ClassNameOf<Orv::TextValidate::Int>},
        {"Orv::ObjectSlider", "$ORV/Objects/ObjectSlider/ObjectSlider.xml", &ClassNameOf<Orv::ObjectSlider>},
        {"Orv::Image", "$ORV/Objects/Image/Image.xml", &ClassNameOf<Orv::Image>},
        {"Orv::TitleWindow", "$ORV/Objects/TitleWindow/TitleWindow.xml", &ClassNameOf<Orv::TitleWindow>},
    };
    for (const Type& type : types) {
        SCOPED_TRACE(type.name);
        // The registered name must match the class name, and each type must map to its default
        // document.
        EXPECT_EQ(type.className(), type.name);
        EXPECT_EQ(DllDocMapInstance().GetDefaultXML(type.name), type.document);
    }

    struct SignalEntry {
        const char* name;
        unsigned (*id)();
    };
    const SignalEntry signals[] = {
        {"Orv::Signal::Hide", &S::GetId<S::Hide>},
        {"Orv::Signal::Show", &S::GetId<S::Show>},
        {"Orv::TextValidate::Validate", &S::GetId<Orv::TextValidate::Validate>},
        {"Orv::Signal::LeftButtonDown", &S::GetId<S::LeftButtonDown>},
        {"Orv::Signal::RightButtonDown", &S::GetId<S::RightButtonDown>},
        {"Orv::Signal::Activate", &S::GetId<S::Activate>},
        {"Orv::Signal::String", &S::GetId<S::String>},
        {"Orv::Signal::ScreenActivation", &S::GetId<S::ScreenActivation>},
        {"Orv::Signal::ObjectSelected", &S::GetId<S::ObjectSelected>},
        {"Orv::Signal::ObjectDeselected", &S::GetId<S::ObjectDeselected>},
        {"Orv::Signal::ObjectVisibilityChange", &S::GetId<S::ObjectVisibilityChange>},
        {"Orv::Signal::EditBoxSignal", &S::GetId<S::EditBoxSignal>},
        {"Orv::Window::CloseSignal", &S::GetId<Window::CloseSignal>},
        {"Orv::Window::VisibleSignal", &S::GetId<Window::VisibleSignal>},
        {"Orv::Signal::ObjectReady", &S::GetId<S::ObjectReady>},
    };
    for (const SignalEntry& signal : signals) {
        SCOPED_TRACE(signal.name);
        // Every signal must have a nonzero id, the factory must return that id by name, and
        // creating a signal by name must yield an object of that type.
        EXPECT_NE(signal.id(), 0u);
        EXPECT_EQ(factory.GetSignalId(signal.name), signal.id());
        ASSERT_TRUE(factory.CreateSignal(signal.name));
        EXPECT_EQ(factory.CreateSignal(signal.name)->GetTypeId(), signal.id());
    }

    // Each slot binds to an object of its class, to no object of another, and accepts its signal
    // type (any, for Base) and no other.
    TiXmlDocument screenDocument;
    // The screen and the validators are built from inline documents, so no fixture file is needed
    // for them.
    screenDocument.Parse("<Orv::Screen/>");
    Orv::Screen screen(screenDocument.RootElement());
    Window window(Load("Parent.xml"));
    GuiObject plain(1, 0);
    TiXmlDocument validators;
    validators.Parse("<Validators><Orv::TextValidate::Float/><Orv::TextValidate::Int/></Validators>");
    // The two validators come from the first and second children of the same parsed document.
    Orv::TextValidate::Float decimals(validators.RootElement()->FirstChildElement());
    Orv::TextValidate::Int integers(validators.RootElement()->FirstChildElement()->NextSiblingElement());
    struct SlotEntry {
        const char* name;
        unsigned (*accepts)();
        GuiObject* receiver;  // of the slot's class; null when this test builds none
        GuiObject* stranger;  // of no class the slot binds to; null when every object will do
    };
    const SlotEntry slots[] = {
        {"Orv::GridLayout::SlotRestartAnimation", &S::GetId<S::ScreenActivation>, &window, &plain},
        {"Orv::GuiObject::SlotShow", &S::GetId<S::Base>, &plain, nullptr},
        {"Orv::GuiObject::SlotHide", &S::GetId<S::Base>, &plain, nullptr},
        {"Orv::Screen::SlotScreenBack", &S::GetId<S::Base>, &screen, &window},
        {"Orv::Screen::SlotResetBackStack", &S::GetId<S::Base>, &screen, &window},
        {"Orv::TextValidate::Float::SlotValidate", &S::GetId<Orv::TextValidate::Validate>, &decimals, &integers},
        {"Orv::TextValidate::Int::SlotValidate", &S::GetId<Orv::TextValidate::Validate>, &integers, &decimals},
        {"Orv::Window::CloseSlot", &S::GetId<S::Base>, &window, &screen},
        {"Orv::Window::HideSlot", &S::GetId<S::Base>, &window, &screen},
        {"Orv::Window::MinimizeSlot", &S::GetId<S::Base>, &window, &screen},
        {"Orv::Window::MaxRestoreSlot", &S::GetId<S::Base>, &window, &screen},
        {"Orv::Window::ToggleVisibilitySlot", &S::GetId<S::Base>, &window, &screen},
        {"Orv::ToggleButton::SlotToggle", &S::GetId<S::Base>, nullptr, &window},  // bound from XML in ToggleButtonTest
    };
    for (const SlotEntry& slot : slots) {
        SCOPED_TRACE(slot.name);
        const unsigned accepted = slot.accepts();
        const bool any = accepted == S::GetId<S::Base>();
        if (slot.receiver) {
            EXPECT_TRUE(factory.GetSlot(slot.name, slot.receiver, any ? S::GetId<S::Activate>() : accepted));
        }
        if (slot.stranger) {
            EXPECT_FALSE(factory.GetSlot(slot.name, slot.stranger, any ? S::GetId<S::Activate>() : accepted));
        }
        // A slot with a specific signal type must refuse Activate even on an object of its own
        // class.
        if (!any && slot.receiver) {
            EXPECT_FALSE(factory.GetSlot(slot.name, slot.receiver, S::GetId<S::Activate>()));
        }
    }
    // The Window built from Parent.xml reports its registered type name.
    EXPECT_EQ(window.GetTypeName(), "Orv::Window");
}

} // namespace
