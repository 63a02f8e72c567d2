#pragma once

#include "framework/AppWindow.h"

#include <boost/shared_ptr.hpp>

#include <functional>
#include <string>
#include <vector>

class TiXmlElement;

namespace Orv {

class Text;

// The program's one way of asking the user something: a modal window with a message and a row of
// buttons, one per name of a comma-separated list, each made from the box's button document and
// named after its text. The answer is the name of the clicked button, empty when the box was
// closed another way. Its look is all XML: the box needs a layout named "ButtonContainer" and an
// Orv::Text named "Message". GUI thread only.
class MessageBoxA : public AppWindow {
public:
    using Callback = std::function<void(const std::string& name)>;

    // Reads "ObjectXML" (required) and "MaxButtons" (default 4); throws
    // XMLLoadSave::XMLLoadSaveException when either is unreadable or the box's document lacks the
    // button container or the message.
    explicit MessageBoxA(TiXmlElement* element);
    ~MessageBoxA() override;

    // The names of a button list: cut at commas and double quotes, trimmed of spaces, blank ones
    // dropped.
    static std::vector<std::string> SplitButtonList(const std::string& buttonList);

    void SetButtons(const std::string& message, const std::string& buttonList);
    // No names gives one "OK" button. Buttons are centred at i/(n + 1) of the container's width.
    void SetMessage(const std::string& message, std::vector<std::string> names);
    // A button from a freshly loaded button document, named name; clicking it runs callback.
    boost::shared_ptr<GuiObject> CreateButton(const std::string& name, const Callback& callback);
    void ButtonClickedSlot(Signal::Base* signal, GuiObject* object);
    std::string GetResult() const { return m_result; }
    int GetMaxButtons() const { return m_maxButtons; }

    // Builds a box from element, asks, and returns the answer. With no parent the box is centred
    // on the screen; with one it opens at its place relative to the parent.
    static std::string Ask(TiXmlElement* element, Window* parent, const std::string& message,
                           const std::string& buttonList);

private:
    struct ButtonRecord {
        boost::shared_ptr<GuiObject> button;
        Callback callback;
    };

    bool LoadFromXML(TiXmlElement* element);

    int m_maxButtons = 4;
    std::string m_objectXml;
    std::string m_result;
    std::vector<ButtonRecord> m_buttons;  // in the order the buttons were made
    GridLayout* m_container = nullptr;    // not owned: one of the box's own objects
    Text* m_message = nullptr;            // not owned: one of the box's own objects
};

// Asks through the box of "XML/Main/MessageBox.xml", loaded in caller's document context and run
// modally over caller's window. Throws XMLLoadSave::XMLLoadSaveException when that document does
// not make a box.
std::string ShowMessageBox(GuiObject* caller, const std::string& message, const std::string& buttonList);

// The box's type ("MessageBoxA", no default document) and its button slot.
void RegisterMessageBox();

} // namespace Orv
