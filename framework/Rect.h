#pragma once

#include "platform/Geometry.h"

namespace Orv {

// Integer pixel geometry of the object tree; y grows downwards. The same rectangle the drawing
// layer uses, so geometry passes between them unchanged.
using Rect = ::RectI;

struct Point {
    int x = 0;
    int y = 0;
};

} // namespace Orv
