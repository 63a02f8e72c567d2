/*
 * Sizes a popup around its Text2 child: the loader puts the "Text" attribute in the child, sizes
 * the child to it, grows the popup by the border sizes and places the child inside. Draw paints
 * the background and frame, and the mouse-move hook hides the popup.
 */
#include "framework/widgets/ToolTip.h"

#include "framework/GdiplusGfxLayer.h"
#include "framework/GridVal.h"
#include "framework/Signals.h"
#include "framework/widgets/Text2.h"
#include "platform/SystemColors.h"

#include <string>

namespace Orv {

namespace {

constexpr float kFrameWidth = 1.0f;

} // namespace

ToolTip::ToolTip(TiXmlElement* element) : PopupMenuWindow(element)
{
    SetKeepOpen(true);
    ConnectXMLLoader(element, this, &ToolTip::LoadFromXML);
}

ToolTip::~ToolTip() = default;

bool ToolTip::LoadFromXML(TiXmlElement* element)
{
    // Without the child, the loader also skips the mouse-move hook.
    Text2* text = GetXMLObject<Text2>("Text");
    if (!text)
        return true;
    int xBorder = 0;
    int yBorder = 0;
    std::string string;
    GetAttribute(xBorder, element, "XBorderSize", true);
    GetAttribute(yBorder, element, "YBorderSize", true);
    GetAttribute(string, element, "Text", true);

    text->SetText(string);
    text->SizeToText();
    Rect rect;
    text->GetRect(rect);
    // The base Resize is called directly, since this class's Resize refuses every size.
    Window::Resize(rect.width + xBorder, rect.height + yBorder);
    // Half of each border goes before the text: an XBorderSize of 9 puts it 4 pixels in, leaving 5
    // after it.
    UpdateObjectPlacement(text, GridVal(static_cast<float>(xBorder / 2), 0.0f),
                          GridVal(static_cast<float>(yBorder / 2), 0.0f), GridVal(static_cast<float>(rect.width), 0.0f),
                          GridVal(static_cast<float>(rect.height), 0.0f), false);
    GridLayout::Layout();
    ConnectSignal<Signal::MouseMove>(this, &ToolTip::OnMouseMove, this, nullptr);
    return true;
}

bool ToolTip::Resize(int, int)
{
    return false;
}

bool ToolTip::Draw(GdiplusGfxLayer& g)
{
    const SystemRgb background = GetSysColor(kColorInfoBackground);
    const GdiplusGfxLayer::Rect rect{0, 0, GetWidth() - 1, GetHeight() - 1};
    const GdiplusGfxLayer::Color black(255, 0, 0, 0);
    g.FillRect(rect, GdiplusGfxLayer::Color(255, background.red, background.green, background.blue));
    g.DrawFrame(rect, black, black, kFrameWidth);
    return true;
}

void ToolTip::OnMouseMove(Signal::Base*, GuiObject*)
{
    SetVisible(false);
}

} // namespace Orv
