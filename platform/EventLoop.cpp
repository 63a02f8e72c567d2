#include "platform/EventLoop.h"

#include "platform/Clock.h"
#include "platform/DesktopClipboard.h"
#include "platform/MixerBackend.h"
#include "platform/NativeWindow.h"
#include "platform/X11Window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct LoopFrame {
    const NativeWindow* window;
    bool ended;
};

std::map<std::uint32_t, NativeWindow*>& Windows()
{
    static std::map<std::uint32_t, NativeWindow*> windows;
    return windows;
}

std::vector<LoopFrame*>& Frames()
{
    static std::vector<LoopFrame*> frames;
    return frames;
}

std::map<int, std::function<void()>>& TickHandlers()
{
    // Never destroyed: singletons remove their handlers while the program exits.
    static auto* handlers = new std::map<int, std::function<void()>>;
    return *handlers;
}

// Raised by QuitEventLoops while loops run; lowered when the outermost one returns.
bool g_quitting = false;
bool g_displayLost = false;
// Set when the loop can wait on the display's connection itself rather than through SDL.
bool g_waitOnDisplay = false;

// What rarely has news is looked at on every this many ticks only: the mixer's notices, and SDL
// with no input seen (a signal's quit, the focus loss SDL itself holds back a while).
constexpr unsigned kQuietSourceTicks = 5;

// Reported from inside Xlib, handled by the loop, where X calls may be made again.
std::vector<X11Window::ProtocolError>& PendingProtocolErrors()
{
    static std::vector<X11Window::ProtocolError> errors;
    return errors;
}

// Marked at once, from inside Xlib or SDL: what SDL reports along with the news (the focus leaving
// the window) must not wait on the window. False when no window of ours had that id.
bool MarkGoneWindows(unsigned long xid)
{
    bool found = false;
    for (const auto& entry : Windows())
        if (entry.second->GetXWindow() == xid) {
            entry.second->MarkGone();
            found = true;
        }
    return found;
}

void QueueProtocolError(const X11Window::ProtocolError& error)
{
    if (error.resourceGone)
        MarkGoneWindows(error.resource);
    PendingProtocolErrors().push_back(error);
}

// The close follows with the refusals, where handlers may call SDL again.
void QueueDestroyedWindow(unsigned long xid)
{
    if (!MarkGoneWindows(xid))
        return;
    X11Window::ProtocolError gone;
    gone.resource = xid;
    gone.resourceGone = true;
    PendingProtocolErrors().push_back(gone);
}

std::uint32_t WindowIdOf(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE: return e.drop.windowID;
    default: return 0;
    }
}

std::function<void(const std::exception&)>& ErrorHandler()
{
    static std::function<void(const std::exception&)> handler;
    return handler;
}

// Runs one handler call; an exception goes to the installed error handler, or on.
template <class Call>
void Guarded(Call call)
{
    try {
        call();
    } catch (const std::exception& e) {
        if (!ErrorHandler())
            throw;
        ErrorHandler()(e);
    }
}

void Dispatch(SDL_Event& e);

// A window destroyed under the program closes as if the window manager had asked (the main
// window's close ends the program, its settings saved). False when no window of ours had that id.
bool CloseGoneWindow(unsigned long xid)
{
    std::uint32_t gone = 0;
    for (const auto& entry : Windows())
        if (entry.second->GetXWindow() == xid)
            gone = entry.first;
    if (gone == 0)
        return false;
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = gone;
    Dispatch(close);
    return true;
}

// Any refused request other than one about a window that is gone is only told.
void HandleProtocolErrors()
{
    std::vector<X11Window::ProtocolError> errors;
    errors.swap(PendingProtocolErrors());
    for (const X11Window::ProtocolError& error : errors) {
        if (error.resourceGone && CloseGoneWindow(error.resource))
            continue;
        if (ErrorHandler()) {
            ErrorHandler()(std::runtime_error(error.text));
        } else {
            std::fprintf(stderr, "%s\n", error.text.c_str());
        }
    }
}

void Dispatch(SDL_Event& e)
{
    if (e.type == SDL_QUIT) {
        QuitEventLoops();
        return;
    }
    struct DropFileOwner {
        char* file;
        ~DropFileOwner() { SDL_free(file); }
    } owner{(e.type == SDL_DROPFILE || e.type == SDL_DROPTEXT) ? e.drop.file : nullptr};
    const auto found = Windows().find(WindowIdOf(e));
    if (found != Windows().end() && e.type != SDL_DROPTEXT)
        Guarded([&] { found->second->HandleEvent(&e); });
}

constexpr int kVideoAttempts = 10;
constexpr std::chrono::milliseconds kVideoRetryPause{200};

} // namespace

void StartVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return;
    // Without this SDL makes the window anew when its surface is taken, and the shape is lost.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Windows capture the mouse themselves, while a button is down.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // The click that gives an unfocused window the focus is the user's first click on a control:
    // SDL would drop it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Without this SDL falls back to a driver that shows nothing when there is no display, and the
    // program would run unseen. SDL_VIDEODRIVER in the environment (tests) still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    const char* display = std::getenv("DISPLAY");
    int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // A display serving many clients at once may refuse one for a moment: ask again for a while.
    for (int attempt = 1; started != 0 && display && *display && attempt < kVideoAttempts; ++attempt) {
        std::this_thread::sleep_for(kVideoRetryPause);
        started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (started != 0) {
        throw std::runtime_error(std::string("Cannot open the display ") +
                                 (display && *display ? display : "(DISPLAY is not set)") + ": " + SDL_GetError());
    }
    // SDL's connection to the display is reached through a window only; from the first moment
    // on, a broken connection ends the loops instead of the process.
    if (SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN)) {
        X11Window::WatchForLostDisplay(probe, &OnDisplayLost);
        X11Window::WatchForProtocolErrors(probe, &QueueProtocolError);
        g_waitOnDisplay = X11Window::WatchForInput(probe);
        X11Window::WatchForDestroyedWindows(&QueueDestroyedWindow);
        SDL_DestroyWindow(probe);
    }
    SDL_StartTextInput();
    static DesktopClipboard clipboard;
    InstallClipboard(&clipboard);
}

void RegisterNativeWindow(std::uint32_t sdlId, NativeWindow* window)
{
    Windows()[sdlId] = window;
}

void UnregisterNativeWindow(std::uint32_t sdlId)
{
    Windows().erase(sdlId);
}

void SetEventLoopErrorHandler(std::function<void(const std::exception&)> handler)
{
    ErrorHandler() = std::move(handler);
}

NativeWindow* FindNativeWindow(std::uint32_t sdlId)
{
    const auto found = Windows().find(sdlId);
    return found == Windows().end() ? nullptr : found->second;
}

std::size_t LiveNativeWindowCount()
{
    return Windows().size();
}

void PumpEvents()
{
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Dispatch(e);
    HandleProtocolErrors();
}

void TickWindows()
{
    // A tick may close or destroy windows: look each one up again.
    std::vector<std::uint32_t> ids;
    for (const auto& entry : Windows())
        ids.push_back(entry.first);
    for (std::uint32_t id : ids) {
        const auto found = Windows().find(id);
        if (found != Windows().end())
            Guarded([&] { found->second->Tick(); });
    }
}

int AddTickHandler(std::function<void()> handler)
{
    static int lastId = 0;
    TickHandlers().emplace(++lastId, std::move(handler));
    return lastId;
}

void RemoveTickHandler(int id)
{
    TickHandlers().erase(id);
}

namespace {

void RunTickHandlers()
{
    // A handler may add or remove handlers: look the next one up again after each. Ids only grow,
    // so one added during the tick waits for the next.
    auto& handlers = TickHandlers();
    if (handlers.empty())
        return;
    const int last = handlers.rbegin()->first;
    for (auto it = handlers.begin(); it != handlers.end() && it->first <= last;) {
        const int id = it->first;
        const std::function<void()> handler = it->second;
        Guarded([&] { handler(); });
        it = handlers.upper_bound(id);
    }
}

} // namespace

void RunModalLoop(NativeWindow& window)
{
    if (g_displayLost || g_quitting)
        return;
    LoopFrame frame{&window, false};
    Frames().push_back(&frame);
    struct PopFrame {
        ~PopFrame()
        {
            Frames().pop_back();
            if (Frames().empty())
                g_quitting = false;
        }
    } pop;
    std::int64_t nextTick = NowMs() + kTimerPeriodMs;
    unsigned ticks = 0;
    bool askSdl = true;
    while (!frame.ended) {
        const std::int64_t wait = std::max<std::int64_t>(0, nextTick - NowMs());
        SDL_Event e;
        if (g_waitOnDisplay) {
            if (askSdl || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) ||
                X11Window::AwaitInput(static_cast<int>(wait))) {
                askSdl = false;
                while (!frame.ended && SDL_PollEvent(&e))
                    Dispatch(e);
            }
        } else if (SDL_WaitEventTimeout(&e, static_cast<int>(wait))) {
            Dispatch(e);
            while (!frame.ended && SDL_PollEvent(&e))
                Dispatch(e);
        }
        HandleProtocolErrors();
        const std::int64_t now = NowMs();
        if (!frame.ended && now >= nextTick) {
            TickWindows();
            if (ticks++ % kQuietSourceTicks == 0) {
                // Volumes or the recording source changed by other programs reach their listeners here.
                Guarded([] { PumpMixerNotices(); });
                askSdl = true;
            }
            RunTickHandlers();
            nextTick += kTimerPeriodMs;
            // Late ticks are not caught up: the next one is a whole period away.
            if (nextTick <= now)
                nextTick = now + kTimerPeriodMs;
        }
    }
}

void EndModalLoop(NativeWindow& window)
{
    auto& frames = Frames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        if ((*it)->window == &window && !(*it)->ended) {
            (*it)->ended = true;
            return;
        }
    }
}

bool IsInModalLoop(const NativeWindow& window)
{
    for (const LoopFrame* frame : Frames())
        if (frame->window == &window && !frame->ended)
            return true;
    return false;
}

void QuitEventLoops()
{
    if (Frames().empty())
        return;
    g_quitting = true;
    for (LoopFrame* frame : Frames())
        frame->ended = true;
}

bool IsDisplayLost()
{
    return g_displayLost;
}

void OnDisplayLost()
{
    g_displayLost = true;
    for (LoopFrame* frame : Frames())
        frame->ended = true;
}
