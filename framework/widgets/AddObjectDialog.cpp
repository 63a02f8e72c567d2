/*
 * Asks for the GUI builder's name of a new object. The dialog object records the typed text and
 * the confirmation through its slots. RunAddObjectDialogWindow builds a TitleWindow from the
 * document, runs it modally, and then reads those answers from the object named "AddObjectWidget".
 */
#include "framework/widgets/AddObjectDialog.h"

#include "framework/Signals.h"
#include "framework/TitleWindow.h"
#include "framework/Window.h"

#include <boost/make_shared.hpp>

#include <cstdint>

namespace Orv {

namespace {

constexpr const char* kDialogObjectName = "AddObjectWidget";
constexpr std::uint32_t kTabKey = 9;

} // namespace

AddObjectDialog::AddObjectDialog(TiXmlElement* element) : GridLayout(element, true)
{
}

AddObjectDialog::~AddObjectDialog() = default;

void AddObjectDialog::OKSlot(Signal::Base*, GuiObject*)
{
    m_confirmed = true;
}

void AddObjectDialog::StringSlot(Signal::Base* signal, GuiObject*)
{
    if (auto* text = dynamic_cast<Signal::String*>(signal))
        m_text = text->text;
}

bool RunAddObjectDialogWindow(GuiObject* parent, TiXmlElement* dialog, std::string& name)
{
    // Name is cleared first, so a document without the dialog object answers with an empty name.
    name.clear();
    TitleWindow window(dialog);
    // Key 9 (Tab) moves the selection to the next object to the right.
    window.ConnectKeyToSignal(kTabKey, boost::make_shared<Signal::SelectNextObject>(Signal::SelectNextObject::Right));
    // A parent that is not a Window casts to null, so then no window is blocked.
    window.DoModal(dynamic_cast<Window*>(parent));
    window.SetVisible(false);
    // The answers are read after the modal loop has ended but while the local window, and with it
    // the dialog object, still lives.
    AddObjectDialog* answer = window.GetXMLObject<AddObjectDialog>(kDialogObjectName);
    if (!answer)
        return false;
    name = answer->GetText();
    return answer->IsConfirmed();
}

} // namespace Orv
