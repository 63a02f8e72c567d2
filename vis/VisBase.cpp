/*
 * Single data displays are built with the not-selectable and size-not-fixed flags; the
 * one-argument paint draws into the object's own rectangle.
 */
#include "vis/VisBase.h"

namespace {
constexpr int kNotSelectable = 1;
constexpr int kSizeNotFixed = 0;
} // namespace

VisBase::VisBase(TiXmlElement* element) : Orv::GuiObject(element, kNotSelectable, kSizeNotFixed) {}

VisBase::~VisBase() = default;

bool VisBase::Paint(GdiplusGfxLayer& g)
{
    return Draw(g, GetX(), GetY(), GetWidth(), GetHeight());
}
