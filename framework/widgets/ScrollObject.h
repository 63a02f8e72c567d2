#pragma once

#include "framework/widgets/FlowLayout.h"
#include "framework/widgets/ImageButton.h"

class GdiplusGfxLayer;
class TiXmlElement;

namespace Orv {

// The track of a scroll bar: a bar that moves along one axis between two buffers that fill the
// rest of the track. With "CallbackMode" "Interactive" the bar can be dragged; each move the bar
// makes is emitted from the track as a Signal::ScrollObjectSignal. Not an XML type: its owner
// hands it an element with "Orientation", "CallbackMode", "MinimumBarSize", optional
// "InitialBarSizePercentage" (a fraction, 0 to 1) and the children "Buffer" and "Bar". Positions
// are in pixels. GUI thread only.
class ScrollObject : public FlowLayoutAbsolutePadded {
public:
    // The movable bar: a start cap, a middle that stretches and an end cap ("Start", "Middle" and
    // "End" of the bar element, the caps "EndThicknessInPixels" long), drawn selected and pressed
    // as one piece.
    class BarWrapper : public FlowLayoutStartAligned {
    public:
        explicit BarWrapper(TiXmlElement* element);
        ~BarWrapper() override;

        bool Resize(int width, int height) override;
        bool Render(GdiplusGfxLayer& g) override;
        int OnSelectObject(Signal::Base* signal, GuiObject* object) override;

        ImageButton& GetStart() { return m_start; }
        ImageButton& GetMiddle() { return m_middle; }
        ImageButton& GetEnd() { return m_end; }

    private:
        bool LoadFromXML(TiXmlElement* element);
        void SizePieces();
        void CollectSelection(Signal::Base* signal, GuiObject* object);

        FlowLayoutEndAligned m_inner;
        ImageButton m_start;
        ImageButton m_middle;
        ImageButton m_end;
        int m_endThickness = 0;
        bool m_assembled = false;
    };

    // Throws XMLLoadSave::XMLLoadSaveException when a required attribute or child is missing.
    explicit ScrollObject(TiXmlElement* element);
    ~ScrollObject() override;

    // The bar keeps its share of the track.
    bool Resize(int width, int height) override;
    // Moves the bar by delta pixels, stopped at the ends of its travel; with emit the move is
    // emitted (kind ReachedEnd, ReachedStart or Moved, value delta).
    virtual void MoveBar(int delta, bool emit);

    // f is the bar's share of the track, clamped to 0..1; above 0 the bar is at least the minimum
    // bar size long.
    void SetBarSizeFraction(float f);
    float GetBarSizeFraction() const { return m_barSizeFraction; }
    int GetTravelLength();  // how far the bar can move; 0 when it fills the track
    int GetMinimumBarSize() const { return m_minimumBarSize; }
    int GetBarPosition();  // along the axis, from the track's start

    BarWrapper& GetBar() { return m_bar; }
    ImageButton& GetBufferBefore() { return m_bufferBefore; }
    ImageButton& GetBufferAfter() { return m_bufferAfter; }

private:
    bool LoadFromXML(TiXmlElement* element);
    int MainAxis(int x, int y) const { return IsVertical() ? y : x; }
    int TrackLength();
    int BarLength();
    void OnBarPress(Signal::Base* signal, GuiObject* object);
    void OnBarDrag(Signal::Base* signal, GuiObject* object);
    void OnBarButtonUp(Signal::Base* signal, GuiObject* object);

    ImageButton m_bufferBefore;
    ImageButton m_bufferAfter;
    BarWrapper m_bar;
    bool m_callbacks = false;
    bool m_dragging = false;
    int m_dragAnchor = 0;  // window coordinate along the axis at the last drag step
    float m_barSizeFraction = 0.0f;
    int m_minimumBarSize = 0;
};

// A track whose position also counts in whole ticks: tick t puts the bar t x (travel / tick
// count) pixels from the start. The scroll bar and the progress bar use it.
class TicScrollObject : public ScrollObject {
public:
    explicit TicScrollObject(TiXmlElement* element);

    // The bar stays on its tick.
    bool Resize(int width, int height) override;

    void SetTickCount(int n);  // below 0 counts as 0; neither moves nor redraws
    int GetTickCount() const { return m_tickCount; }
    int GetTick() const { return m_tick; }
    // One step is tick count / d ticks, rounded up; d below 1 makes the step the whole count.
    void SetStepDivisor(int d);
    int GetStepTicks() const { return m_stepTicks; }
    // Stores tick clamped to 0..count and moves the bar there; false when it had to clamp.
    bool SetTick(int tick, bool emit);
    // The first tick at or past the bar's position; the count when there is none.
    int GetTickFromBar();
    // One tick on from the bar's position; emits a Tick signal whether or not the bar moved.
    void TickForward(bool emit);
    void TickBack(bool emit);

private:
    float TickSize();

    int m_tick = 0;
    int m_tickCount = 0;
    int m_stepTicks = 0;
};

} // namespace Orv
