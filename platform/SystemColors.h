#pragma once

// The desktop's colours, asked for by the index the program's Windows heritage numbers them with.
// There is no system palette to ask here, so the values are a fixed table of the classic desktop's.
enum SystemColorIndex {
    kColorInfoBackground = 24,  // tool tip background
};

struct SystemRgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// Black for an index the table does not hold, as the desktop answers an unknown index.
SystemRgb GetSysColor(int index);
