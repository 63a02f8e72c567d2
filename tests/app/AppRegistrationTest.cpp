// The application's registrations as the program makes them, checked through the framework's
// factory and the program's own installed documents, on the rig's display and sound server.

#include "app/AppRegistration.h"

#include "app/AboutWindow.h"
#include "app/AppMenuButton.h"
#include "app/MetronomeLayout.h"
#include "app/TunerLayout.h"
#include "audio/AudioIO.h"
#include "framework/AppWindow.h"
#include "framework/GlobalObjectFactory.h"
#include "framework/OrvWnd.h"
#include "framework/Signals.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "framework/widgets/MessageBoxA.h"
#include "framework/widgets/ToggleButton.h"
#include "framework/xml/DocMap.h"
#include "framework/xml/XMLLoadSave.h"
#include "platform/EventLoop.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RigAudio.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace S = Orv::Signal;
using Orv::GuiObject;

// The program's installed folder, taken from the TUNER_PROGRAM_DIR macro; documents such as
// XML/Tuner.xml are found under it through the doc map.
constexpr const char* kProgramDir = TUNER_PROGRAM_DIR;
// The prefix the factory logs before an unknown type name; the tests look for it, followed by the
// name, in the captured messages.
constexpr const char* kMissingType = "GlobalObjectFactory: Failed to create object of type ";

// The application's type names, in the order it registers them.
const std::vector<std::string> kTypeNames = {
    "AboutWindow", "ComboBox", "MessageBoxA", "MetronomeLayout", "SampleVis", "MetronomeSampleVis",
    "TuneVis", "MetronomeVis", "ThresholdVis", "PowerLightVis", "BeatLightVis", "TunerLayout",
    "ComboMenuButton", "FocusMenuButton", "MenuButton",
};

// True when any message contains text as a substring; false for an empty list.
bool Mentions(const std::vector<std::string>& messages, const std::string& text)
{
    for (const std::string& message : messages)
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}

// Owns the TiXmlDocument so the element returned by Root stays valid for as long as this object
// lives; Root gives null when the text has no root element.
class ParsedElement {
public:
    explicit ParsedElement(const std::string& text) { m_document.Parse(text.c_str()); }
    TiXmlElement* Root() { return m_document.RootElement(); }

private:
    TiXmlDocument m_document;
};

class AppRegistrationTest : public testing::Test {
protected:
    // Runs once for the whole suite, so every test shares one factory state; the environment is
    // set before video starts, and the doc map roots are set before registration.
    static void SetUpTestSuite()
    {
        // Being static, the temporary folder lives for the rest of the process, so XDG_CONFIG_HOME
        // names an existing folder in every test, and settings are written there rather than to
        // the user's configuration.
        static TempFolder config;
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        // Removed so that the surrounding environment cannot change how the documents are loaded
        // here.
        unsetenv("QUORIL_EDIT_XML");
        StartVideo();
        DllDocMapInstance().SetApplicationRoot(kProgramDir);
        // The framework's own documents are in lib/ORV/XML, reached from the program folder's
        // parent.
        DllDocMapInstance().SetLibraryRoot(std::string(kProgramDir) + "/../lib/ORV/XML");
        // As the program does it.
        RegisterApplicationClasses();
        RegisterFrameworkClasses();
    }

    void SetUp() override
    {
        // Checked in every test, not once per suite, so a missing display fails each test with the
        // hint.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run inside scripts/rig";
        REQUIRE_AUDIO_RIG();
        // Each test loads its own root from Tuner.xml into its own loader.
        root = loader.LoadXMLFileOrThrow("XML/Tuner.xml", nullptr, false);
    }

    void TearDown() override
    {
        // The window is hidden before it is destroyed, and both audio streams are stopped
        // afterwards, because the shown tuner screen starts capturing.
        if (window)
            window->SetVisible(false);
        window.reset();
        AudioIOInstance().GetCaptureStream().Stop();
        AudioIOInstance().GetOutputStream().Stop();
    }

    // The program's window, shown, with its connections made and its screens ready.
    void OpenWindow()
    {
        window = std::make_unique<Orv::AppWindow>(loader.GetChild(root, "TunerApp"));
        window->SetVisible(true);
        // ObjectReady is broadcast after the window is shown, so the objects below the window get
        // it as they would when the program opens.
        S::ObjectReady ready;
        window->Broadcast(ready);
        tuner = window->GetXMLObject<TunerLayout>("Tuner");
        metronome = window->GetXMLObject<MetronomeLayout>("Metronome");
        ASSERT_NE(tuner, nullptr);
        ASSERT_NE(metronome, nullptr);
    }

