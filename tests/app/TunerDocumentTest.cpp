// The application's own documents as the program loads them: XML/Tuner.xml with both screens, the
// about window, the message box and the tool tip, built with every type registered, on the rig's
// sound server (SDL's dummy video driver: nothing here is looked at).
#include "app/AboutWindow.h"
#include "app/AppMenuButton.h"
#include "app/AppRegistration.h"
#include "app/ComboBox.h"
#include "app/MetronomeLayout.h"
#include "app/TunerLayout.h"
#include "audio/AnalysisEngine.h"
#include "audio/AudioFormat.h"
#include "audio/AudioIO.h"
#include "audio/SampleBuffer.h"
#include "framework/AppWindow.h"
#include "framework/GfxWindowBuffer.h"
#include "framework/GlobalObjectFactory.h"
#include "framework/OrvWnd.h"
#include "framework/ScreenManager.h"
#include "framework/Signals.h"
#include "framework/widgets/EditBox.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "framework/widgets/LargeFocusContainer.h"
#include "framework/widgets/MessageBoxA.h"
#include "framework/widgets/ObjectSlider.h"
#include "framework/widgets/Text.h"
#include "framework/widgets/ToggleButton.h"
#include "framework/xml/DocMap.h"
#include "framework/xml/XMLLoadSave.h"
#include "platform/EventLoop.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PollUntil.h"
#include "tests/support/TestSignals.h"
#include "vis/MetronomeVis.h"
#include "vis/ObjectSliderVis.h"
#include "vis/SampleVis.h"
#include "vis/TuneVis.h"
#include "vis/Vis.h"
#include "vis/VisBase.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

template <class T>
bool Is(Orv::GuiObject* object)
{
    return dynamic_cast<T*>(object) != nullptr;
}

struct NamedObject {
    const char* name;
    bool (*hasType)(Orv::GuiObject*);
};

// Every object each screen finds by name, with the type it uses it as.
const NamedObject kTunerObjects[] = {
    {"InstrumentCombo", Is<ComboBox>},          {"StyleCombo", Is<ComboBox>},
    {"TransposeCombo", Is<ComboBox>},           {"InputCombo", Is<ComboBox>},
    {"INST", Is<AppMenuButton>},                {"STYLE", Is<AppMenuButton>},
    {"TRANS", Is<AppMenuButton>},               {"INPUT", Is<AppMenuButton>},
    {"VolumeInput", Is<Orv::ObjectSlider>},     {"VolumeOutput", Is<Orv::ObjectSlider>},
    {"ThresholdSlider", Is<Orv::ObjectSlider>}, {"Standby", Is<Orv::ToggleButton>},
    {"Play", Is<Orv::ToggleButton>},            {"AutoSelect", Is<Orv::ToggleButton>},
    {"DesiredFrequency", Is<Orv::EditBox>},     {"NoteContainer", Is<Orv::LargeFocusContainer>},
    {"VisFreq", Is<Orv::Text>},                 {"VisNote", Is<Orv::Text>},
    {"TuneVis", Is<TuneVis>},                   {"SampleVis", Is<SampleVis>},
    {"ThresholdVis", Is<Orv::GuiObject>},       {"PowerLightVis", Is<Orv::GuiObject>},
};

const NamedObject kMetronomeObjects[] = {
    {"AccentCombo", Is<ComboBox>},           {"ACCENT", Is<AppMenuButton>},
    {"OutputCombo", Is<ComboBox>},           {"OUTPUT", Is<AppMenuButton>},
    {"DesiredBpm", Is<Orv::EditBox>},        {"VisTitle", Is<Orv::Text>},
    {"VisFreq", Is<Orv::Text>},              {"VolumeInput", Is<Orv::ObjectSlider>},
    {"VolumeOutput", Is<Orv::ObjectSlider>}, {"PresetContainer", Is<Orv::LargeFocusContainer>},
    {"Play", Is<Orv::ToggleButton>},         {"Record", Is<Orv::ToggleButton>},
    {"MetronomeVis", Is<MetronomeVis>},      {"MetronomeSampleVis", Is<MetronomeSampleVis>},
    {"BeatLightVis", Is<Orv::GuiObject>},
};

