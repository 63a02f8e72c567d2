/*
 * Shows, hides and lazily builds an object's tooltip, and reads the attributes that every object
 * takes from its XML element. OnShowToolTip is the built-in handler for the ShowToolTip signal; it
 * marks the signal as claimed once a tooltip is shown, so later targets leave it alone.
 * ShowToolTip builds the tooltip from a separate XML document on first use and caches it in
 * m_toolTip. LoadFromXML drops that cache whenever it reads new tooltip text, so the next show
 * rebuilds the tooltip with that text.
 */
#include "framework/GuiObject.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/OrvWnd.h"
#include "framework/Signals.h"
#include "framework/Window.h"
#include "framework/xml/XmlDocument.h"

namespace Orv {

namespace {

constexpr const char* kToolTipDocument = "XML/Main/ToolTip.xml";
constexpr int kToolTipGap = 2;  // pixels between the tooltip's bottom edge and the object

} // namespace

// ---- tooltips ----------------------------------------------------------------------------------

bool GuiObject::ShowToolTip(bool show, const Point& point)
{
    if (!show) {
        if (m_toolTip)
            m_toolTip->SetVisible(false);
        return false;
    }
    // Nothing is shown while the object is inactive or has no text, and false leaves the signal
    // unclaimed.
    if (!IsActive() || m_toolTipText.empty())
        return false;
    if (!m_toolTip)
        CreateToolTip(m_toolTipText);
    // Creating the tooltip may still leave m_toolTip empty, and then nothing is shown.
    if (!m_toolTip)
        return false;
    // x follows the point, and y puts the tooltip's bottom edge kToolTipGap pixels above the
    // object: with OwnY 100 and a tooltip height of 20, the tooltip sits at y 78.
    m_toolTip->SetPosition(point.x, OwnY() - m_toolTip->GetHeight() - kToolTipGap);
    m_toolTip->SetVisible(true);
    // Showing the tooltip's own window may take the keyboard focus; it belongs to the host window.
    auto* hostWindow = dynamic_cast<Window*>(GetHostWindowObject());
    if (OrvWnd* host = hostWindow ? hostWindow->GetHostWindow() : nullptr)
        host->SetFocus();
    return true;
}

void GuiObject::CreateToolTip(const std::string& text)
{
    m_toolTip = DllGlobalObjectFactoryInstance().CreateObjectFromDocument(
        kToolTipDocument, m_element, [&text](TiXmlElement* root) { SetXmlAttribute(root, "Text", text, true); });
}

int GuiObject::OnShowToolTip(Signal::Base* signal, GuiObject*)
{
    auto* tip = static_cast<Signal::ShowToolTip*>(signal);
    // Children are collected before their parents, so once the deepest object under the point
    // shows its tooltip, every later target skips the signal.
    if (!IsVisibleInTree() || tip->claimedBy)
        return 0;
    // A point outside the object hides the tooltip rather than showing it, and claims nothing.
    if (ShowToolTip(IsVisible() && Contains(tip->x, tip->y), Point{tip->x, tip->y}))
        tip->claimedBy = this;
    return 0;
}

// ---- loading from XML --------------------------------------------------------------------------

bool GuiObject::LoadFromXML(TiXmlElement* element)
{
    // A null element is not an error: nothing is read and loading reports success.
    if (!element)
        return true;
    std::string globalName;
    if (GetAttribute(globalName, element, "GlobalName", false)) {
        DllGlobalObjectFactoryInstance().RegisterGlobalObject(globalName, this);
        m_globalName = globalName;
    }
    std::string name;
    if (GetAttribute(name, element, "Name", false))
        SetName(name);
    float alpha = 1.0f;
    if (GetAttribute(alpha, element, "Alpha", false))
        m_alpha = alpha;
    // Without a document, m_screenManager keeps whatever value it had.
    if (const TiXmlDocument* document = element->GetDocument())
        m_screenManager = ::GetHostScreenManager(document);
    std::string toolTip;
    if (GetAttribute(toolTip, element, "ToolTip", false)) {
        m_toolTipText = toolTip;
        // Drops the cached tooltip so the next show rebuilds it with the new text.
        m_toolTip.reset();
    }
    return true;
}

} // namespace Orv
