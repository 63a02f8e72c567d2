#pragma once

#include "framework/AppWindow.h"

#include <boost/shared_ptr.hpp>

class TiXmlElement;

namespace Orv {

// An application window whose content is a separate XML document ("ObjectXML"): the content
// fills the window below its "Move" handle, or the whole window without one. GUI thread only.
class TitleWindow : public AppWindow {
public:
    explicit TitleWindow(TiXmlElement* element);
    ~TitleWindow() override;

    GuiObject* GetContent() const { return m_content.get(); }

private:
    bool LoadFromXML(TiXmlElement* element);

    boost::shared_ptr<GuiObject> m_content;
};

} // namespace Orv