// The window's chrome, which each screen carries itself.
const char* const kChrome[] = {"SwitchButton", "HelpButton", "MinimiseButton", "CloseButton"};

bool IsDisplay(Orv::GuiObject* object)
{
    return Is<Vis>(object) || Is<VisBase>(object) || Is<Orv::ObjectSliderVis>(object);
}

// The displays among the screen's objects, those inside another display left to it.
void CollectDisplays(Orv::GuiObject* object, std::vector<Orv::GuiObject*>& displays)
{
    for (Orv::GuiObject* child : object->GetChildren()) {
        if (IsDisplay(child))
            displays.push_back(child);
        else
            CollectDisplays(child, displays);
    }
}

bool IsMissingObjectReport(const std::string& message)
{
    return message.find("Failed to create object") != std::string::npos ||
           message.find("Failed to find object") != std::string::npos ||
           message.find("Failed to find or connect slot") != std::string::npos ||
           message.find("Could not find") != std::string::npos;
}

class TunerDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        unsetenv("QUORIL_EDIT_XML");
        StartVideo();
        DllDocMapInstance().SetApplicationRoot(TUNER_PROGRAM_DIR);
        DllDocMapInstance().SetLibraryRoot(TUNER_PROGRAM_DIR "/../lib/ORV/XML");
        // The application's types first, as the program registers them.
        RegisterApplicationClasses();
        RegisterFrameworkClasses();
    }

    void TearDown() override
    {
        shown.reset();
        window.reset();
    }

    // The application window as it opens: built, its slots connected, told it is ready.
    void Build()
    {
        TiXmlElement* root = loader.LoadXMLFileOrThrow("XML/Tuner.xml", nullptr, false);
        window = std::make_unique<Orv::AppWindow>(loader.GetChild(root, "TunerApp"));
        Orv::Signal::ConnectXMLSlots connect;
        window->Broadcast(connect);
        Orv::Signal::ObjectReady ready;
        window->Broadcast(ready);
        tuner = window->GetXMLObject<TunerLayout>("Tuner");
        metronome = window->GetXMLObject<MetronomeLayout>("Metronome");
        ASSERT_NE(tuner, nullptr);
        ASSERT_NE(metronome, nullptr);
    }

    // Builds the window, shows it and paints it whole into shown, as its first paint does.
    void BuildShownAndPainted()
    {
        ASSERT_NO_FATAL_FAILURE(Build());
        window->SetVisible(true);
        OrvWnd* host = window->GetHostWindow();
        ASSERT_NE(host, nullptr);
        manager = host->GetScreenManager();
        shown = std::make_unique<GfxWindowBuffer>(*host);
        manager->InvalidateAll();
        manager->Draw(*shown);
    }

    void Press(Orv::GuiObject* screen, const std::string& name)
    {
        Orv::GuiObject* button = screen->GetXMLObject<Orv::GuiObject>(name);
        ASSERT_NE(button, nullptr) << name;
        Orv::Signal::Activate activate;
        button->Emit(activate);
    }

    XMLLoadSave loader;
    std::unique_ptr<Orv::AppWindow> window;
    Orv::ScreenManager* manager = nullptr;   // of the shown window
    std::unique_ptr<GfxWindowBuffer> shown;
    TunerLayout* tuner = nullptr;
    MetronomeLayout* metronome = nullptr;
};

TEST_F(TunerDocumentTest, BothScreensAreBuiltWithoutAMissingTypeObjectOrSlot)
{
    LogCapture log;
    Build();
    for (const std::string& message : log.Messages())
        EXPECT_FALSE(IsMissingObjectReport(message)) << message;
}

