/*
 * Reads and writes the desktop clipboard through SDL, converting between UTF-8 and Latin-1.
 */
#include "platform/DesktopClipboard.h"

#include "platform/Latin1.h"

#include <SDL.h>

bool DesktopClipboard::GetText(std::string& out)
{
    if (!SDL_HasClipboardText())
        return false;
    char* text = SDL_GetClipboardText();
    if (!text)
        return false;
    out = Utf8ToLatin1(text);
    // SDL's copy of the text is released only after it has been converted.
    SDL_free(text);
    return true;
}

bool DesktopClipboard::SetText(const std::string& text)
{
    return SDL_SetClipboardText(Latin1ToUtf8(text).c_str()) == 0;
}
