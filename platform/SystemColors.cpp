/*
 * Answers from a one-entry switch; any other index gets the default SystemRgb.
 */
#include "platform/SystemColors.h"

SystemRgb GetSysColor(int index)
{
    switch (index) {
    case kColorInfoBackground:
        return {255, 255, 225};
    default:
        return {};
    }
}
