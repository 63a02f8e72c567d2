/*
 * Keeps clipboard text inside the process, and chooses which Clipboard is current: the installed
 * one, or else an in-process default made on first use.
 */
#include "platform/Clipboard.h"

namespace {

InProcessClipboard& DefaultClipboard()
{
    static InProcessClipboard clipboard;
    return clipboard;
}

Clipboard* g_installed = nullptr;

} // namespace

bool InProcessClipboard::GetText(std::string& out)
{
    if (!m_hasText)
        return false;
    out = m_text;
    return true;
}

bool InProcessClipboard::SetText(const std::string& text)
{
    m_text = text;
    m_hasText = true;
    return true;
}

Clipboard& CurrentClipboard()
{
    return g_installed ? *g_installed : DefaultClipboard();
}

Clipboard* InstallClipboard(Clipboard* clipboard)
{
    // With none installed, the default's address is returned, so it can be passed back to restore
    // it.
    Clipboard* previous = g_installed ? g_installed : &DefaultClipboard();
    g_installed = clipboard;
    return previous;
}
