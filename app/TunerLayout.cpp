/*
 * Drives the tuner screen. The instrument, style, transposition and input menus are filled from
 * the configuration, one note button is built per note of the chosen style, and the target
 * frequency lives in the shared AppConfig. A timer signal calls Update, which at most once per
 * TunerUpdatePeriod reads a pending pitch from the analysis engine, may retarget to the matching
 * note, refreshes the texts and displays and puts the reading in the title while minimised. Every
 * menu change goes through an On...Changed method that ignores names the configuration or mixer
 * lacks. The reference tone is rendered into the shared PlaybackBuffer and faded out before its
 * stream stops.
 */
#include "app/TunerLayout.h"

#include "app/AboutWindow.h"
#include "app/AppMenuButton.h"
#include "app/ComboBox.h"
#include "audio/AnalysisEngine.h"
#include "audio/AudioIO.h"
#include "audio/PlaybackBuffer.h"
#include "audio/ReferenceTone.h"
#include "framework/GlobalObjectFactory.h"
#include "framework/Round.h"
#include "framework/Signals.h"
#include "framework/Window.h"
#include "framework/widgets/EditBox.h"
#include "framework/widgets/LargeFocusContainer.h"
#include "framework/widgets/MessageBoxA.h"
#include "framework/widgets/ObjectSlider.h"
#include "framework/widgets/Text.h"
#include "framework/widgets/ToggleButton.h"
#include "framework/xml/DocMap.h"
#include "model/AppConfig.h"
#include "model/ProfileSettings.h"
#include "platform/CNumbers.h"
#include "platform/Clock.h"
#include "vis/TuneVis.h"

#include <boost/bind/bind.hpp>
#include <boost/weak_ptr.hpp>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace {

// Turns millisecond clock differences into seconds, the unit the AppConfig update periods are
// compared in.
constexpr double kSecondsPerMs = 0.001;
constexpr const char* kFrequencyFormat = "%0.2f Hz";
// For a reading of 441.3 Hz and a target of 440 the title starts "441.30 Hz (440.00 Hz, " followed
// by the note label.
constexpr const char* kMinimisedTitleFormat = "%s (%0.2f Hz, %s)";
constexpr const char* kTargetFormat = "%0.2f";
// Combo entries with this name are not choices: every entry handler and every On...Changed method
// ignores them.
constexpr const char* kBackgroundEntry = "Background";
// The displays redrawn on every pass with new data; those absent from the screen are skipped.
constexpr const char* kDisplays[] = {"TuneVis", "SampleVis", "ThresholdVis", "PowerLightVis"};

// Typed targets are clamped to this range, and a restored target outside it falls back to
// kDefaultTarget.
constexpr float kLowestTarget = 16.0f;    // Hz, the edit's range
constexpr float kHighestTarget = 6645.0f;
constexpr float kDefaultTarget = 440.0f;
constexpr float kMaxFrequencyMargin = 50.0f;  // Hz above the style's highest note

constexpr const char* kNoInputLine = "INFO: There is no valid input line available";
constexpr const char* kCaptureFailed = "Could not open input device! Stop other applications using your sound port";
constexpr const char* kAutoSelectOn = "INFO: To manually select a note to tune to, switch AUTO SELECT off.";
constexpr const char* kAutoSelectButtons = "LATER, CHANGE";
constexpr const char* kChangeAnswer = "CHANGE";
constexpr const char* kDefaultInput = "MIC";

// The reference tone is handed to the output a device buffer at a time, so a new one takes over
// without the stream stopping.
constexpr unsigned long kToneBlockFrames = 512;
// How long a stop waits for the tone's fade-out to leave the handler (a callback or two), and at
// most for the device to play what it holds: a server that stopped answering is not waited for.
constexpr std::chrono::milliseconds kFadeOutPatience{500};
constexpr std::chrono::milliseconds kFadeOutPoll{2};
constexpr double kLongestPlayedOutWait = 0.5;  // s
// The library's latency is an estimate; a busy sound server may hold a little more.
constexpr double kPlayedOutMargin = 0.05;  // s

// At most 63 characters are kept; snprintf truncates anything longer and always terminates the
// text.
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The name without its octave digits ("Bb3" shows as "Bb").
std::string WithoutDigits(const std::string& name)
{
    std::string text;
    for (char c : name)
        if (c < '0' || c > '9')
            text += c;
    return text;
}

} // namespace

const char* const TunerLayout::kTypeName = "TunerLayout";

