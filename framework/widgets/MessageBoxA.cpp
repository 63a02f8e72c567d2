/*
 * Builds a modal question box from XML. LoadFromXML finds the button container and the message
 * text, and SetMessage creates one button per name from the "ObjectXML" document, spread across
 * the container. Each button's Activate signal reaches ButtonClickedSlot, which runs that button's
 * callback. The callback stores the button's name as the result and closes the box. Ask runs a
 * stack box through DoModal and returns the stored name, while ShowMessageBox first loads the
 * box's own document.
 */
#include "framework/widgets/MessageBoxA.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/xml/LogMessage.h"
#include "framework/Signals.h"
#include "framework/widgets/Text.h"
#include "framework/xml/XmlNodeExtensions.h"

#include <tinyxml.h>

#include <algorithm>

namespace Orv {

namespace {

constexpr const char* kMessageBoxDocument = "XML/Main/MessageBox.xml";
constexpr const char* kButtonContainerName = "ButtonContainer";
constexpr const char* kMessageName = "Message";
constexpr const char* kDefaultButton = "OK";

} // namespace

MessageBoxA::MessageBoxA(TiXmlElement* element) : AppWindow(element)
{
    ConnectXMLLoader(element, this, &MessageBoxA::LoadFromXML);
}

MessageBoxA::~MessageBoxA()
{
    // Every button made by CreateButton is handed back to the global factory's removal for the
    // container; a box whose load found no container skips this.
    if (m_container)
        for (const ButtonRecord& record : m_buttons)
            DllGlobalObjectFactoryInstance().RemoveObject(record.button.get(), m_container);
}

bool MessageBoxA::LoadFromXML(TiXmlElement* element)
{
    GetAttribute(m_objectXml, element, "ObjectXML", true);
    // Optional: without it the limit stays at 4.
    GetAttribute(m_maxButtons, element, "MaxButtons", false);
    // A box without either could not be answered or would ask nothing: give up on it.
    m_container = GetXMLObject<GridLayout>(kButtonContainerName);
    m_message = GetXMLObject<Text>(kMessageName);
    return m_container && m_message;
}

std::vector<std::string> MessageBoxA::SplitButtonList(const std::string& buttonList)
{
    std::vector<std::string> names;
    std::string token;
    // Trims only spaces and drops blank tokens. For `"Yes", No ,` the separators give "", "Yes",
    // "", " No " and "", so the names are "Yes" and "No".
    const auto finish = [&] {
        const std::size_t first = token.find_first_not_of(' ');
        if (first != std::string::npos)
            names.push_back(token.substr(first, token.find_last_not_of(' ') - first + 1));
        token.clear();
    };
    for (const char c : buttonList) {
        if (c == ',' || c == '"')
            finish();
        else
            token += c;
    }
    finish();
    return names;
}

void MessageBoxA::SetButtons(const std::string& message, const std::string& buttonList)
{
    SetMessage(message, SplitButtonList(buttonList));
}

void MessageBoxA::SetMessage(const std::string& message, std::vector<std::string> names)
{
    // The result is set before Close, so a box closed any other way keeps an empty result.
    const Callback answer = [this](const std::string& name) {
        m_result = name;
        Close();
    };
    if (names.empty())
        names.push_back(kDefaultButton);

    // With 2 names and a maximum of 4, step is 1/3 and width is min(0.25, 0.333) = 0.25, so
    // buttons span 0.208 to 0.458 and 0.542 to 0.792. With 5 names, step and width are both 1/6,
    // so the buttons touch.
    const float n = static_cast<float>(names.size());
    const float step = 1.0f / (n + 1.0f);
    // As many buttons as the maximum or more would be wider than their spacing and overlap.
    const float width = std::min(1.0f / std::max(static_cast<float>(m_maxButtons), n), step);
    const float half = width / 2.0f;
    for (std::size_t i = 1; i <= names.size(); ++i) {
        const boost::shared_ptr<GuiObject> button = CreateButton(names[i - 1], answer);
        // A name whose document makes no object is skipped, but the other buttons keep their
        // slots, leaving a gap.
        if (button)
            m_container->AddObjectFractions(button.get(), static_cast<float>(i) * step - half, 0.0f, width, 1.0f,
                                            nullptr, nullptr);
    }
    m_message->SetText(message);
}

boost::shared_ptr<GuiObject> MessageBoxA::CreateButton(const std::string& name, const Callback& callback)
{
    // The lambda writes name into the root's "Name" attribute; ButtonClickedSlot answers with the
    // button's GetName().
    boost::shared_ptr<GuiObject> button = DllGlobalObjectFactoryInstance().CreateObjectFromDocument(
        m_objectXml, GetXmlElement(), [&name](TiXmlElement* root) { SetXmlAttribute(root, "Name", name, true); });
    if (!button)
        return button;
    // Recorded before the signal is connected, so the slot can always find its button.
    m_buttons.push_back({button, callback});
    ConnectSignal<Signal::Activate>(button.get(), &MessageBoxA::ButtonClickedSlot, this, nullptr);
    return button;
}

void MessageBoxA::ButtonClickedSlot(Signal::Base*, GuiObject* object)
{
    // The callback closes the box, which may end the loop that runs it: read nothing after it.
    for (const ButtonRecord& record : m_buttons)
        if (record.button.get() == object && record.callback) {
            const Callback callback = record.callback;
            callback(object->GetName());
            return;
        }
}

std::string MessageBoxA::Ask(TiXmlElement* element, Window* parent, const std::string& message,
                             const std::string& buttonList)
{
    // The box lives only for this call; its destructor removes the buttons it made.
    MessageBoxA box(element);
    box.SetButtons(message, buttonList);
    // No window to open over yet (start-up): the middle of the screen is where the user looks.
    if (!parent)
        box.CenterOnScreen();
    box.DoModal(parent);
    box.SetVisible(false);
    return box.GetResult();
}

std::string ShowMessageBox(GuiObject* caller, const std::string& message, const std::string& buttonList)
{
    // The box's document goes with the box: a program asks again and again.
    XMLLoadSave document;
    document.KeepLoadedDocuments();
    TiXmlElement* root = document.LoadXMLFileOrThrow(kMessageBoxDocument, caller->GetXmlElement(), false);
    // The caller's host window is the parent only if it is a Window; otherwise the parent is null
    // and Ask centres the box.
    return MessageBoxA::Ask(root, dynamic_cast<Window*>(caller->GetHostWindowObject()), message, buttonList);
}

void RegisterMessageBox()
{
    RegisterClass<MessageBoxA>("MessageBoxA", "", [](TiXmlElement* element) { return new MessageBoxA(element); });
    RegisterSlot<MessageBoxA, Signal::Activate>("MessageBox::ButtonClickedSlot", &MessageBoxA::ButtonClickedSlot);
}

} // namespace Orv