    // A left click in the middle of object, through the window's own input path.
    void Click(GuiObject* object)
    {
        // The centre in window coordinates: an object at absolute (100, 40) with a size of 60 × 20
        // is clicked at (130, 50).
        const int x = object->GetAbsoluteX() + object->GetWidth() / 2;
        const int y = object->GetAbsoluteY() + object->GetHeight() / 2;
        OrvWnd* host = window->GetHostWindow();
        // The move comes first so the host knows what is under the pointer before the button goes
        // down.
        host->OnMouseMove(x, y, true);
        host->OnLeftButtonDown(x, y);
        host->OnLeftButtonUp(x, y);
    }

    XMLLoadSave loader;
    TiXmlElement* root = nullptr;
    std::unique_ptr<Orv::AppWindow> window;
    // These point into window and are valid only between OpenWindow and TearDown.
    TunerLayout* tuner = nullptr;
    MetronomeLayout* metronome = nullptr;
};

// An element naming a registered type gets that type made from it: the object, or the type's own
// complaint about what is missing. Only an unknown name is reported as unknown.
TEST_F(AppRegistrationTest, EveryTypeNameOfTheApplicationIsKnownToTheFactory)
{
    for (const std::string& name : kTypeNames) {
        SCOPED_TRACE(name);
        // A fresh capture for each name, so a message from one type cannot be blamed on another.
        LogCapture log;
        ParsedElement element("<" + name + "/>");
        try {
            DllGlobalObjectFactoryInstance().CreateObjectFromElement(element.Root());
        } catch (const std::exception&) {
            // The type's own complaint: a combo box, for one, wants a window above it.
        }
        // The factory's unknown-type message must not appear; any failure came from the type
        // itself.
        EXPECT_FALSE(Mentions(log.Messages(), kMissingType));
    }
    LogCapture log;
    // A near miss of a real name, TunerLayout with an added s, is unknown: it yields null and a
    // message that names it.
    ParsedElement unknown("<TunerLayouts/>");
    EXPECT_EQ(DllGlobalObjectFactoryInstance().CreateObjectFromElement(unknown.Root()), nullptr);
    EXPECT_TRUE(Mentions(log.Messages(), kMissingType + std::string("TunerLayouts")));
}

TEST_F(AppRegistrationTest, TheProgramsDocumentsMakeEachScreenAndWindowOfItsType)
{
    Orv::GlobalObjectFactory_& factory = DllGlobalObjectFactoryInstance();
    // The about window and the message box are made straight from their elements, outside any
    // window; the two layouts are checked only inside the opened application window.
    TiXmlElement* about = loader.GetChild(root, "AboutWindow");
    EXPECT_NE(dynamic_cast<AboutWindow*>(factory.CreateObjectFromElement(about).get()), nullptr);
    TiXmlElement* box = loader.LoadXMLFileOrThrow("XML/Main/MessageBox.xml", nullptr, false);
    EXPECT_NE(dynamic_cast<Orv::MessageBoxA*>(factory.CreateObjectFromElement(box).get()), nullptr);

    OpenWindow();
    // Each layout keeps the element it was made from, whose tag is its registered type name.
    EXPECT_EQ(std::string(tuner->GetXmlElement()->Value()), "TunerLayout");
    EXPECT_EQ(std::string(metronome->GetXmlElement()->Value()), "MetronomeLayout");
}