// Order matters: the note table and loudness curve are set before any note or tone is built, the
// menus are filled before RefillNotes reads INST and STYLE, and the timer is connected only once
// the note buttons exist.
TunerLayout::TunerLayout(TiXmlElement* element)
    : ScreenLayout(element, {std::begin(kDisplays), std::end(kDisplays)}, AboutWindowPlace::DocumentRoot)
    , m_lastUpdateMs(NowMs())
    , m_lastTitleMs(m_lastUpdateMs)
    , m_config(GetChild(element, "Config"))
    , m_asker([this](const std::string& message, const std::string& buttons) {
        // Questions are asked through the framework's box with this screen beneath it; ShowMessage
        // answers with an empty text when no asker is set.
        return Orv::ShowMessageBox(this, message, buttons);
    })
{
    AppConfig& config = AppConfigInstance();
    config.NoteTable.Build(m_config.GetNotes());
    PlaybackBufferInstance().SetLoudnessCurve(m_config.GetLoudnessCurve());

    // The mixer's listeners are never removed: they act only while this screen lives.
    const boost::weak_ptr<void> life = GetLifeToken();
    AudioIO& audio = AudioIOInstance();
    // The mixer reports a line id as a double; OnRecordSourceChanged maps it back to the line's
    // name.
    audio.AddInputLineListener([this, life](double lineId) {
        if (!life.expired())
            OnRecordSourceChanged(lineId);
    });

    for (const Instrument& instrument : m_config.GetInstruments().GetInstruments())
        m_instruments.AddName(instrument.Name);
    // With no instruments the INST text stays as the XML left it, and FillStyles then finds no
    // instrument and leaves the style menu unfilled.
    if (!m_instruments.GetNames().empty())
        SetChoiceText("INST", m_instruments.GetNames().front());
    PopulateCombo("InstrumentCombo", m_instruments, &TunerLayout::OnInstrumentEntry);
    FillStyles(ChoiceText("INST"));

    for (const auto& transposition : m_config.GetTranspositions().GetEntries())
        m_transpositions.AddName(transposition.first);
    if (!m_transpositions.GetNames().empty())
        SetChoiceText("TRANS", m_transpositions.GetNames().front());
    PopulateCombo("TransposeCombo", m_transpositions, &TunerLayout::OnTransposeEntry);

    const AudioIO::InputLines& lines = audio.GetInputLines();
    // The box is shown but the screen is still built; the INPUT text is then set empty.
    if (lines.empty())
        ShowMessage(kNoInputLine, "OK");
    // In the configuration's order (the microphone first), then any other line the mixer has.
    std::vector<std::string> names;
    for (const auto& configured : m_config.GetInputLines().GetEntries())
        if (lines.count(configured.first) != 0 && std::count(names.begin(), names.end(), configured.first) == 0)
            names.push_back(configured.first);
    for (const auto& line : lines)
        if (std::count(names.begin(), names.end(), line.first) == 0)
            names.push_back(line.first);
    for (const std::string& name : names)
        m_inputLines.AddName(name);
    // The empty check also guards front(): with no mixer lines no name can have been added.
    SetChoiceText("INPUT", lines.empty() ? std::string() : m_inputLines.GetNames().front());
    PopulateCombo("InputCombo", m_inputLines, &TunerLayout::OnInputEntry);

    // The capture follows the Standby button as the XML sets it: down stops it, up tries to start
    // it and may tell the user the device is busy.
    SetStandby(ButtonState("Standby") == Orv::ToggleButton::kDown);
    if (auto* edit = GetXMLObject<Orv::EditBox>("DesiredFrequency")) {
        Orv::ConnectSignal<Orv::Signal::EditBoxSignal>(edit, &TunerLayout::OnFrequencyEntered, this, nullptr);
        // The shared target is shown with two decimals, e.g. 440 as "440.00".
        edit->SetText(Format(kTargetFormat, config.Frequency));
    }
    if (auto* slider = GetXMLObject<Orv::ObjectSlider>("ThresholdSlider")) {
        Orv::ConnectSignal<Orv::Signal::ObjectSliderSignal>(slider, &TunerLayout::OnThresholdSlider, this, nullptr);
        slider->SetPosition(config.Threshold);
    }
    RefillNotes();
    // Both clocks are taken again, since building the screen may have waited on message boxes;
    // otherwise the first timer pass could pass the period checks at once.
    m_lastUpdateMs = NowMs();
    m_lastTitleMs = m_lastUpdateMs;
    Orv::ConnectSignal<Orv::Signal::Timer>(this, &TunerLayout::Update, this, nullptr);
    // The screen's own visibility: an XML connection can name no object as its own signal source.
    Orv::ConnectSignal<Orv::Signal::ObjectVisibilityChange, ScreenLayout>(this, &ScreenLayout::VisibilityChangeSlot, this,
                                                                        this);
    // Auto-select always starts down here, whatever the XML says; RestoreSettings may switch it
    // off afterwards.
    SetAutoSelect(Orv::ToggleButton::kDown);
    RestartAnimation();
}

