/*
 * Shows a sequence of images one at a time, taken either from an element's "Image" children or
 * from every file in a folder. A timer tick marks a step as due once the period has passed and
 * asks for a redraw. Draw paints the current frame and only then takes the pending step, so the
 * next frame appears on the following paint. Step moves forwards or backwards and either wraps
 * around or, in single shot, stops on the end frame. The animate slots restart playback in either
 * direction.
 */
#include "framework/widgets/AnimatedImage.h"

#include "framework/GdiplusGfxLayer.h"
#include "framework/Signals.h"
#include "framework/xml/LogMessage.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

namespace Orv {

namespace {

// With this value, the next tick only sets the base time from which the period is counted.
constexpr std::int64_t kUnsetTime = -1;  // timer times start at 0
constexpr int kNoFrame = -1;
constexpr int kFolderPeriodMs = 100;

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Names in natural order: runs of digits compare by their numbers, so "frame2" comes before
// "frame10"; the rest compares as text. Equal names by that rule fall back to plain text order.
bool NaturalLess(const std::string& a, const std::string& b)
{
    // Example: "frame2" against "frame10" compares the digit runs 2 and 10 by length, so "frame2"
    // comes first. "frame007" against "frame7" compares equal by number and falls back to text
    // order, which puts "frame007" first.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && IsDigit(a[endA]))
                ++endA;
            while (endB < b.size() && IsDigit(b[endB]))
                ++endB;
            // Without leading zeros, the longer run is the larger number; equal lengths compare as text.
            std::size_t startA = i;
            std::size_t startB = j;
            // At least one digit is kept, so "000" is compared as "0".
            while (startA + 1 < endA && a[startA] == '0')
                ++startA;
            while (startB + 1 < endB && b[startB] == '0')
                ++startB;
            const std::size_t lengthA = endA - startA;
            const std::size_t lengthB = endB - startB;
            if (lengthA != lengthB)
                return lengthA < lengthB;
            const int order = a.compare(startA, lengthA, b, startB, lengthB);
            if (order != 0)
                return order < 0;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return j < b.size();
    return a < b;
}

} // namespace

AnimatedImage::AnimatedImage(TiXmlElement* element) : GuiObject(element, 1, 0)
{
    ConnectXMLLoader(element, this, &AnimatedImage::LoadFromXML);
    ConnectOwnSignals();
}

AnimatedImage::AnimatedImage(const std::string& folder) : GuiObject(1, 0)
{
    std::vector<std::filesystem::path> files;
    // A missing or unreadable folder is an XML error like a missing image, not a filesystem_error
    // that no caller expects.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code kindError;
        // An entry whose kind cannot be read counts as a file and is tried as an image like any
        // other.
        if (!entry->is_directory(kindError))
            files.push_back(entry->path());
    }
    if (error) {
        LogMessage("AnimatedImage - cannot read the folder " + folder + ": " + error.message());
        throw XMLLoadSave::XMLLoadSaveException();
    }
    std::sort(files.begin(), files.end(), [](const std::filesystem::path& a, const std::filesystem::path& b) {
        return NaturalLess(a.filename().string(), b.filename().string());
    });
    for (const std::filesystem::path& file : files) {
        // A folder of frames often holds a thumbnail cache or a note beside them.
        try {
            m_frames.push_back(boost::shared_ptr<Image>(new Image(file.string(), true)));
        } catch (const GdiplusGfxLayer::Image::InvalidImageException&) {
        } catch (const XMLLoadSave::XMLLoadSaveException&) {
        }
    }
    // Folder frames always step every 100 ms.
    m_periodMs = kFolderPeriodMs;
    ConnectOwnSignals();
}

AnimatedImage::~AnimatedImage() = default;

void AnimatedImage::ConnectOwnSignals()
{
    ConnectSignal<Signal::Timer>(this, &AnimatedImage::OnTimer, this, nullptr);
    ConnectSignal<SignalAnimateForwards>(this, &AnimatedImage::SlotAnimateForwards, this, nullptr);
    ConnectSignal<SignalAnimateBackwards>(this, &AnimatedImage::SlotAnimateBackwards, this, nullptr);
}

