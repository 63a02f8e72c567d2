#pragma once

#include "framework/widgets/FlowLayout.h"
#include "framework/widgets/ImageButton.h"
#include "framework/widgets/ScrollObject.h"

class TiXmlElement;

namespace Orv {

// A whole scroll bar: a start button, a tick-counting track and an end button in a row. A button
// moves the bar one tick, a click on the track beside the bar three ticks towards the click; both
// are emitted from the track (kinds Tick and Step), where the bar's drags are emitted too, so one
// listener on the track follows every move. Not an XML type: built from an element that carries
// the track's attributes and children as well as "BigAxisSize", "SmallAxisSize", "ButtonSize"
// (pixels) and the button children "Start" and "End". GUI thread only.
class ScrollBase : public FlowLayoutStartAligned {
public:
    static constexpr int kStepTicks = 3;

    // Throws XMLLoadSave::XMLLoadSaveException when a required attribute or child is missing.
    explicit ScrollBase(TiXmlElement* element);
    ~ScrollBase() override;

    // Never shorter along the axis than the two buttons and the track's minimum bar.
    bool Resize(int width, int height) override;

    virtual void StepForward();
    virtual void StepBack();
    virtual void InitConnections() = 0;
    virtual void SlotTickForward(Signal::Base* signal, GuiObject* object);
    virtual void SlotTickBack(Signal::Base* signal, GuiObject* object);
    virtual void SlotStepForward(Signal::Base* signal, GuiObject* object);
    virtual void SlotStepBack(Signal::Base* signal, GuiObject* object);
    virtual void ConnectButtonSignals();

    TicScrollObject& GetTrack() { return m_track; }
    ImageButton& GetStartButton() { return m_startButton; }
    ImageButton& GetEndButton() { return m_endButton; }

private:
    bool LoadFromXML(TiXmlElement* element);
    void Step(int ticks, int direction);

    TicScrollObject m_track;
    FlowLayoutEndAligned m_inner;
    ImageButton m_startButton;
    ImageButton m_endButton;
    int m_smallAxisSize = 0;
    int m_bigAxisSize = 0;
    bool m_vertical = false;
    bool m_assembled = false;
};

class ScrollBar : public ScrollBase {
public:
    explicit ScrollBar(TiXmlElement* element);
    void InitConnections() override;
};

} // namespace Orv
