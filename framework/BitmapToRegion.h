#pragma once

#include "platform/Region.h"

#include <optional>

class Surface;

// The pixels of a bitmap selected by their own alpha: alpha >= alphaThreshold when selectOpaque,
// alpha < alphaThreshold otherwise. Built from one-pixel-high runs, row by row. No bitmap gives no
// region; a bitmap with nothing selected gives an empty one.
std::optional<Region> BitmapToRegion(const Surface* bitmap, int alphaThreshold, bool selectOpaque);
