#include "platform/NativeWindow.h"

#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Latin1.h"
#include "platform/Surface.h"

#include "platform/X11Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Windows' defaults: a second press this soon, this near, is a double click.
constexpr std::int64_t kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 2;  // pixels either way
constexpr int kWheelDelta = 120;
constexpr std::uint32_t kVirtualKeyBit = 0x80000000u;
constexpr std::uint32_t kVkBack = 8, kVkEnd = 35, kVkHome = 36, kVkLeft = 37, kVkUp = 38, kVkRight = 39,
                        kVkDown = 40, kVkDelete = 46;

SDL_Window* Sdl(void* window)
{
    return static_cast<SDL_Window*>(window);
}

std::uint32_t VirtualKeyOf(SDL_Keycode key)
{
    switch (key) {
    case SDLK_BACKSPACE: return kVkBack;
    case SDLK_END: return kVkEnd;
    case SDLK_HOME: return kVkHome;
    case SDLK_LEFT: return kVkLeft;
    case SDLK_UP: return kVkUp;
    case SDLK_RIGHT: return kVkRight;
    case SDLK_DOWN: return kVkDown;
    case SDLK_DELETE: return kVkDelete;
    default: return 0;
    }
}

// The character message Windows sends for a key that types no text of its own; 0 for none.
std::uint32_t ControlCharOf(SDL_Keycode key, Uint16 modifiers)
{
    switch (key) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    default: break;
    }
    if ((modifiers & KMOD_CTRL) && !(modifiers & KMOD_ALT) && key >= SDLK_a && key <= SDLK_z)
        return static_cast<std::uint32_t>(key - SDLK_a + 1);
    return 0;
}

// SDL waits for the server to confirm a window shown or hidden: once the display or the X window
// is gone, that wait would never end.
void ShowSdlWindow(void* window, bool gone)
{
    if (!gone && !IsDisplayLost())
        SDL_ShowWindow(Sdl(window));
}

void HideSdlWindow(void* window, bool gone)
{
    if (!gone && !IsDisplayLost())
        SDL_HideWindow(Sdl(window));
}

SDL_Cursor* SystemCursor(SDL_SystemCursor id)
{
    static SDL_Cursor* cursors[SDL_NUM_SYSTEM_CURSORS] = {};
    if (!cursors[id])
        cursors[id] = SDL_CreateSystemCursor(id);
    return cursors[id];
}

} // namespace

std::unique_ptr<NativeWindow> NativeWindow::Create(const Options& options, NativeWindowEvents* events)
{
    StartVideo();
    if (IsDisplayLost())
        return nullptr;
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
    if (options.kind == Kind::Popup)
        flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
    if (options.kind == Kind::Child)
        flags |= SDL_WINDOW_SKIP_TASKBAR;
    const RectI& rect = options.rect;
    // SDL refuses empty windows; the object's own size follows at once.
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), rect.x, rect.y, rect.width > 0 ? rect.width : 1,
                                          rect.height > 0 ? rect.height : 1, flags);
    if (!window)
        return nullptr;
    std::unique_ptr<NativeWindow> result(new NativeWindow(window, options, events));

    // Popups bypass the window manager, as menus and tooltips do.
    if (options.kind == Kind::Popup)
        X11Window::SetOverrideRedirect(window);
    if (options.kind == Kind::Child && options.parent)
        X11Window::Reparent(window, options.parent->m_window, options.rect.x, options.rect.y);
    if (!options.iconPath.empty()) {
        if (std::unique_ptr<Surface> icon = Surface::LoadFile(options.iconPath)) {
            SDL_Surface* sdlIcon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon->Row(0)),
                                                                     icon->Width(), icon->Height(), 32,
                                                                     icon->Stride(), SDL_PIXELFORMAT_ARGB8888);
            if (sdlIcon) {
                SDL_SetWindowIcon(window, sdlIcon);
                SDL_FreeSurface(sdlIcon);
            }
        }
    }
    return result;
}

NativeWindow::NativeWindow(void* sdlWindow, const Options& options, NativeWindowEvents* events)
    : m_window(sdlWindow), m_sdlId(SDL_GetWindowID(Sdl(sdlWindow))), m_xid(X11Window::XidOf(sdlWindow)),
      m_kind(options.kind), m_parent(options.parent),
      m_events(events), m_normalRect(options.rect)
{
    RegisterNativeWindow(m_sdlId, this);
}

NativeWindow::~NativeWindow()
{
    UnregisterNativeWindow(m_sdlId);
    // SDL hides a window before it destroys it, and would wait for a server that is gone, or for
    // news of an X window that is gone; SDL keeps the window in its own list, so it is not lost
    // memory either.
    if (IsDisplayLost() || m_gone)
        return;
    if (m_captured)
        SDL_CaptureMouse(SDL_FALSE);
    SDL_DestroyWindow(Sdl(m_window));
}

