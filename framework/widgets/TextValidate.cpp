#include "framework/widgets/TextValidate.h"

#include "framework/Signals.h"

#include <algorithm>

namespace Orv {
namespace TextValidate {

namespace {

constexpr int kNotSelectable = 1;
constexpr int kNotSizeFixed = 0;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The signal when it still asks; null when it is refused already or has nothing to judge.
Validate* Pending(Signal::Base* signal)
{
    auto* validate = dynamic_cast<Validate*>(signal);
    return validate && validate->valid && !validate->key.empty() ? validate : nullptr;
}

} // namespace

Int::Int(TiXmlElement* element) : GuiObject(element, kNotSelectable, kNotSizeFixed) {}

void Int::SlotValidate(Signal::Base* signal, GuiObject*)
{
    if (Validate* validate = Pending(signal))
        validate->valid = IsDigit(validate->key[0]);
}

Float::Float(TiXmlElement* element) : GuiObject(element, kNotSelectable, kNotSizeFixed) {}

void Float::SlotValidate(Signal::Base* signal, GuiObject*)
{
    Validate* validate = Pending(signal);
    if (!validate)
        return;
    const char c = validate->key[0];
    // The text after the key, not before it: a selection replaced may take a "." with it.
    validate->valid = IsDigit(c) || (c == '.' && std::count(validate->result.begin(), validate->result.end(), '.') == 1);
}

} // namespace TextValidate
} // namespace Orv