TunerLayout::~TunerLayout()
{
    // Saved first, while the menus and buttons that WriteSettings reads still exist.
    SaveSettingsAtExit();
    // Ended by SIGTERM or the window manager, the program would otherwise cut the tone mid-wave.
    if (m_tonePlaying)
        StopReferenceTone();
}

std::string TunerLayout::ShowMessage(const std::string& message, const std::string& buttons)
{
    return m_asker ? m_asker(message, buttons) : std::string();
}

// ---- choices ---------------------------------------------------------------------------------

std::string TunerLayout::ChoiceText(const char* name)
{
    // A menu button missing from the XML reads as an empty text, which names no instrument or
    // style.
    auto* button = GetXMLObject<AppMenuButton>(name);
    return button ? button->GetButtonText() : std::string();
}

void TunerLayout::SetChoiceText(const char* name, const std::string& text)
{
    if (auto* button = GetXMLObject<AppMenuButton>(name))
        button->SetButtonText(text);
}

void TunerLayout::PopulateCombo(const char* comboName, ComboPopulator& populator,
                                void (TunerLayout::*handler)(Orv::Signal::Base*, Orv::GuiObject*))
{
    // A combo missing from the XML is skipped, and its entries get no handler.
    auto* combo = GetXMLObject<ComboBox>(comboName);
    if (combo == nullptr)
        return;
    combo->Populate(populator);
    for (const auto& entry : populator.GetEntries())
        Orv::ConnectSignal<Orv::Signal::Activate>(entry.get(), handler, this, nullptr);
}

void TunerLayout::FillStyles(const std::string& instrumentName)
{
    // An unknown instrument leaves the previous styles and the STYLE text as they were.
    Instrument* instrument = m_config.GetInstruments().FindInstrument(instrumentName);
    if (instrument == nullptr)
        return;
    // Cleared first so that the new instrument's styles do not add to the last one's; its first
    // style becomes the choice.
    m_styles.Clear();
    for (const Style& style : instrument->Styles)
        m_styles.AddName(style.Name);
    if (!m_styles.GetNames().empty())
        SetChoiceText("STYLE", m_styles.GetNames().front());
    PopulateCombo("StyleCombo", m_styles, &TunerLayout::OnStyleEntry);
}

void TunerLayout::OnInstrumentEntry(Orv::Signal::Base*, Orv::GuiObject* entry)
{
    const std::string& name = entry->GetName();
    // Picking the instrument already shown does nothing, so its current style choice is kept
    // rather than reset to the first.
    if (name != kBackgroundEntry && name != ChoiceText("INST"))
        OnInstrumentChanged(name);
}

void TunerLayout::OnStyleEntry(Orv::Signal::Base*, Orv::GuiObject* entry)
{
    if (entry->GetName() != kBackgroundEntry)
        OnStyleChanged(entry->GetName());
}

void TunerLayout::OnTransposeEntry(Orv::Signal::Base*, Orv::GuiObject* entry)
{
    if (entry->GetName() != kBackgroundEntry)
        OnTransposeChanged(entry->GetName());
}

void TunerLayout::OnInputEntry(Orv::Signal::Base*, Orv::GuiObject* entry)
{
    if (entry->GetName() != kBackgroundEntry)
        OnInputChanged(entry->GetName());
}

// A name the configuration lacks (a damaged or outdated settings file) changes nothing: shown, it
// would leave the note buttons without frequencies and be saved back for good.
void TunerLayout::OnInstrumentChanged(const std::string& name)
{
    if (name == kBackgroundEntry || m_config.GetInstruments().FindInstrument(name) == nullptr)
        return;
    SetChoiceText("INST", name);
    FillStyles(name);
    RefillNotes();
}

void TunerLayout::OnStyleChanged(const std::string& name)
{
    // The style must belong to the instrument shown now, so a restored style of another instrument
    // is ignored.
    Instrument* instrument = m_config.GetInstruments().FindInstrument(ChoiceText("INST"));
    if (name == kBackgroundEntry || instrument == nullptr || instrument->FindStyle(name) == nullptr)
        return;
    SetChoiceText("STYLE", name);
    RefillNotes();
}

