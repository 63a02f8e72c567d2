#pragma once

#include "framework/GridLayout.h"

#include <boost/shared_ptr.hpp>

class GdiplusGfxLayer;
class TiXmlElement;

namespace Orv {

// A push button of three looks, each an object of its own filling the button: the normal look, the
// look while selected (pointer or keyboard on it) and the look while pressed. Exactly one look is
// visible after each draw, and only the visible look's own hit test decides whether the button is
// hit, so a shaped look makes a shaped button. GUI thread only.
class ImageButton : public GridLayout {
public:
    // The looks come from the child elements "Selected" (pressed), "UnSelected" (normal) and
    // "MouseOver" (selected), each holding one element of a registered type. Throws
    // XMLLoadSave::XMLLoadSaveException when any of them is missing or cannot be made.
    explicit ImageButton(TiXmlElement* element);
    ImageButton(const boost::shared_ptr<GuiObject>& pressed, const boost::shared_ptr<GuiObject>& normal,
                const boost::shared_ptr<GuiObject>& selected);
    ~ImageButton() override;

    bool Contains(int x, int y) override;
    // Shows the look of the current state, so that the children drawn next are the right ones.
    bool Draw(GdiplusGfxLayer& g) override;

    GuiObject* GetPressedObject() const { return m_pressed.get(); }
    GuiObject* GetNormalObject() const { return m_normal.get(); }
    GuiObject* GetSelectedObject() const { return m_selected.get(); }

private:
    bool LoadFromXML(TiXmlElement* element);
    void AddLooks();

    // Declared so that they go in the order selected, normal, pressed.
    boost::shared_ptr<GuiObject> m_pressed;
    boost::shared_ptr<GuiObject> m_normal;
    boost::shared_ptr<GuiObject> m_selected;
    bool m_loaded = false;
};

} // namespace Orv