TEST_F(TunerDocumentTest, EveryObjectTheScreensUseIsThereWithItsType)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    LogCapture log;
    const struct {
        Orv::GuiObject* screen;
        const char* screenName;
        std::vector<NamedObject> objects;
    } screens[] = {
        {tuner, "tuner", {std::begin(kTunerObjects), std::end(kTunerObjects)}},
        {metronome, "metronome", {std::begin(kMetronomeObjects), std::end(kMetronomeObjects)}},
    };
    for (const auto& screen : screens) {
        for (const NamedObject& object : screen.objects) {
            Orv::GuiObject* found = screen.screen->GetXMLObject<Orv::GuiObject>(object.name);
            EXPECT_TRUE(found != nullptr && object.hasType(found)) << screen.screenName << ": " << object.name;
        }
        for (const char* name : kChrome) {
            Orv::GuiObject* found = screen.screen->GetXMLObject<Orv::GuiObject>(name);
            ASSERT_NE(found, nullptr) << screen.screenName << ": " << name;
            // Within its screen, or a click there would never reach it.
            EXPECT_GE(found->GetX(), screen.screen->GetX()) << name;
            EXPECT_LE(found->GetX() + found->GetWidth(), screen.screen->GetX() + screen.screen->GetWidth()) << name;
            EXPECT_GE(found->GetY(), screen.screen->GetY()) << name;
        }
    }
    for (const std::string& message : log.Messages())
        EXPECT_FALSE(IsMissingObjectReport(message)) << message;
}

// A display added to a screen's document and left out of what its updates redraw would stand still.
TEST_F(TunerDocumentTest, EveryDisplayOnEachScreenIsRedrawnByItsUpdates)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    for (ScreenLayout* screen : {static_cast<ScreenLayout*>(tuner), static_cast<ScreenLayout*>(metronome)}) {
        std::vector<Orv::GuiObject*> displays;
        CollectDisplays(screen, displays);
        EXPECT_GE(displays.size(), 3u) << screen->GetName();
        const std::vector<Orv::GuiObject*>& redrawn = screen->GetRedrawnDisplays();
        for (Orv::GuiObject* display : displays)
            EXPECT_NE(std::find(redrawn.begin(), redrawn.end(), display), redrawn.end())
                << screen->GetName() << ": " << display->GetName() << " is never redrawn";
    }
}

TEST_F(TunerDocumentTest, TheSwitchButtonsGoFromTheTunerToTheMetronomeAndBackAtTheSamePlace)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    LogCapture log;
    EXPECT_TRUE(tuner->IsVisible());
    EXPECT_FALSE(metronome->IsVisible());

    Press(tuner, "SwitchButton");
    EXPECT_FALSE(tuner->IsVisible());
    EXPECT_TRUE(metronome->IsVisible());

    Press(metronome, "SwitchButton");
    EXPECT_TRUE(tuner->IsVisible());
    EXPECT_FALSE(metronome->IsVisible());

    for (const char* name : kChrome) {
        Orv::GuiObject* onTuner = tuner->GetXMLObject<Orv::GuiObject>(name);
        Orv::GuiObject* onMetronome = metronome->GetXMLObject<Orv::GuiObject>(name);
        ASSERT_TRUE(onTuner && onMetronome) << name;
        EXPECT_NE(onTuner, onMetronome) << name;
        EXPECT_EQ(onTuner->GetAbsoluteX(), onMetronome->GetAbsoluteX()) << name;
        EXPECT_EQ(onTuner->GetAbsoluteY(), onMetronome->GetAbsoluteY()) << name;
        EXPECT_EQ(onTuner->GetWidth(), onMetronome->GetWidth()) << name;
    }
    for (const std::string& message : log.Messages())
        EXPECT_FALSE(IsMissingObjectReport(message)) << message;
}

TEST_F(TunerDocumentTest, SwitchingStopsTheScreensSounds)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    auto& reference = *tuner->GetXMLObject<Orv::ToggleButton>("Play");
    reference.SetState(Orv::ToggleButton::kDown);
    Press(tuner, "SwitchButton");
    EXPECT_EQ(reference.GetState(), Orv::ToggleButton::kUp);

    auto& record = *metronome->GetXMLObject<Orv::ToggleButton>("Record");
    record.SetState(Orv::ToggleButton::kDown);
    Press(metronome, "SwitchButton");
    EXPECT_EQ(record.GetState(), Orv::ToggleButton::kUp);
}

