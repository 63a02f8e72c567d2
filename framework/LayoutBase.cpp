#include "framework/LayoutBase.h"

namespace Orv {

namespace {

// Layouts built from XML are not selectable; their size may change.
constexpr int kNotSelectable = 1;
constexpr int kSizeNotFixed = 0;

} // namespace

LayoutBase::LayoutBase() : GuiObject(0, 0)
{
}

LayoutBase::LayoutBase(TiXmlElement* element) : GuiObject(element, kNotSelectable, kSizeNotFixed)
{
}

} // namespace Orv
