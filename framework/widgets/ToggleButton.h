#pragma once

#include "framework/GuiObject.h"

#include <boost/shared_ptr.hpp>

class TiXmlElement;

namespace Orv {

// A two-state button: its "Up" and "Down" objects are its children, and exactly the one of the
// current state is visible. A click flips the state and redraws; Toggle, SlotToggle and SetState
// do not redraw. The button draws nothing itself. GUI thread only.
class ToggleButton : public GuiObject {
public:
    enum State { kUp = 0, kDown = 1 };

    // Throws XMLLoadSave::XMLLoadSaveException unless both state objects can be created.
    explicit ToggleButton(TiXmlElement* element);
    ~ToggleButton() override;

    // Resizes both state objects to the button's size, also when the button itself refuses.
    bool Resize(int width, int height) override;

    void SetState(int value);  // any value but 0 shows the down object
    void Toggle();
    void SlotToggle(Signal::Base* signal, GuiObject* sender);
    void OnActivate(Signal::Base* signal, GuiObject* sender);
    void ShowState();

    // "Up", "Down" and "ButtonState"; the state objects are made on the first run only.
    bool LoadFromXML(TiXmlElement* element);

    int GetState() const { return m_state; }
    int GetPreviousState() const { return m_previousState; }
    GuiObject* GetUpObject() const { return m_up.get(); }
    GuiObject* GetDownObject() const { return m_down.get(); }

private:
    // The object declared by the first child of element's child tag; empty when there is none.
    boost::shared_ptr<GuiObject> CreateStateObject(TiXmlElement* element, const char* tag);

    int m_state = kUp;
    int m_previousState = kUp;
    boost::shared_ptr<GuiObject> m_up;
    boost::shared_ptr<GuiObject> m_down;
    bool m_loaded = false;
};

} // namespace Orv
