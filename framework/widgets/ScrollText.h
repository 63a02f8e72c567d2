#pragma once

#include "framework/widgets/ClippedWindow.h"
#include "framework/widgets/Text.h"

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

namespace Orv {

// A label in a fixed rectangle that, when its text is larger than the rectangle, moves the text
// inside it by itself, following the cyclic schedule of its "Animate" children (for example: wait,
// slide to the end, wait, slide back). The label is built from the same element and is the
// window's content. Steps at most every 100 ms of NowMs(), on the window timer. Built from XML
// only. GUI thread only.
class ScrollText : public ClippedWindow {
public:
    // One stretch of the schedule. A velocity is a share of the overflow per second: 1 crosses
    // the whole overflow in 1000 ms, a negative one moves back.
    struct Segment {
        int durationMs;
        float velocityX;
        float velocityY;
    };

    // Throws XMLLoadSave::XMLLoadSaveException for a bad label, a missing "TimeMs", "X" or "Y", a
    // negative "TimeMs" or a schedule with no time in it.
    explicit ScrollText(TiXmlElement* element);
    ~ScrollText() override;

    // The label takes its text's size; the motion starts again from the text's start.
    bool Resize(int width, int height) override;

    // A new text is measured again, and its motion starts again from its start.
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text.GetTextConst(); }
    Text& GetLabel() { return m_text; }
    const std::vector<Segment>& GetSegments() const { return m_segments; }

    void OnTimer(Signal::Base* signal, GuiObject* object);

private:
    bool LoadFromXML(TiXmlElement* element);
    void UpdateOverflow();
    // Moves the cycle position on by ms and gives the motion over that time, in velocity x ms.
    void AdvanceMotion(int ms, float& dx, float& dy);

    Text m_text;
    std::vector<Segment> m_segments;  // in document order
    int m_cycleLength = 0;            // ms: the sum of the durations
    int m_cyclePosition = 0;          // ms into the cycle: 0 .. cycle length - 1
    std::int64_t m_lastTick;          // NowMs() of the last step
    bool m_overflowsX = false;
    float m_offsetX = 0;              // pixels
    float m_overflowFactorX = 0;      // overflow in pixels per ms at velocity 1
    bool m_overflowsY = false;
    float m_offsetY = 0;
    float m_overflowFactorY = 0;
};

} // namespace Orv
