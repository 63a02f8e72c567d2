#include "framework/GuiLock.h"

namespace {
// Exists from static initialisation to exit, as the lock must for the whole run.
std::recursive_mutex g_guiLock;
} // namespace

std::recursive_mutex& GuiLock()
{
    return g_guiLock;
}
