#pragma once

// The desktop's colours by index. They are a fixed table, not asked of the desktop, so that the
// program looks the same under every theme.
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