// Each instrument choice makes the style list's entries and the note buttons anew, each from a
// document of its own: those of the old ones go with them.
TEST_F(TunerDocumentTest, ChoosingInstrumentsAgainAndAgainKeepsNoDocumentsOfTheOldEntries)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    const char* const instruments[] = {"BASS", "CHROMATIC", "GUITAR"};
    for (const char* instrument : instruments)
        tuner->OnInstrumentChanged(instrument);
    const std::size_t settled = DllDocMapInstance().DocumentCount();
    for (int round = 0; round < 10; ++round)
        for (const char* instrument : instruments)
            tuner->OnInstrumentChanged(instrument);
    EXPECT_EQ(DllDocMapInstance().DocumentCount(), settled);
    EXPECT_EQ(tuner->GetNoteButtons().size(), 6u) << "the guitar's strings";
}

TEST_F(TunerDocumentTest, TheAboutWindowMessageBoxAndToolTipsLoadWithoutAMissingTypeOrObject)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    LogCapture log;
    TiXmlElement* root = loader.LoadXMLFileOrThrow("XML/Tuner.xml", nullptr, false);
    // The tuner's at the root, the metronome's in its screen's own element.
    TiXmlElement* metronomeScreen = nullptr;
    for (TiXmlElement* object : loader.GetChildren(loader.GetChild(root, "TunerApp"), "CreateObject")) {
        const char* name = object->Attribute("Name");
        if (name && std::string(name) == "Metronome")
            metronomeScreen = loader.GetChild(object, "MetronomeLayout");
    }
    ASSERT_NE(metronomeScreen, nullptr);
    for (TiXmlElement* holder : {root, metronomeScreen}) {
        SCOPED_TRACE(holder->Value());
        AboutWindow about(loader.GetChild(holder, "AboutWindow"));
        for (const char* name : {"Background", "Move", "Version", "About", "HelpButton", "CloseButton"})
            EXPECT_NE(about.GetXMLObject<Orv::GuiObject>(name), nullptr) << name;
    }
    {
        Orv::MessageBoxA box(loader.LoadXMLFileOrThrow("XML/Main/MessageBox.xml", nullptr, false));
        box.SetButtons("CRITICAL PROBLEM: No sound card has been detected!", "RETRY, CANCEL");
        for (const char* name : {"Background", "Move", "Title", "Message", "ButtonContainer"})
            EXPECT_NE(box.GetXMLObject<Orv::GuiObject>(name), nullptr) << name;
    }
    for (Orv::GuiObject* screen : {static_cast<Orv::GuiObject*>(tuner), static_cast<Orv::GuiObject*>(metronome)}) {
        Orv::GuiObject& close = *screen->GetXMLObject<Orv::GuiObject>("CloseButton");
        ASSERT_FALSE(close.GetToolTipText().empty());
        close.CreateToolTip(close.GetToolTipText());
        ASSERT_NE(close.GetToolTipObject(), nullptr);
        EXPECT_GT(close.GetToolTipObject()->GetWidth(), 8);
    }
    for (const std::string& message : log.Messages())
        EXPECT_FALSE(IsMissingObjectReport(message)) << message;
}

} // namespace

