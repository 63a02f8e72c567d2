#pragma once

#include "framework/GuiObject.h"

#include <boost/function.hpp>

#include <vector>

class GdiplusGfxLayer;
class TiXmlElement;

// The feeds of the displays: a number per call, or a vector that the source owns and refills.
// Displays keep their own copies and call them at every paint; an empty one throws
// boost::bad_function_call out of the paint.
using FloatSource = boost::function0<float>;
using VectorSource = boost::function0<std::vector<float>&>;

// Where a meter rests when its inputs give no position (no target, an empty range, a value that
// is not a number): the left end, where "no pitch" also puts it.
constexpr float kMeterRestValue = 0.0f;

// A data display: an object that draws itself into one rectangle. It is not selectable, and a
// composite (Vis) may draw it into the composite's rectangle instead of its own. GUI thread only.
class VisBase : public Orv::GuiObject {
public:
    explicit VisBase(TiXmlElement* element);
    ~VisBase() override;

    // Draw into the object's own rectangle.
    bool Draw(GdiplusGfxLayer& g) override { return Paint(g); }
    bool Paint(GdiplusGfxLayer& g);

    // The display's own drawing into that rectangle. A width or height of 0 or below draws nothing.
    virtual bool Draw(GdiplusGfxLayer& g, int x, int y, int width, int height) = 0;

protected:
    static bool IsDrawable(int width, int height) { return width > 0 && height > 0; }
};
