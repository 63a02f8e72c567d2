#include "app/TunerLayout.h"

#include "app/AppConfig.h"
#include "audio/AnalysisEngine.h"
#include "audio/AudioIO.h"
#include "framework/GlobalObjectFactory.h"
#include "framework/Signals.h"
#include "framework/Window.h"
#include "framework/widgets/EditBox.h"
#include "framework/widgets/Text.h"
#include "framework/widgets/ToggleButton.h"

#include <cstdio>

namespace {

constexpr double kSecondsPerMs = 0.001;
constexpr const char* kFrequencyFormat = "%0.2f Hz";
constexpr const char* kMinimisedTitleFormat = "%s (%0.2f Hz, %s)";
constexpr const char* kTargetFormat = "%0.2f";
// The displays redrawn on every pass with new data; those absent from the screen are skipped.
constexpr const char* kDisplays[] = {"TuneVis", "SampleVis", "ThresholdVis", "PowerLightVis"};

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

const char* const TunerLayout::kTypeName = "TunerLayout";

TunerLayout::TunerLayout(TiXmlElement* element)
    : Orv::GridLayout(element, true)
    , m_lastUpdateMs(NowMs())
    , m_lastTitleMs(m_lastUpdateMs)
    , m_config(GetChild(element, "Config"))
{
    AppConfig& config = AppConfigInstance();
    config.NoteTable.Build(m_config.GetNotes());
    SetNotSelectable(false);
    RefillNotes();
    SetStandby(false);
    m_lastUpdateMs = NowMs();
    m_lastTitleMs = m_lastUpdateMs;
    Orv::ConnectSignal<Orv::Signal::Timer>(this, &TunerLayout::Update, this, nullptr);
}

// The capture stream is stopped by AudioIO itself when it goes, which may be after this screen.
TunerLayout::~TunerLayout() = default;

bool TunerLayout::Resize(int width, int height)
{
    Orv::GridLayout::Resize(width, height);
    Layout();
    return true;
}

long TunerLayout::NowMs()
{
    return static_cast<long>(static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC);
}

bool TunerLayout::SetStandby(bool standby)
{
    WaveIn& capture = AudioIOInstance().GetCaptureStream();
    if (standby) {
        capture.Stop();
        return true;
    }
    return capture.Start() == paNoError;
}

bool TunerLayout::IsAutoSelectOn()
{
    // Without its button the screen chooses the target itself, as it does when the button is down.
    auto* button = GetXMLObject<Orv::ToggleButton>("AutoSelect");
    return button == nullptr || button->GetState() == 1;
}

void TunerLayout::RefillNotes()
{
    m_noteButtons.clear();
    m_styleNotes.clear();
    auto& instruments = m_config.GetInstruments().GetInstruments();
    if (instruments.empty() || instruments.front().Styles.empty())
        return;
    for (const Note& note : instruments.front().Styles.front().Notes) {
        const Note* known = m_config.GetNotes().Find(note.Name);
        if (known != nullptr)
            m_styleNotes[note.Name] = known->Frequency;
    }
}

void TunerLayout::SetDesiredFrequency(float hertz)
{
    AppConfig& config = AppConfigInstance();
    if (hertz == config.Frequency)
        return;
    config.Frequency = hertz;
    if (auto* edit = GetXMLObject<Orv::EditBox>("DesiredFrequency"))
        edit->SetText(Format(kTargetFormat, hertz));
}

void TunerLayout::ChooseTarget(float hertz)
{
    const std::string name = AppConfigInstance().GetNoteName(hertz);
    const auto note = m_styleNotes.find(name);
    if (note != m_styleNotes.end())
        SetDesiredFrequency(note->second);
}

void TunerLayout::Update(Orv::Signal::Base*, Orv::GuiObject*)
{
    if (!IsVisible())
        return;
    const AppConfig& config = AppConfigInstance();
    const long now = NowMs();
    if ((now - m_lastUpdateMs) * kSecondsPerMs <= config.TunerUpdatePeriod)
        return;
    m_lastUpdateMs = NowMs();
    AnalysisEngine& engine = AnalysisEngineInstance();
    if (!engine.IsPending())
        return;
    // Read whatever the toggle says: reading runs the pending analysis and clears the flag.
    const float hertz = engine.GetFrequency();
    // 0 (nothing accepted yet) or below is no pitch: the target stays and no note is shown.
    const bool pitched = hertz > 0.0f;
    if (pitched && IsAutoSelectOn())
        ChooseTarget(hertz);

    const std::string frequencyText = Format(kFrequencyFormat, pitched ? hertz : 0.0f);
    const std::string label = pitched ? config.GetNoteLabel(hertz) : std::string();
    if (auto* text = GetXMLObject<Orv::Text>("VisFreq"))
        text->SetText(frequencyText);
    if (auto* text = GetXMLObject<Orv::Text>("VisNote"))
        text->SetText(label);
    if (!m_displaysFound) {
        // Once: a display the screen lacks is logged once, not on every pass.
        for (const char* name : kDisplays)
            if (Orv::GuiObject* display = GetXMLObject<Orv::GuiObject>(name))
                m_displays.push_back(display);
        m_displaysFound = true;
    }
    for (Orv::GuiObject* display : m_displays)
        display->Redraw();
    UpdateTitle(frequencyText, label);
}

void TunerLayout::UpdateTitle(const std::string& frequencyText, const std::string& label)
{
    auto* window = dynamic_cast<Orv::Window*>(GetWindow());
    if (window == nullptr)
        return;
    if (!m_titleTaken) {
        // Taken once the screen runs, so that no popup built before it can answer instead.
        m_storedTitle = window->GetTitle();
        m_titleTaken = true;
    }
    const bool minimised = window->IsMinimized();
    const long now = NowMs();
    if ((now - m_lastTitleMs) * kSecondsPerMs <= AppConfigInstance().TitleUpdatePeriod)
        return;
    m_lastTitleMs = NowMs();
    if (minimised) {
        char title[256];
        std::snprintf(title, sizeof title, kMinimisedTitleFormat, frequencyText.c_str(),
                      static_cast<double>(AppConfigInstance().Frequency), label.c_str());
        window->SetTitle(title);
    } else if (window->GetTitle() != m_storedTitle) {
        window->SetTitle(m_storedTitle);
    }
}

void RegisterTunerLayout()
{
    Orv::RegisterClass<TunerLayout>(TunerLayout::kTypeName, "",
                                    [](TiXmlElement* element) { return new TunerLayout(element); });
}
