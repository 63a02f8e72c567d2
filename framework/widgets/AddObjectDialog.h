#pragma once

#include "framework/GridLayout.h"

#include <string>

class TiXmlElement;

namespace Orv {

// The GUI builder's question for the name of a new object: an object of the dialog's document
// that collects what the user types (StringSlot, connected to an edit box) and whether the user
// confirmed (OKSlot, connected to a button). Lives as long as its window. GUI thread only.
class AddObjectDialog : public GridLayout {
public:
    explicit AddObjectDialog(TiXmlElement* element);
    ~AddObjectDialog() override;

    void OKSlot(Signal::Base* signal, GuiObject* sender);
    void StringSlot(Signal::Base* signal, GuiObject* sender);  // a Signal::String

    std::string& GetText() { return m_text; }
    bool IsConfirmed() const { return m_confirmed; }

private:
    bool m_confirmed = false;
    std::string m_text;
};

// Runs the window built from dialog (a TitleWindow document) modally over parent (may be null)
// and answers whether the user confirmed, with the last text typed in name. A document without an
// add-object dialog named "AddObjectWidget" answers false with an empty name.
bool RunAddObjectDialogWindow(GuiObject* parent, TiXmlElement* dialog, std::string& name);

} // namespace Orv