void TunerLayout::OnTransposeChanged(const std::string& name)
{
    const auto& entries = m_config.GetTranspositions().GetEntries();
    // The name must be listed among the transpositions before its shift is applied.
    const bool known = std::any_of(entries.begin(), entries.end(),
                                   [&name](const TransposeStore::Entry& entry) { return entry.first == name; });
    if (name == kBackgroundEntry || !known)
        return;
    SetChoiceText("TRANS", name);
    // Transpose is the number of steps StyleNoteFrequency takes through AppConfig's next or
    // previous frequency; RefillNotes then recomputes every button from it.
    AppConfigInstance().Transpose = m_config.GetTranspositions().FindShift(name);
    RefillNotes();
}

void TunerLayout::OnInputChanged(const std::string& name)
{
    AudioIO& audio = AudioIOInstance();
    // Only a line the mixer knows is shown: the text names what is being recorded.
    if (name == kBackgroundEntry || audio.GetInputLines().count(name) == 0)
        return;
    SetChoiceText("INPUT", name);
    audio.SelectInputLine(name);
    // The sound server moves no running stream to the new source: the capture opens on it afresh,
    // keeping its handler, so that a recording in progress goes on from the new source.
    if (audio.IsCaptureRunning()) {
        WaveIn& capture = audio.GetCaptureStream();
        capture.Stop();
        capture.Start();
    }
    // The input volume is set to 100 on every change of line, before RefreshVolumes runs.
    audio.SetInputVolume(100);
    RefreshVolumes();
}

void TunerLayout::OnRecordSourceChanged(double lineId)
{
    // The id goes through long long to a 32-bit value, e.g. 7.0 becomes 7 to compare with
    // dwLineID; an id no line has changes nothing.
    const auto id = static_cast<std::uint32_t>(static_cast<long long>(lineId));
    for (const auto& line : AudioIOInstance().GetInputLines())
        if (line.second.dwLineID == id) {
            // A line chosen outside the program is shown and selected as if it had been picked
            // from the menu.
            OnInputChanged(line.first);
            return;
        }
}

// ---- notes -----------------------------------------------------------------------------------

float TunerLayout::StyleNoteFrequency(const std::string& name)
{
    // A name missing from the note store gives 0 Hz, which the transposition steps then start
    // from.
    const Note* note = m_config.GetNotes().Find(name);
    float hertz = note ? note->Frequency : 0.0f;
    const AppConfig& config = AppConfigInstance();
    // At most one loop runs: a Transpose of 2 takes two GetNextFrequency steps, one of -1 takes a
    // single GetPreviousFrequency step.
    for (int step = 0; step < config.Transpose; ++step)
        hertz = config.GetNextFrequency(hertz);
    for (int step = 0; step > config.Transpose; --step)
        hertz = config.GetPreviousFrequency(hertz);
    return hertz;
}

std::string TunerLayout::StyleNoteText(const std::string& name, bool label)
{
    const AppConfig& config = AppConfigInstance();
    // Untransposed notes keep their configured names; transposed ones are named from their shifted
    // frequency.
    if (config.Transpose == 0)
        return label ? WithoutDigits(name) : name;
    const float hertz = StyleNoteFrequency(name);
    return label ? config.GetNoteLabel(hertz) : config.GetNoteName(hertz);
}

