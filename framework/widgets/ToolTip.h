#pragma once

#include "framework/widgets/PopupMenuWindow.h"

class TiXmlElement;

namespace Orv {

// The small popup that shows an object's tool tip text in its "Text" child (an Orv::Text2). It
// sizes itself once, at construction, to its text plus "XBorderSize" and "YBorderSize"; no resize
// from outside changes it. It paints the desktop's tool tip background in a one-pixel black frame,
// stays open when its window loses the activation, and hides as soon as the pointer moves over it.
// Built from XML only. GUI thread only.
class ToolTip : public PopupMenuWindow {
public:
    // Throws XMLLoadSave::XMLLoadSaveException when "XBorderSize", "YBorderSize" or "Text" is
    // missing. Without a "Text" object of type Orv::Text2 it only logs and keeps its XML size.
    explicit ToolTip(TiXmlElement* element);
    ~ToolTip() override;

    bool Resize(int width, int height) override;  // always refused
    bool Draw(GdiplusGfxLayer& g) override;

    void OnMouseMove(Signal::Base* signal, GuiObject* sender);

private:
    bool LoadFromXML(TiXmlElement* element);
};

} // namespace Orv
