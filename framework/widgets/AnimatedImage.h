#pragma once

#include "framework/GuiObject.h"
#include "framework/Image.h"
#include "framework/Signal.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

namespace Orv {

// A sequence of images shown as an animation: on the window timer it steps to the next frame once
// at least the frame period has passed, forwards or backwards, looping or stopping at the end; it
// is started, reversed and stopped by its signals and named slots. Each paint shows the frame
// chosen before it; a step asked for by the timer is taken at the end of the next paint. The
// frames are not children: they stand and are sized where the animated image is. GUI thread only.
class AnimatedImage : public GuiObject {
public:
    class SignalAnimateForwards : public Signal::Base {
    public:
        SignalAnimateForwards() : Base(Signal::GetId<SignalAnimateForwards>(), false) {}
        const char* GetName() const override { return "AnimatedImage::SignalAnimateForwards"; }
    };
    class SignalAnimateBackwards : public Signal::Base {
    public:
        SignalAnimateBackwards() : Base(Signal::GetId<SignalAnimateBackwards>(), false) {}
        const char* GetName() const override { return "AnimatedImage::SignalAnimateBackwards"; }
    };

    // Throws XMLLoadSave::XMLLoadSaveException when "AnimationRate" is missing or below 1, or no
    // "Image" child loads (those that do not load are left out).
    explicit AnimatedImage(TiXmlElement* element);
    // Every image file of the folder, in the natural order of their names ("frame2" before
    // "frame10"); files that are not images are left out. 100 ms a frame. Throws
    // XMLLoadSave::XMLLoadSaveException when the folder cannot be read.
    explicit AnimatedImage(const std::string& folder);
    ~AnimatedImage() override;

    bool SetPosition(int x, int y) override;
    bool Resize(int width, int height) override;
    bool Draw(GdiplusGfxLayer& g) override;

    virtual void OnTimer(Signal::Base* signal, GuiObject* object);
    virtual void RestartAnimation();  // from the first frame of the playing direction
    virtual void AnimateForwards();
    virtual void AnimateBackwards();
    virtual void StopAnimating();  // shows frame 0 from the next paint, also after a tick before it

    void SlotAnimateForwards(Signal::Base* signal, GuiObject* object);
    void SlotAnimateBackwards(Signal::Base* signal, GuiObject* object);
    void SlotStopAnimating(Signal::Base* signal, GuiObject* object);

    void SetAnimationRate(int ms) { m_periodMs = ms; }  // from the next step on
    int GetAnimationRate() const { return m_periodMs; }
    int GetCurrentFrame() const { return m_current; }  // -1 without frames
    const std::vector<boost::shared_ptr<Image>>& GetFrames() const { return m_frames; }
    bool IsStopped() const { return m_stopped; }
    bool IsBackwards() const { return m_backwards; }
    bool IsSingleShot() const { return m_singleShot; }

private:
    bool LoadFromXML(TiXmlElement* element);
    void ConnectOwnSignals();
    void Step();

    std::vector<boost::shared_ptr<Image>> m_frames;  // in playing order
    int m_current = 0;
    std::int64_t m_lastStepMs = 0;  // timer time of the last step; kUnsetTime after a start
    bool m_stepPending = false;
    int m_periodMs = 100;
    bool m_singleShot = false;
    bool m_stopped = false;
    bool m_backwards = false;
};

} // namespace Orv