void TunerLayout::RefillNotes()
{
    AppConfig& config = AppConfigInstance();
    Instrument* instrument = m_config.GetInstruments().FindInstrument(ChoiceText("INST"));
    Style* style = instrument ? instrument->FindStyle(ChoiceText("STYLE")) : nullptr;
    if (style != nullptr) {
        m_notes.Clear();
        // The analysis ceiling is the highest note plus 50 Hz, rounded by Round: a highest note of
        // 329.63 Hz passes Round(379.63).
        float highest = 0.0f;
        for (const Note& note : style->Notes) {
            m_notes.AddName(StyleNoteText(note.Name, true));
            highest = std::max(highest, StyleNoteFrequency(note.Name));
        }
        config.SetMaxFrequency(Round(highest + kMaxFrequencyMargin));
        style->HighestFrequency = highest;

        if (auto* display = GetXMLObject<TuneVis>("TuneVis")) {
            display->ClearFretNotes();
            for (const Note& note : style->Notes)
                display->AddFretNote(Note(StyleNoteText(note.Name, false), StyleNoteFrequency(note.Name)));
            config.SetMaxFrequency(Round(highest + kMaxFrequencyMargin));
        }
    }

    auto* container = GetXMLObject<Orv::LargeFocusContainer>("NoteContainer");
    // Cleared before any early return: with no style or container no button maps to a frequency,
    // so OnNoteChosen ignores every click.
    m_noteButtons.clear();
    m_focusedNote = nullptr;
    if (container == nullptr || style == nullptr)
        return;
    container->RemoveAllObjects();
    const int count = static_cast<int>(m_notes.GetNames().size());
    // Each entry is built from the container's XML path and added with its index and the total
    // count.
    m_notes.ForEachEntry(container->GetObjectXMLPath(),
                         [container, count](const boost::shared_ptr<Orv::GuiObject>& entry, int index) {
                             container->AddObject(entry, index, count);
                         });
    const std::vector<Orv::GuiObject*> buttons = container->GetWrappedObjects();
    for (Orv::GuiObject* button : buttons)
        Orv::ConnectSignal<Orv::Signal::Activate>(button, &TunerLayout::OnNoteActivated, this, nullptr);
    container->Layout();
    // Buttons pair with style notes by position; any beyond the shorter list get no frequency.
    for (std::size_t i = 0; i < buttons.size() && i < style->Notes.size(); ++i)
        m_noteButtons[buttons[i]] = StyleNoteFrequency(style->Notes[i].Name);
}

void TunerLayout::OnNoteActivated(Orv::Signal::Base*, Orv::GuiObject* button)
{
    OnNoteChosen(button);
}

void TunerLayout::OnNoteChosen(Orv::GuiObject* button)
{
    // A click while auto-select is down only asks whether to switch it off; CHANGE switches it
    // off, but the clicked note is not chosen.
    if (ButtonState("AutoSelect") != Orv::ToggleButton::kUp) {
        if (ShowMessage(kAutoSelectOn, kAutoSelectButtons) == kChangeAnswer)
            SetAutoSelect(Orv::ToggleButton::kUp);
        return;
    }
    const auto found = m_noteButtons.find(button);
    if (found == m_noteButtons.end())
        return;
    m_focusedNote = button;
    SetDesiredFrequency(found->second);
}

Orv::GuiObject* TunerLayout::GetFocusedNote() const
{
    return m_focusedNote;
}

void TunerLayout::SetAutoSelect(int value)
{
    SetButtonState("AutoSelect", value);
    if (auto* container = GetXMLObject<Orv::LargeFocusContainer>("NoteContainer")) {
        // Focus follows selection only for value 0, and the buttons are laid out evenly only for
        // value 1; any other value does neither.
        container->SetFocusOnSelection(value == 0);
        if (value == 1)
            container->LayoutEvenly();
    }
}

int TunerLayout::ButtonState(const char* name)
{
    auto* button = GetXMLObject<Orv::ToggleButton>(name);
    // A button missing from the XML reads as up, unlike IsAutoSelectOn below, which treats a
    // missing AutoSelect as on.
    return button ? button->GetState() : Orv::ToggleButton::kUp;
}

void TunerLayout::SetButtonState(const char* name, int state)
{
    if (auto* button = GetXMLObject<Orv::ToggleButton>(name)) {
        button->SetState(state);
        button->Redraw();
    }
}

bool TunerLayout::IsAutoSelectOn()
{
    // Without its button the screen chooses the target itself, as it does when the button is down.
    auto* button = GetXMLObject<Orv::ToggleButton>("AutoSelect");
    return button == nullptr || button->GetState() == Orv::ToggleButton::kDown;
}

// ---- target ----------------------------------------------------------------------------------

void TunerLayout::SetDesiredFrequency(float hertz)
{
    AppConfig& config = AppConfigInstance();
    auto* edit = GetXMLObject<Orv::EditBox>("DesiredFrequency");
    // Only a change is applied. An unchanged target is shown again only at kHighestTarget: with
    // 6645 current, typing "abc" or 9000 also yields 6645 and the edit is reset to "6645.00".
    if (hertz != config.Frequency) {
        config.Frequency = hertz;
        if (edit)
            edit->SetText(Format(kTargetFormat, hertz));
        // A playing tone is rebuilt at the new pitch and carries on without a restart.
        if (ButtonState("Play") == Orv::ToggleButton::kDown)
            PlayReferenceTone(true);
    } else if (hertz == kHighestTarget && edit) {
        edit->SetText(Format(kTargetFormat, config.Frequency));
    }
}

