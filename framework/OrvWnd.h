#pragma once

#include "framework/ScreenManager.h"
#include "platform/HostWindow.h"
#include "platform/NativeWindow.h"

#include <memory>

class GfxWindowBuffer;
class TiXmlElement;

// The native window behind one Orv::Window: it embeds the window's screen manager, turns the
// native window's input into screen-manager calls, draws after every call that asks for it, and
// offers the window operations the framework needs. The native window is made later, by
// CreateNative, and lives until DestroyWindow or the host's end. Made and owned by its Orv::Window.
// GUI thread only.
class OrvWnd : public HostWindow, public NativeWindowEvents {
public:
    // The manager becomes the host screen manager of element's document (when element is given).
    explicit OrvWnd(TiXmlElement* element);
    ~OrvWnd() override;
    OrvWnd(const OrvWnd&) = delete;
    OrvWnd& operator=(const OrvWnd&) = delete;

    // False when the native window cannot be made.
    bool CreateNative(const NativeWindow::Options& options);
    NativeWindow* GetNative() { return m_native.get(); }  // null without a native window
    Orv::ScreenManager* GetScreenManager() { return &m_screenManager; }
    // The event loop ticks every visible window and every window accepts drops: nothing to start.
    void StartTimerAndDrop() {}
    bool ActivateScreenManager();
    void Redraw();
    // Forgets the root object, then lets the native window go.
    void DestroyWindow();
    // Makes this the application's main window, whose client size code without a window of its
    // own asks for (MainWindowClientSize), until this host goes.
    void MakeMainWindow();

    virtual void SetSize(int width, int height);
    // Popups are placed relative to their parent and kept on the monitor.
    virtual void MoveTo(int x, int y);
    virtual void Hide();
    virtual void Show();
    virtual void SetCursorKind(int kind);
    virtual void Maximize();
    virtual void Minimize();
    virtual void Restore();

    // HostWindow, answered by the native window (defaults without one).
    int ClientWidth() const override;
    int ClientHeight() const override;
    void Present(const Surface& frame, const Region& clip) override;
    ScreenPoint ClientOrigin() const override;
    bool IsVisible() const override;
    void SetFocus() override;
    void SetCapture() override;
    void ReleaseCapture() override;
    bool IsLeftControlDown() const override;
    bool IsShiftDown() const override;

    // NativeWindowEvents: one screen-manager call each, then a drawing pass when it asks.
    void OnSize(int width, int height) override;
    void OnPaint() override;
    void OnMove(int x, int y) override;
    void OnKey(std::uint32_t code) override;
    void OnLeftButtonDown(int x, int y) override;
    void OnLeftButtonUp(int x, int y) override;
    void OnLeftButtonDblClk(int x, int y) override;
    void OnRightButtonDown(int x, int y) override;
    void OnRightButtonUp(int x, int y) override;
    void OnRightButtonDblClk(int x, int y) override;
    void OnMouseMove(int x, int y, bool hasFocus) override;
    void OnMouseWheel(int screenX, int screenY, int delta) override;
    void OnFocusChange(bool focused) override;
    void OnDropFile(const std::string& path, int x, int y) override;
    void OnTimer() override;
    // The window manager's close: the main window's ends the program's every loop, another
    // window's ends its own modal loop.
    void OnClose() override;

private:
    void RedrawWhen(bool asked);

    Orv::ScreenManager m_screenManager;
    TiXmlElement* m_element;  // not owned
    std::unique_ptr<GfxWindowBuffer> m_buffer;  // made by the first drawing pass
    std::unique_ptr<NativeWindow> m_native;
    bool m_isMainWindow = false;
};