bool AnimatedImage::LoadFromXML(TiXmlElement* element)
{
    int period = 0;
    GetAttribute(period, element, "AnimationRate", true);
    // An "AnimationRate" below 1 keeps the previous period and makes the load answer false. So
    // does a list in which no image loaded.
    const bool periodGood = period >= 1;
    if (periodGood)
        m_periodMs = period;

    std::string flag;
    if (GetAttribute(flag, element, "SingleShot", false))
        m_singleShot = flag == "true";
    if (GetAttribute(flag, element, "Animate", false))
        m_stopped = flag == "false";

    for (TiXmlElement* image : XMLLoadSave::GetChildren(element, "Image")) {
        try {
            m_frames.push_back(boost::shared_ptr<Image>(new Image(image)));
        } catch (const XMLLoadSave::XMLLoadSaveException&) {
        } catch (const GdiplusGfxLayer::Image::InvalidImageException&) {
        }
    }
    return periodGood && !m_frames.empty();
}

bool AnimatedImage::SetPosition(int x, int y)
{
    for (const boost::shared_ptr<Image>& frame : m_frames)
        frame->SetPosition(x, y);
    return GuiObject::SetPosition(x, y);
}

bool AnimatedImage::Resize(int width, int height)
{
    // Frames always follow the position, but they follow the size only when it is not fixed.
    if (!IsSizeFixed())
        for (const boost::shared_ptr<Image>& frame : m_frames)
            frame->Resize(width, height);
    return GuiObject::Resize(width, height);
}

bool AnimatedImage::Draw(GdiplusGfxLayer& g)
{
    // The range check covers kNoFrame and an empty frame list.
    if (m_current >= 0 && m_current < static_cast<int>(m_frames.size()))
        m_frames[m_current]->Draw(g);
    if (m_stepPending) {
        m_stepPending = false;
        Step();
    }
    return true;
}

void AnimatedImage::Step()
{
    // With 3 frames going forwards, a current frame of 2 moves to 3, which is out of range. It
    // then wraps to 0, or in single shot stays on 2 and stops. Going backwards, 0 moves to -1 and
    // becomes 2, or in single shot 0. With no frames, forwards lands on 0 and backwards on -1,
    // both of which Draw skips.
    const int count = static_cast<int>(m_frames.size());
    const int last = count > 0 ? count - 1 : kNoFrame;
    if (!m_backwards) {
        if (++m_current < count)
            return;
        if (m_singleShot) {
            m_current = last;
            m_stopped = true;
        } else {
            m_current = 0;
        }
        return;
    }
    if (--m_current >= 0)
        return;
    if (m_singleShot) {
        m_current = 0;
        m_stopped = true;
    } else {
        m_current = last;
    }
}

void AnimatedImage::OnTimer(Signal::Base* signal, GuiObject*)
{
    if (m_stopped)
        return;
    // The static_cast relies on this slot being connected only to Signal::Timer.
    const std::int64_t now = static_cast<Signal::Timer*>(signal)->elapsedMs;
    if (m_lastStepMs == kUnsetTime)
        m_lastStepMs = now;
    const std::int64_t elapsed = now - m_lastStepMs;
    // Example: with a period of 100 and a base of 500, a tick at 550 is skipped and a tick at 600
    // marks a step. A clock that ran backwards waits rather than stepping.
    if (elapsed < 0 || elapsed < m_periodMs)
        return;
    m_stepPending = true;
    m_lastStepMs = now;
    Redraw();
}

void AnimatedImage::RestartAnimation()
{
    // The direction is kept. Going backwards with no frames gives -1, which Draw skips.
    m_current = m_backwards ? static_cast<int>(m_frames.size()) - 1 : 0;
    m_lastStepMs = kUnsetTime;
    m_stopped = false;
}

void AnimatedImage::AnimateForwards()
{
    m_backwards = false;
    m_current = 0;
    m_lastStepMs = kUnsetTime;
    m_stopped = false;
}

void AnimatedImage::AnimateBackwards()
{
    m_backwards = true;
    m_current = static_cast<int>(m_frames.size()) - 1;
    m_lastStepMs = kUnsetTime;
    m_stopped = false;
}

void AnimatedImage::StopAnimating()
{
    m_stopped = true;
    m_current = 0;
    // A tick just before the stop asked for a step that the next paint would still take.
    m_stepPending = false;
}

void AnimatedImage::SlotAnimateForwards(Signal::Base*, GuiObject*)
{
    AnimateForwards();
}

void AnimatedImage::SlotAnimateBackwards(Signal::Base*, GuiObject*)
{
    AnimateBackwards();
}

void AnimatedImage::SlotStopAnimating(Signal::Base*, GuiObject*)
{
    StopAnimating();
}

} // namespace Orv
