/*
 * Builds SDL events by hand and pushes them onto SDL's queue, each addressed to one window id.
 * Fields that are not set stay zero, because every SDL_Event is value-initialised. PushKey sends a
 * press and then a release. PushDrop wraps one file between drop-begin and drop-complete events.
 */
#include "tests/support/SdlEvents.h"

#include <SDL.h>

#include <initializer_list>

namespace sdl_events {

namespace {

void Push(SDL_Event& e)
{
    SDL_PushEvent(&e);
}

void PushDropEvent(std::uint32_t windowId, Uint32 type, const char* file)
{
    SDL_Event e{};
    e.type = type;
    e.drop.windowID = windowId;
    // The name is copied with SDL_strdup, so the queued event does not point into the caller's
    // string; begin and complete carry no file.
    e.drop.file = file ? SDL_strdup(file) : nullptr;
    Push(e);
}

} // namespace

void PushButton(std::uint32_t windowId, Button button, bool down, int x, int y)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId;
    e.button.button = static_cast<Uint8>(button);
    e.button.x = x;
    e.button.y = y;
    Push(e);
}

void PushMotion(std::uint32_t windowId, int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
}

void PushText(std::uint32_t windowId, const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowId;
    // Text longer than the event's fixed buffer is cut to fit, and SDL_strlcpy always terminates
    // the copy.
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    Push(e);
}

void PushKey(std::uint32_t windowId, Key key)
{
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = windowId;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        // Anything but kTab becomes Return.
        e.key.keysym.sym = key == kTab ? SDLK_TAB : SDLK_RETURN;
        Push(e);
    }
}

void PushDrop(std::uint32_t windowId, const char* file)
{
    PushDropEvent(windowId, SDL_DROPBEGIN, nullptr);
    PushDropEvent(windowId, SDL_DROPFILE, file);
    PushDropEvent(windowId, SDL_DROPCOMPLETE, nullptr);
}

void PushWindowClose(std::uint32_t windowId)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    Push(e);
}

void PushQuit()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
}

} // namespace sdl_events