void TunerLayout::OnDesiredFrequencyEdited(const std::string& text)
{
    float hertz = 0.0f;
    // Unreadable or NaN text becomes the highest target, e.g. "abc" gives 6645, while "10" parses
    // and is clamped to 16.
    if (!ParseCNumber(text, hertz) || std::isnan(hertz))
        hertz = kHighestTarget;
    SetDesiredFrequency(std::clamp(hertz, kLowestTarget, kHighestTarget));
}

void TunerLayout::OnFrequencyEntered(Orv::Signal::Base*, Orv::GuiObject* sender)
{
    if (auto* edit = dynamic_cast<Orv::EditBox*>(sender))
        OnDesiredFrequencyEdited(edit->GetEditText());
}

// ---- sliders ---------------------------------------------------------------------------------

void TunerLayout::OnThresholdSlider(Orv::Signal::Base* signal, Orv::GuiObject*)
{
    // The slider's value goes straight into the shared threshold; nothing else is updated.
    if (auto* slider = dynamic_cast<Orv::Signal::ObjectSliderSignal*>(signal))
        AppConfigInstance().Threshold = slider->value;
}

void TunerLayout::SetThreshold(int value)
{
    // The value is stored and the slider moved to it, so a restored threshold shows on screen.
    AppConfigInstance().Threshold = value;
    if (auto* slider = GetXMLObject<Orv::ObjectSlider>("ThresholdSlider"))
        slider->SetPosition(value);
}

// ---- switches --------------------------------------------------------------------------------

bool TunerLayout::SetStandby(bool standby)
{
    // True unless leaving standby fails; then the button pops up and the user is told, with no
    // buttons offered.
    WaveIn& capture = AudioIOInstance().GetCaptureStream();
    if (standby) {
        capture.Stop();
        return true;
    }
    // A stream already active is not started a second time.
    if (capture.IsActive() == 1 || capture.Start() == paNoError)
        return true;
    SetButtonState("Standby", Orv::ToggleButton::kUp);
    ShowMessage(kCaptureFailed, "");
    return false;
}

void TunerLayout::PlayReferenceTone(bool play)
{
    WaveOut& output = AudioIOInstance().GetOutputStream();
    if (!play) {
        StopReferenceTone();
        return;
    }
    PlaybackBuffer& buffer = PlaybackBufferInstance();
    // The buffer is refilled before the playing check, so a tone already playing switches to the
    // new frequency in place.
    BuildReferenceTone(buffer, AppConfigInstance().Frequency);
    // A tone that plays goes on into the new one: a restart would leave a gap.
    if (m_tonePlaying && output.IsActive() == 1)
        return;
    // Stops what played and starts the stream plainly: the handler does the looping.
    buffer.LeadInSilence(kToneBlockFrames);
    // Blocks of 512 frames at ReferenceTone::kRate are requested, and PlaybackBuffer::LoopOutput
    // receives all five callback arguments.
    output.StartWithHandler(ReferenceTone::kRate, kToneBlockFrames,
                            boost::bind(&PlaybackBuffer::LoopOutput, &buffer, boost::placeholders::_1,
                                        boost::placeholders::_2, boost::placeholders::_3,
                                        boost::placeholders::_4, boost::placeholders::_5),
                            Wave::StartVariant::PlayRecording);
    m_tonePlaying = true;
}

void TunerLayout::StopAudio()
{
    // Both buttons are shown up before the capture and tone are stopped.
    SetButtonState("Standby", Orv::ToggleButton::kUp);
    SetButtonState("Play", Orv::ToggleButton::kUp);
    AudioIO& audio = AudioIOInstance();
    audio.GetCaptureStream().Stop();
    StopReferenceTone();
}

void TunerLayout::StopOutput()
{
    StopReferenceTone();
}