// A repaint of only what changed must leave the pixels a repaint of the whole window draws at the
// same moment: an object skipped though it meets the changed region, or a needle whose old place
// is not painted over, would leave stale pixels behind.
TEST_F(TunerDocumentTest, ARepaintOfWhatChangedLeavesThePixelsOfAWholeRepaint)
{
    ASSERT_NO_FATAL_FAILURE(BuildShownAndPainted());
    Orv::ScreenManager& manager = *this->manager;
    GfxWindowBuffer& shown = *this->shown;

    auto* frequencyText = tuner->GetXMLObject<Orv::Text>("VisFreq");
    ASSERT_NE(frequencyText, nullptr);
    const std::size_t length = AudioFormat::kAnalysisWindow;
    const std::vector<float> low = test_signals::Sine(220.0, AudioFormat::kAnalysisRate, length, 0.5);
    const std::vector<float> high = test_signals::Sine(330.0, AudioFormat::kAnalysisRate, length, 0.5);
    const std::vector<float> silence(length, 0.0f);
    struct Step {
        const char* what;
        const std::vector<float>& window;
        bool newReading;  // else the reading stays and only the trace and the level change
    };
    // Each tone moves the needle and changes the texts, the trace, the spectrum and the level;
    // silence empties the trace and the level. The old pictures must be painted over each time.
    for (const Step& step : {Step{"A", low, true}, Step{"E", high, true}, Step{"silence", silence, false}}) {
        SCOPED_TRACE(step.what);
        const std::string before = frequencyText->GetText();
        const int analysed = AnalysisEngineInstance().GetAnalysisCount();
        constexpr int kUpdates = 4;
        ASSERT_TRUE(PollUntil(
            [&] {
                return step.newReading ? frequencyText->GetText() != before
                                       : AnalysisEngineInstance().GetAnalysisCount() >= analysed + kUpdates;
            },
            10000, 10, [&] {
                AnalysisEngineInstance().SetSamples(step.window.data(), static_cast<int>(length));
                manager.OnTimer();
            }));
        ASSERT_TRUE(manager.NeedsRedraw());
        ASSERT_FALSE(manager.NeedsFullRedraw());
        manager.Draw(shown);

        GfxWindowBuffer whole(*window->GetHostWindow());
        manager.InvalidateAll();
        manager.Draw(whole);
        const int width = shown.GetBackBuffer().GetWidth();
        const int height = shown.GetBackBuffer().GetHeight();
        ASSERT_GT(width * height, 0);
        int stale = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (shown.GetBackBuffer().GetPixel(x, y).ToArgb() != whole.GetBackBuffer().GetPixel(x, y).ToArgb() &&
                    stale++ == 0)
                    ADD_FAILURE() << "first stale pixel at " << x << "," << y;
        EXPECT_EQ(stale, 0);
    }
}

// A tuner left open in a quiet room holds its last reading: nothing it shows changes, so once the
// displays have settled an update repaints nothing.
TEST_F(TunerDocumentTest, AHeldReadingInSilenceRepaintsNothing)
{
    ASSERT_NO_FATAL_FAILURE(BuildShownAndPainted());
    Orv::ScreenManager& manager = *this->manager;
    GfxWindowBuffer& shown = *this->shown;

    auto* frequencyText = tuner->GetXMLObject<Orv::Text>("VisFreq");
    ASSERT_NE(frequencyText, nullptr);
    const std::size_t length = AudioFormat::kAnalysisWindow;
    const std::vector<float> tone = test_signals::Sine(220.0, AudioFormat::kAnalysisRate, length, 0.5);
    const std::vector<float> silence(length, 0.0f);
    const std::string before = frequencyText->GetText();
    ASSERT_TRUE(PollUntil([&] { return frequencyText->GetText() != before; }, 10000, 10, [&] {
        AnalysisEngineInstance().SetSamples(tone.data(), static_cast<int>(length));
        manager.OnTimer();
        manager.Draw(shown);
    }));
    const std::string held = frequencyText->GetText();

    // The end of the note empties the trace and the level once; then every update finds them and
    // the held reading as they were drawn.
    constexpr int kSettlingUpdates = 4;
    constexpr int kQuietUpdates = 6;
    int repainted = 0;
    const int start = AnalysisEngineInstance().GetAnalysisCount();
    ASSERT_TRUE(PollUntil(
        [&] { return AnalysisEngineInstance().GetAnalysisCount() >= start + kSettlingUpdates + kQuietUpdates; }, 10000,
        10, [&] {
            AnalysisEngineInstance().SetSamples(silence.data(), static_cast<int>(length));
            manager.OnTimer();
            if (AnalysisEngineInstance().GetAnalysisCount() > start + kSettlingUpdates && manager.NeedsRedraw())
                ++repainted;
            manager.Draw(shown);
        }));
    EXPECT_EQ(frequencyText->GetText(), held);
    EXPECT_EQ(repainted, 0);
}