TEST_F(AppRegistrationTest, EverySlotAcceptsItsOwnSignalTypeOnlyAndEverySignalIsCreatable)
{
    OpenWindow();
    AboutWindow about(loader.GetChild(root, "AboutWindow"));
    Orv::MessageBoxA box(loader.LoadXMLFileOrThrow("XML/Main/MessageBox.xml", nullptr, false));

    // Numeric ids of the three signal types; GetSlot matches a slot name, a target object and a
    // signal id all together.
    const unsigned activate = S::GetId<S::Activate>();
    const unsigned visibility = S::GetId<S::ObjectVisibilityChange>();
    const unsigned ready = S::GetId<S::ObjectReady>();
    struct Case {
        const char* slot;
        GuiObject* object;
        unsigned signal;
    };
    const Case cases[] = {
        {"AboutWindow::CloseClickedSlot", &about, activate},
        {"AboutWindow::HelpActiveSlot", &about, activate},
        {"MessageBox::ButtonClickedSlot", &box, activate},
        {"MetronomeLayout::CloseClickedSlot", metronome, activate},
        {"MetronomeLayout::PlayActiveSlot", metronome, activate},
        {"MetronomeLayout::RecordActiveSlot", metronome, activate},
        {"MetronomeLayout::SwitchClickedSlot", metronome, activate},
        {"MetronomeLayout::VisibilityChangeSlot", metronome, visibility},
        {"MetronomeLayout::HelpActiveSlot", metronome, activate},
        {"MetronomeLayout::MinimiseClickedSlot", metronome, activate},
        {"MetronomeLayout::PresetContainerReady", metronome, ready},
        {"TunerLayout::PlayActiveSlot", tuner, activate},
        {"TunerLayout::AutoSelectActiveSlot", tuner, activate},
        {"TunerLayout::StandbyActiveSlot", tuner, activate},
        {"TunerLayout::HelpActiveSlot", tuner, activate},
        {"TunerLayout::CloseClickedSlot", tuner, activate},
        {"TunerLayout::SwitchClickedSlot", tuner, activate},
        {"TunerLayout::VisibilityChangeSlot", tuner, visibility},
        {"TunerLayout::MinimiseClickedSlot", tuner, activate},
        {"TunerLayout::NoteContainerReady", tuner, ready},
    };
    Orv::GlobalObjectFactory_& factory = DllGlobalObjectFactoryInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_TRUE(factory.GetSlot(c.slot, c.object, c.signal));
        // A wrong signal id must fail: slots that take Activate are tried with ObjectReady, and
        // all others are tried with Activate.
        EXPECT_FALSE(factory.GetSlot(c.slot, c.object, c.signal == activate ? ready : activate));
        // A slot binds only to an object of its own class.
        EXPECT_FALSE(factory.GetSlot(c.slot, window.get(), c.signal));
    }

    struct SignalCase {
        const char* name;
        unsigned id;
    };
    // Each menu button class registers its own start-animation signal; the id looked up by name,
    // the created signal and its GetName must all agree.
    const SignalCase signals[] = {
        {"ComboMenuButton::SignalStartAnimation", S::GetId<ComboMenuButton::SignalStartAnimation>()},
        {"FocusMenuButton::SignalStartAnimation", S::GetId<FocusMenuButton::SignalStartAnimation>()},
        {"MenuButton::SignalStartAnimation", S::GetId<MenuButton::SignalStartAnimation>()},
    };
    for (const SignalCase& c : signals) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(factory.GetSignalId(c.name), c.id);
        const boost::shared_ptr<S::_Base> signal = factory.CreateSignal(c.name);
        ASSERT_TRUE(signal);
        EXPECT_EQ(std::string(signal->GetName()), c.name);
    }
}

// The document's Connect of "TunerLayout::StandbyActiveSlot" on the "Standby" toggle button: a
// click through the window presses it and the capture stops, the next click lets it go on.
TEST_F(AppRegistrationTest, TheStandbyButtonConnectedByNameSwitchesTheCaptureByItsState)
{
    OpenWindow();
    auto* standby = tuner->GetXMLObject<Orv::ToggleButton>("Standby");
    ASSERT_NE(standby, nullptr);
    AudioIO& audio = AudioIOInstance();
    ASSERT_TRUE(audio.IsCaptureRunning()) << "the shown tuner screen listens";
    ASSERT_EQ(standby->GetState(), Orv::ToggleButton::kUp);

    // Click goes through the host's mouse path, so the toggle's change of state reaches
    // StandbyActiveSlot through the document's Connect.
    Click(standby);
    EXPECT_EQ(standby->GetState(), Orv::ToggleButton::kDown);
    EXPECT_FALSE(audio.IsCaptureRunning());
    Click(standby);
    EXPECT_EQ(standby->GetState(), Orv::ToggleButton::kUp);
    EXPECT_TRUE(audio.IsCaptureRunning());
}

TEST_F(AppRegistrationTest, ASlotNameOutsideTheApplicationsNamesFailsToConnectAndIsReported)
{
    OpenWindow();
    struct Case {
        const char* slot;
        const char* signal;
    };
    const Case cases[] = {
        {"TunerLayout::TuneActiveSlot", "Orv::Signal::Activate"},       // no such slot
        {"AboutWindow::CloseClickedSlot", "Orv::Signal::Activate"},     // another class's slot
        {"TunerLayout::NoteContainerReady", "Orv::Signal::Activate"},   // another signal type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        // Builds a Connect element like the documents' ones, naming the Standby button as the
        // signal source and the tuner itself, through "this", as the slot owner.
        ParsedElement connect(std::string("<Connect Signal=\"") + c.signal +
                              "\" SignalObject=\"Standby\" SlotObject=\"this\" Slot=\"" + c.slot + "\"/>");
        LogCapture log;
        // For each of the three cases, ok is false and a message naming the slot is logged.
        EXPECT_FALSE(tuner->ConnectXMLSlot(connect.Root()).ok);
        EXPECT_TRUE(Mentions(log.Messages(), std::string("Failed to find or connect slot ") + c.slot));
    }
    // The same element with the real slot name connects, so the failures above come from the slot
    // alone.
    ParsedElement good("<Connect Signal=\"Orv::Signal::Activate\" SignalObject=\"Standby\" SlotObject=\"this\" "
                       "Slot=\"TunerLayout::StandbyActiveSlot\"/>");
    EXPECT_TRUE(tuner->ConnectXMLSlot(good.Root()).ok);
}

} // namespace