int NativeWindow::ClientWidth() const
{
    int width = 0;
    SDL_GetWindowSize(Sdl(m_window), &width, nullptr);
    return width;
}

int NativeWindow::ClientHeight() const
{
    int height = 0;
    SDL_GetWindowSize(Sdl(m_window), nullptr, &height);
    return height;
}

void NativeWindow::Present(const Surface& frame, const Region& clip)
{
    if (IsDisplayLost())
        return;
    SDL_Surface* target = SDL_GetWindowSurface(Sdl(m_window));
    if (!target || frame.Width() < 1 || frame.Height() < 1)
        return;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(frame.Row(0)), frame.Width(),
                                                             frame.Height(), 32, frame.Stride(),
                                                             SDL_PIXELFORMAT_ARGB8888);
    if (!source)
        return;
    // The shape, not blending, decides what is seen: pixels are copied as they are.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    Region area = clip;
    area.Intersect(RectI{0, 0, std::min(frame.Width(), target->w), std::min(frame.Height(), target->h)});
    std::vector<SDL_Rect> updated;
    for (const RectI& r : area.Rects()) {
        SDL_Rect from{r.x, r.y, r.width, r.height};
        SDL_Rect to = from;
        SDL_BlitSurface(source, &from, target, &to);
        updated.push_back(from);
    }
    SDL_FreeSurface(source);
    if (!updated.empty())
        SDL_UpdateWindowSurfaceRects(Sdl(m_window), updated.data(), static_cast<int>(updated.size()));
}

HostWindow::ScreenPoint NativeWindow::ClientOrigin() const
{
    const RectI rect = WindowRect();
    return ScreenPoint{rect.x, rect.y};
}

HostWindow::ScreenPoint NativeWindow::CursorPosition()
{
    ScreenPoint point;
    SDL_GetGlobalMouseState(&point.x, &point.y);
    return point;
}

bool NativeWindow::IsLeftControlDown() const
{
    return (SDL_GetModState() & KMOD_LCTRL) != 0;
}

bool NativeWindow::IsShiftDown() const
{
    return (SDL_GetModState() & KMOD_SHIFT) != 0;
}

RectI NativeWindow::WindowRect() const
{
    RectI rect;
    // SDL keeps a child's position from before it went inside its parent, and misses its
    // parent's moves; X knows where it is.
    if (m_kind == Kind::Child && X11Window::RectOnScreen(m_window, rect))
        return rect;
    rect = PlacementRect();
    if (m_kind == Kind::Child && m_parent) {
        const RectI parent = m_parent->WindowRect();
        rect.x += parent.x;
        rect.y += parent.y;
    }
    return rect;
}

RectI NativeWindow::PlacementRect() const
{
    RectI rect;
    if (m_kind == Kind::Child && X11Window::RectInParent(m_window, rect))
        return rect;
    // Off X a child is never put inside its parent, and its position is the one MoveTo gave.
    SDL_GetWindowPosition(Sdl(m_window), &rect.x, &rect.y);
    SDL_GetWindowSize(Sdl(m_window), &rect.width, &rect.height);
    return rect;
}

RectI NativeWindow::MonitorRect() const
{
    int display = SDL_GetWindowDisplayIndex(Sdl(m_window));
    SDL_Rect bounds{0, 0, 0, 0};
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0)
        SDL_GetDisplayBounds(0, &bounds);
    return RectI{bounds.x, bounds.y, bounds.w, bounds.h};
}

void NativeWindow::MoveTo(int x, int y)
{
    // SDL keeps screen coordinates; a reparented window moves inside its parent.
    if (m_kind == Kind::Child && X11Window::MoveInParent(m_window, x, y))
        return;
    SDL_SetWindowPosition(Sdl(m_window), x, y);
}

void NativeWindow::SetSize(int width, int height)
{
    // SDL moves a window it resizes to where it believes the window is, which for a child is its
    // place on the screen taken as a place in its parent: the child goes back to its own place.
    const RectI before = PlacementRect();
    SDL_SetWindowSize(Sdl(m_window), width > 0 ? width : 1, height > 0 ? height : 1);
    if (m_kind == Kind::Child)
        X11Window::MoveInParent(m_window, before.x, before.y);
}

void NativeWindow::Show()
{
    m_visible = true;
    if (!m_hiddenForMinimize)
        ShowSdlWindow(m_window, m_gone);
}

