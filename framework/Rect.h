#pragma once

namespace Orv {

// Integer pixel geometry of the object tree; y grows downwards.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline bool operator==(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

struct Point {
    int x = 0;
    int y = 0;
};

} // namespace Orv