void TunerLayout::StopReferenceTone()
{
    WaveOut& output = AudioIOInstance().GetOutputStream();
    if (m_tonePlaying && output.IsActive() == 1) {
        // The stop drops what the device still holds: the fade must have been heard by then.
        PlaybackBuffer& buffer = PlaybackBufferInstance();
        buffer.FadeOut();
        // Polls every 2 ms for at most 500 ms; a fade that never completes skips the played-out
        // wait below.
        const auto giveUp = std::chrono::steady_clock::now() + kFadeOutPatience;
        while (!buffer.FadedOut() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(kFadeOutPoll);
        if (buffer.FadedOut())
            std::this_thread::sleep_for(
                std::chrono::duration<double>(std::min(output.OutputLatency(), kLongestPlayedOutWait) + kPlayedOutMargin));
    }
    // Stop runs even when no tone was playing, so the output always ends stopped and m_tonePlaying
    // false.
    output.Stop();
    m_tonePlaying = false;
}

void TunerLayout::PlayActiveSlot(Orv::Signal::Base*, Orv::GuiObject* sender)
{
    auto* button = dynamic_cast<Orv::ToggleButton*>(sender);
    // A sender that is not a toggle button stops the tone.
    PlayReferenceTone(button && button->GetState() == Orv::ToggleButton::kDown);
}

void TunerLayout::AutoSelectActiveSlot(Orv::Signal::Base*, Orv::GuiObject* sender)
{
    if (auto* button = dynamic_cast<Orv::ToggleButton*>(sender))
        SetAutoSelect(button->GetState());
}

void TunerLayout::StandbyActiveSlot(Orv::Signal::Base*, Orv::GuiObject* sender)
{
    auto* button = dynamic_cast<Orv::ToggleButton*>(sender);
    // A sender that is not a toggle button leaves standby and starts the capture.
    SetStandby(button && button->GetState() == Orv::ToggleButton::kDown);
}

// ---- settings --------------------------------------------------------------------------------

void TunerLayout::NoteContainerReady(Orv::Signal::Base*, Orv::GuiObject*)
{
    RestoreSettingsOnce();
}

void TunerLayout::WriteSettings(ProfileSettings& profile)
{
    const AppConfig& config = AppConfigInstance();
    profile.SetFloat("Frequency", config.Frequency);
    profile.SetString("Instrument", ChoiceText("INST"));
    profile.SetString("Style", ChoiceText("STYLE"));
    profile.SetString("Transpose", ChoiceText("TRANS"));
    profile.SetString("Input", ChoiceText("INPUT"));
    profile.SetInt("AutoSelect", ButtonState("AutoSelect"));
    profile.SetInt("Threshold", config.Threshold);
}

void TunerLayout::RestoreSettings()
{
    ProfileSettings& profile = ProfileSettingsInstance();
    // A saved 5000 is kept; 8000, 10 or NaN becomes 440.
    float hertz = profile.GetFloat("Frequency", kDefaultTarget);
    // A damaged file must not leave the tuner aiming outside what its edit accepts.
    if (!std::isfinite(hertz) || hertz < kLowestTarget || hertz > kHighestTarget)
        hertz = kDefaultTarget;
    SetDesiredFrequency(hertz);
    // Instrument, then style, then transposition: each is checked against what the step before
    // chose, so the order cannot change.
    const std::string instrument = profile.GetString("Instrument", "");
    if (!instrument.empty())
        OnInstrumentChanged(instrument);
    const std::string style = profile.GetString("Style", "");
    if (!style.empty())
        OnStyleChanged(style);
    const std::string transposition = profile.GetString("Transpose", "");
    if (!transposition.empty())
        OnTransposeChanged(transposition);
    // With no saved input MIC is tried; OnInputChanged ignores it when the mixer has no such line.
    const std::string input = profile.GetString("Input", kDefaultInput);
    if (!input.empty())
        OnInputChanged(input);
    // A damaged state is neither up nor down: the button shows the default then.
    const int autoSelect = profile.GetInt("AutoSelect", Orv::ToggleButton::kDown);
    SetAutoSelect(autoSelect == Orv::ToggleButton::kUp ? Orv::ToggleButton::kUp : Orv::ToggleButton::kDown);
    // The threshold already in AppConfig is the default.
    SetThreshold(profile.GetInt("Threshold", AppConfigInstance().Threshold));
}

// ---- the update ------------------------------------------------------------------------------

void TunerLayout::ChooseTarget(float hertz)
{
    // The heard pitch is named, and that note's configured frequency must equal a stored button
    // frequency exactly; a note outside the current style changes nothing.
    const std::string name = AppConfigInstance().GetNoteName(hertz);
    const Note* note = m_config.GetNotes().Find(name);
    if (note == nullptr)
        return;
    for (const auto& button : m_noteButtons) {
        if (button.second != note->Frequency)
            continue;
        if (auto* container = GetXMLObject<Orv::LargeFocusContainer>("NoteContainer"))
            container->SetFocusObject(button.first);
        m_focusedNote = button.first;
        SetDesiredFrequency(note->Frequency);
        return;
    }
}

void TunerLayout::Update(Orv::Signal::Base*, Orv::GuiObject*)
{
    if (!IsVisible() || !IsShown())
        return;
    const AppConfig& config = AppConfigInstance();
    const std::int64_t now = NowMs();
    // Goes on only after more than TunerUpdatePeriod seconds: with a period of 0.05, a gap of 50
    // ms returns and one of 51 ms goes on.
    if (static_cast<double>(now - m_lastUpdateMs) * kSecondsPerMs <= config.TunerUpdatePeriod)
        return;
    m_lastUpdateMs = NowMs();
    AnalysisEngine& engine = AnalysisEngineInstance();
    // With no pending analysis the texts and displays are left as they were.
    if (!engine.IsPending())
        return;
    // Read whatever the toggle says: reading runs the pending analysis and clears the flag.
    const float hertz = engine.GetFrequency();
    // 0 (nothing accepted yet) or below is no pitch: the target stays and no note is shown.
    const bool pitched = hertz > 0.0f;
    if (pitched && IsAutoSelectOn())
        ChooseTarget(hertz);

    // With no pitch the frequency reads "0.00 Hz" and the note label is emptied.
    const std::string frequencyText = Format(kFrequencyFormat, pitched ? hertz : 0.0f);
    const std::string label = pitched ? config.GetNoteLabel(hertz) : std::string();
    // An unchanged text is not drawn again: laying out the large note label is the dearest part.
    if (auto* text = GetXMLObject<Orv::Text>("VisFreq"); text && text->GetText() != frequencyText)
        text->SetText(frequencyText);
    if (auto* text = GetXMLObject<Orv::Text>("VisNote"); text && text->GetText() != label)
        text->SetText(label);
    RedrawDisplays();
    UpdateTitle(frequencyText, label);
}

void TunerLayout::UpdateTitle(const std::string& frequencyText, const std::string& label)
{
    // Nothing happens unless the host is an Orv::Window.
    auto* window = dynamic_cast<Orv::Window*>(GetHostWindowObject());
    if (window == nullptr)
        return;
    if (!m_titleTaken) {
        // Taken once the screen runs, so that no popup built before it can answer instead.
        m_storedTitle = window->GetTitle();
        m_titleTaken = true;
    }
    const bool minimised = window->IsMinimized();
    const std::int64_t now = NowMs();
    // The stored title is taken before this throttle, so the first call always records it; after
    // that the same rule as Update's applies, with TitleUpdatePeriod.
    if (static_cast<double>(now - m_lastTitleMs) * kSecondsPerMs <= AppConfigInstance().TitleUpdatePeriod)
        return;
    m_lastTitleMs = NowMs();
    // Minimised, the title carries the reading; restored, the stored title is put back once and
    // then left alone.
    if (minimised) {
        char title[256];
        std::snprintf(title, sizeof title, kMinimisedTitleFormat, frequencyText.c_str(),
                      static_cast<double>(AppConfigInstance().Frequency), label.c_str());
        window->SetTitle(title);
    } else if (window->GetTitle() != m_storedTitle) {
        window->SetTitle(m_storedTitle);
    }
}

// ---- reference tone --------------------------------------------------------------------------

void BuildReferenceTone(PlaybackBuffer& buffer, float frequency)
{
    // Built before the buffer's lock is taken: the output stream may be playing the old tone.
    buffer.SetSamples(ReferenceTone(frequency, buffer.LoudnessCurve()).Render());
}

void RegisterTunerLayout()
{
    using Orv::Signal::Activate;
    // Makes TunerLayout constructible from XML by its type name; the named slots let XML
    // connections reach the button handlers and the container's ready signal.
    Orv::RegisterClass<TunerLayout>(TunerLayout::kTypeName, "",
                                    [](TiXmlElement* element) { return new TunerLayout(element); });
    Orv::RegisterSlot<TunerLayout, Activate>("TunerLayout::PlayActiveSlot", &TunerLayout::PlayActiveSlot);
    Orv::RegisterSlot<TunerLayout, Activate>("TunerLayout::AutoSelectActiveSlot", &TunerLayout::AutoSelectActiveSlot);
    Orv::RegisterSlot<TunerLayout, Activate>("TunerLayout::StandbyActiveSlot", &TunerLayout::StandbyActiveSlot);
    RegisterScreenSlots<TunerLayout>(TunerLayout::kTypeName);
    Orv::RegisterSlot<TunerLayout, Orv::Signal::ObjectReady>("TunerLayout::NoteContainerReady",
                                                             &TunerLayout::NoteContainerReady);
}