void NativeWindow::Hide()
{
    m_visible = false;
    HideSdlWindow(m_window, m_gone);
}

void NativeWindow::SetFocus()
{
    SDL_RaiseWindow(Sdl(m_window));
    SDL_SetWindowInputFocus(Sdl(m_window));
}

bool NativeWindow::HasFocus() const
{
    return SDL_GetKeyboardFocus() == Sdl(m_window);
}

void NativeWindow::SetTitle(const std::string& title)
{
    SDL_SetWindowTitle(Sdl(m_window), title.c_str());
}

void NativeWindow::SetCursorKind(int kind)
{
    switch (kind) {
    case kArrow: SDL_SetCursor(SystemCursor(SDL_SYSTEM_CURSOR_ARROW)); break;
    case kSizeNwse: SDL_SetCursor(SystemCursor(SDL_SYSTEM_CURSOR_SIZENWSE)); break;
    case kSizeNs: SDL_SetCursor(SystemCursor(SDL_SYSTEM_CURSOR_SIZENS)); break;
    default: break;
    }
}

void NativeWindow::ApplyRect(const RectI& rect)
{
    MoveTo(rect.x, rect.y);
    SetSize(rect.width, rect.height);
}

void NativeWindow::Maximize()
{
    if (!m_maximized && !m_minimized)
        m_normalRect = PlacementRect();
    if (m_hiddenForMinimize) {
        m_hiddenForMinimize = false;
        if (m_visible)
            ShowSdlWindow(m_window, m_gone);
    }
    m_minimized = false;
    m_maximized = true;
    // A child fills its parent's client area, as maximised child windows do on Windows.
    if (m_kind == Kind::Child && m_parent)
        ApplyRect(RectI{0, 0, m_parent->ClientWidth(), m_parent->ClientHeight()});
    else
        ApplyRect(MonitorRect());
}

void NativeWindow::Minimize()
{
    if (m_minimized)
        return;
    if (!m_maximized)
        m_normalRect = PlacementRect();
    m_minimized = true;
    if (X11Window::HasWindowManager(m_window)) {
        SDL_MinimizeWindow(Sdl(m_window));
        return;
    }
    // Nobody would iconify it: take it off the screen until it is restored.
    m_hiddenForMinimize = true;
    HideSdlWindow(m_window, m_gone);
}

void NativeWindow::Restore()
{
    const bool wasMinimized = m_minimized;
    m_minimized = false;
    m_maximized = false;
    if (m_hiddenForMinimize) {
        m_hiddenForMinimize = false;
        if (m_visible)
            ShowSdlWindow(m_window, m_gone);
    } else if (wasMinimized) {
        SDL_RestoreWindow(Sdl(m_window));
    }
    ApplyRect(m_normalRect);
}

void NativeWindow::SetShape(const Region& shape)
{
    X11Window::SetShape(m_window, shape.Rects());
}


void NativeWindow::Tick()
{
    if (m_visible && m_events)
        m_events->OnTimer();
}

