/*
 * Builds an application window whose content comes from a second XML document and fits that
 * content below the "Move" handle. The content is registered under its own name with this window
 * as scope. The destructor removes that name before releasing the content.
 */
#include "framework/TitleWindow.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/LayoutObject.h"

#include <tinyxml.h>

#include <stdexcept>

namespace Orv {

TitleWindow::TitleWindow(TiXmlElement* element) : AppWindow(element)
{
    ConnectXMLLoader(element, this, &TitleWindow::LoadFromXML);
}

TitleWindow::~TitleWindow()
{
    // Only content that was created was registered, so only then is there a name to remove.
    if (m_content) {
        try {
            DllGlobalObjectFactoryInstance().UnregisterName(m_content->GetName(), this);
        } catch (const std::logic_error&) {
            // The factory went at exit before this window, and its name table with it.
        }
    }
    m_content.reset();
}

bool TitleWindow::LoadFromXML(TiXmlElement* element)
{
    std::string objectXml;
    GetAttribute(objectXml, element, "ObjectXML", true);
    TiXmlElement* root = LoadXMLFile(objectXml, element, false);
    m_content = DllGlobalObjectFactoryInstance().CreateObjectFromElement(root);
    // When the document yields no object, the window stays empty but still counts as loaded.
    if (!m_content)
        return true;
    GuiObject* handle = GetXMLObject<GuiObject>("Move");
    LayoutObject placement;
    if (handle && GetLayoutObject(handle, placement)) {
        const GridVal& handleHeight = placement.height;
        // The content starts at the handle's height, and its extent is the whole window minus that
        // height. For example, a handle of 20 pixels with fraction 0 yields GridVal(-20, 1).
        AddObjectAt(m_content.get(), GridVal(0, 0), handleHeight, GridVal(0, 1),
                    GridVal(-handleHeight.GetPixels(), 1 - handleHeight.GetFraction()), nullptr, nullptr);
    } else {
        AddObjectAt(m_content.get(), GridVal(0, 0), GridVal(0, 0), GridVal(0, 1), GridVal(0, 1), nullptr, nullptr);
    }
    m_content->SetNotSelectable(0);
    // The registration is scoped to this window, matching the UnregisterName call in the
    // destructor.
    DllGlobalObjectFactoryInstance().RegisterNamedObject(m_content->GetName(), m_content.get(), this);
    return true;
}

} // namespace Orv