namespace {

// Rec. 709 luma of a painted pixel, 0..255.
double Luma(const GdiplusGfxLayer::Color& c)
{
    return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue;
}

// Puts the captured waveform in the test's hands: capture stopped, so that the sound server's
// silence does not overwrite the block, and given back at the end.
struct HeldWaveform {
    HeldWaveform()
    {
        AudioIOInstance().GetCaptureStream().Stop();
        SampleBufferInstance().SetCaptureRunningQuery([] { return true; });
    }
    ~HeldWaveform()
    {
        const std::vector<float> silence(SampleBuffer::kBlockLength, 0.0f);
        SampleBufferInstance().SetSamples(silence.data(), static_cast<int>(silence.size()));
        SampleBufferInstance().SetCaptureRunningQuery([] { return AudioIOInstance().IsCaptureRunning(); });
    }
    void Set(const std::vector<float>& block)
    {
        SampleBufferInstance().SetSamples(block.data(), static_cast<int>(block.size()));
    }
};

} // namespace

// The signal display sits on the skin's dark panel: a loud note in the curtain must stand out of
// it about as well as the trace of silence does, on both screens.
TEST_F(TunerDocumentTest, TheCurtainOfALoudNoteStandsOutOfThePanelLikeTheTrace)
{
    ASSERT_NO_FATAL_FAILURE(BuildShownAndPainted());
    struct Case {
        const char* name;
        bool onMetronome;
    } cases[] = {{"SampleVis", false}, {"MetronomeSampleVis", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.onMetronome)
            Press(tuner, "SwitchButton");
        ScreenLayout* screen = c.onMetronome ? static_cast<ScreenLayout*>(metronome) : tuner;
        auto* display = screen->GetXMLObject<SampleVis>(c.name);
        ASSERT_NE(display, nullptr);
        // The next test finds the view the document starts with.
        struct ShowTraceAtTheEnd {
            SampleVis* display;
            ~ShowTraceAtTheEnd() { display->SetCurrentIndex(SampleVis::Scope); }
        } restore{display};
        HeldWaveform waveform;

        const int left = display->GetAbsoluteX();
        const int top = display->GetAbsoluteY();
        const int width = display->GetWidth();
        const int height = display->GetHeight();
        ASSERT_GT(width, 2);
        ASSERT_GT(height, 2);
        // Each column's strongest difference from the panel as painted with the empty view.
        auto paintColumns = [&](SampleVis::View view) {
            display->SetCurrentIndex(view);
            manager->InvalidateAll();
            manager->Draw(*shown);
            std::vector<double> luma;
            for (int x = 0; x < width; ++x)
                for (int y = 0; y < height; ++y)
                    luma.push_back(Luma(shown->GetBackBuffer().GetPixel(left + x, top + y)));
            return luma;
        };
        const std::vector<double> panel = paintColumns(SampleVis::Blank);
        auto columnContrasts = [&](const std::vector<double>& luma) {
            std::vector<double> strongest(static_cast<std::size_t>(width), 0.0);
            for (std::size_t i = 0; i < luma.size(); ++i)
                strongest[i / static_cast<std::size_t>(height)] =
                    std::max(strongest[i / static_cast<std::size_t>(height)], std::fabs(luma[i] - panel[i]));
            return strongest;
        };

        waveform.Set(std::vector<float>(SampleBuffer::kBlockLength, 0.0f));
        const std::vector<double> trace = columnContrasts(paintColumns(SampleVis::Scope));
        const double traceContrast = *std::min_element(trace.begin() + 1, trace.end() - 1);
        ASSERT_GT(traceContrast, 100.0) << "the trace itself is not visible on the panel";

        waveform.Set(test_signals::Sine(440.0, AudioFormat::kAnalysisRate, SampleBuffer::kBlockLength, 1.0));
        const std::vector<double> curtain = columnContrasts(paintColumns(SampleVis::Curtain));
        double sum = 0;
        for (double contrast : curtain)
            sum += contrast;
        EXPECT_GE(sum / width, traceContrast / 2);
    }
}