void NativeWindow::Capture(bool on)
{
    if (on == m_captured)
        return;
    m_captured = on;
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

NativeWindow* NativeWindow::KeyboardHolder()
{
    SDL_Window* focus = SDL_GetKeyboardFocus();
    return focus ? FindNativeWindow(SDL_GetWindowID(focus)) : nullptr;
}

void NativeWindow::PressButton(int button, int x, int y)
{
    // A click beside an open menu is used up by closing it, which taking the keyboard from it
    // does. A window manager has given the keyboard here already; without one the press takes it.
    const NativeWindow* holder = KeyboardHolder();
    const bool menuHoldsKeyboard = holder && holder != this && holder->IsOpenMenu();
    const bool leavesMenu = m_kind == Kind::Application && (m_pressLeavesMenu || menuHoldsKeyboard);
    m_pressLeavesMenu = false;
    // A click activates the window it falls in, as on the desktop the program was made for; with
    // no window manager nothing else would, and an open popup menu would never hear that the user
    // left it. Given first, so that a window the press opens can take the keyboard after it.
    if (m_kind != Kind::Child && !HasFocus()) {
        m_awaitsMenuKeyboard = leavesMenu && menuHoldsKeyboard;
        SDL_SetWindowInputFocus(Sdl(m_window));
    }
    if (leavesMenu) {
        m_unreportedButton = button;
        return;
    }
    Capture(true);
    const std::int64_t now = NowMs();
    const bool isDouble = !m_lastPress.wasDouble && m_lastPress.button == button &&
                          now - m_lastPress.timeMs <= kDoubleClickMs && std::abs(x - m_lastPress.x) <= kDoubleClickSlop &&
                          std::abs(y - m_lastPress.y) <= kDoubleClickSlop;
    m_lastPress = Press{button, now, x, y, isDouble};
    if (button == SDL_BUTTON_LEFT) {
        if (isDouble)
            m_events->OnLeftButtonDblClk(x, y);
        else
            m_events->OnLeftButtonDown(x, y);
    } else if (isDouble) {
        m_events->OnRightButtonDblClk(x, y);
    } else {
        m_events->OnRightButtonDown(x, y);
    }
}

void NativeWindow::ReleaseButton(int button, int x, int y)
{
    Capture(false);
    if (button == m_unreportedButton) {
        m_unreportedButton = 0;
        return;
    }
    if (button == SDL_BUTTON_LEFT)
        m_events->OnLeftButtonUp(x, y);
    else
        m_events->OnRightButtonUp(x, y);
}

void NativeWindow::HandleKeyDown(int keycode, int modifiers)
{
    if (const std::uint32_t vk = VirtualKeyOf(keycode))
        m_events->OnKey(vk | kVirtualKeyBit);
    if (const std::uint32_t c = ControlCharOf(keycode, static_cast<Uint16>(modifiers)))
        m_events->OnKey(c);
}

void NativeWindow::HandleText(const char* utf8)
{
    for (unsigned char c : Utf8ToLatin1(utf8))
        m_events->OnKey(c);
}

void NativeWindow::HandleDrop(int type, char* file)
{
    if (type == SDL_DROPBEGIN || type == SDL_DROPCOMPLETE) {
        m_dropTaken = false;
        return;
    }
    if (!m_dropTaken) {
        m_dropTaken = true;
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        const ScreenPoint origin = ClientOrigin();
        m_events->OnDropFile(file ? file : "", x - origin.x, y - origin.y);
    }
}

void NativeWindow::HandleFocusLost()
{
    Capture(false);
    m_pressLeavesMenu = false;
    // The keyboard went straight on from an open menu to another window of ours: a window manager
    // gives it to the window clicked before the press arrives there.
    NativeWindow* next = KeyboardHolder();
    if (IsOpenMenu() && next && next != this && next->m_kind == Kind::Application) {
        next->m_pressLeavesMenu = !next->m_awaitsMenuKeyboard;
        next->m_awaitsMenuKeyboard = false;
    }
    m_events->OnFocusChange(false);
}

void NativeWindow::HandleEvent(const void* sdlEvent)
{
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    if (!m_events)
        return;
    const bool input = e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT || e.type == SDL_MOUSEBUTTONDOWN ||
                       e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEWHEEL ||
                       e.type == SDL_DROPFILE;
    if (input && !m_inputEnabled)
        return;
    switch (e.type) {
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // A minimised window keeps its size: a 0 by 0 report would shrink the whole tree.
            if (!m_minimized && e.window.data1 > 0 && e.window.data2 > 0)
                m_events->OnSize(e.window.data1, e.window.data2);
            break;
        case SDL_WINDOWEVENT_MOVED: m_events->OnMove(e.window.data1, e.window.data2); break;
        case SDL_WINDOWEVENT_EXPOSED: m_events->OnPaint(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_awaitsMenuKeyboard = false;
            m_events->OnFocusChange(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: HandleFocusLost(); break;
        case SDL_WINDOWEVENT_CLOSE: m_events->OnClose(); break;
        case SDL_WINDOWEVENT_MINIMIZED: m_minimized = true; break;
        case SDL_WINDOWEVENT_RESTORED:
            if (!m_hiddenForMinimize)
                m_minimized = false;
            break;
        default: break;
        }
        break;
    case SDL_KEYDOWN: HandleKeyDown(e.key.keysym.sym, e.key.keysym.mod); break;
    case SDL_TEXTINPUT: HandleText(e.text.text); break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT)
            PressButton(e.button.button, e.button.x, e.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT)
            ReleaseButton(e.button.button, e.button.x, e.button.y);
        break;
    case SDL_MOUSEMOTION:
        if (m_hasLastMove && e.motion.x == m_lastMoveX && e.motion.y == m_lastMoveY)
            break;
        m_events->OnMouseMove(e.motion.x, e.motion.y, HasFocus());
        m_hasLastMove = true;
        m_lastMoveX = e.motion.x;
        m_lastMoveY = e.motion.y;
        break;
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        m_events->OnMouseWheel(x, y, notches * kWheelDelta);
        break;
    }
    case SDL_DROPBEGIN:
    case SDL_DROPCOMPLETE: HandleDrop(e.type, nullptr); break;
    case SDL_DROPFILE: HandleDrop(e.type, e.drop.file); break;
    default: break;
    }
}
