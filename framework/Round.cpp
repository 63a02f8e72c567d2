#include "framework/Round.h"

#include <cmath>

int Round(float value)
{
    // lround rounds exactly; adding 0.5f first would carry 0.49999997 up to 1.
    return static_cast<int>(std::lround(value));
}
