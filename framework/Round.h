#pragma once

// Rounds half away from zero (2.5 -> 3, -2.5 -> -3), as layouts and measurements convert
// fractions of pixels. The value must fit an int.
int Round(float value);
