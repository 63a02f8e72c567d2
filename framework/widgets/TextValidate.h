#pragma once

#include "framework/GuiObject.h"

class TiXmlElement;

namespace Orv {
namespace TextValidate {

// Invisible validators placed beside an edit box; "Connect" elements bind the box's Validate
// signal to their SlotValidate. A slot only ever clears the signal's valid flag, and leaves a
// signal alone that is refused already or carries no key. Both refuse a minus sign.
class Int : public GuiObject {
public:
    explicit Int(TiXmlElement* element);
    // Accepts digits.
    void SlotValidate(Signal::Base* signal, GuiObject* sender);
};

class Float : public GuiObject {
public:
    explicit Float(TiXmlElement* element);
    // Accepts digits, and "." while the text it makes holds no other ".".
    void SlotValidate(Signal::Base* signal, GuiObject* sender);
};

} // namespace TextValidate
} // namespace Orv
