#pragma once

#include "framework/GridLayout.h"
#include "framework/Rect.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class OrvWnd;
class TiXmlElement;

namespace Orv {

// The object that puts an object tree on the screen: a grid layout that owns one native host
// window and runs the modal loop inside which the program runs. Its type comes from XML: an
// Application window (top level, with a title), a Child window (inside the application window's
// host) or a Popup window (on top, never shown by loading). It keeps the host's position and size
// in step with its own and can cut the host to the alpha of its own drawing. An Application
// window also decides when the object under a resting pointer shows its tooltip. GUI thread only.
class Window : public GridLayout {
public:
    enum Type { Application = 0, Child = 1, Popup = 2 };

    class CloseSignal : public Signal::Base {
    public:
        explicit CloseSignal(Window* window = nullptr) : Base(Signal::GetId<CloseSignal>(), true), window(window) {}
        const char* GetName() const override { return "Orv::Window::CloseSignal"; }
        Window* window;  // not owned
    };
    class VisibleSignal : public Signal::Base {
    public:
        explicit VisibleSignal(Window* window = nullptr) : Base(Signal::GetId<VisibleSignal>(), true), window(window) {}
        const char* GetName() const override { return "Orv::Window::VisibleSignal"; }
        Window* window;  // not owned
    };

    // Builds the window and its native host from element, which must belong to a document. Throws
    // XMLLoadSave::XMLLoadSaveException for bad XML and ScreenManagerNotReady when no host could be
    // made; nothing it made or registered is left behind then.
    explicit Window(TiXmlElement* element);
    ~Window() override;

    bool LoadFromXML(TiXmlElement* element);

    bool SetPosition(int x, int y) override;
    bool Resize(int width, int height) override;
    void SetVisible(bool visible) override;

    virtual void CloseSlot(Signal::Base* signal, GuiObject* sender);
    virtual void ToggleVisibilitySlot(Signal::Base* signal, GuiObject* sender);
    virtual void HideSlot(Signal::Base* signal, GuiObject* sender);
    virtual void MinimizeSlot(Signal::Base* signal, GuiObject* sender);
    virtual void MaxRestoreSlot(Signal::Base* signal, GuiObject* sender);
    virtual void OnWindowSized(Signal::Base* signal, GuiObject* sender);
    // Application windows: keeps the position in step with the host's, whoever moved it.
    void OnHostWindowMoved(Signal::Base* signal, GuiObject* sender);
    // Runs the modal loop until Close; parent (may be null) gets no input meanwhile.
    virtual void DoModal(Window* parent);
    virtual void Close();
    virtual void Maximize();
    virtual void Minimize();
    virtual bool IsMinimized();
    virtual bool ArrangeIconic();
    virtual void Restore();
    virtual void SetCursorKind(int kind);  // 0 arrow, 1 north-west/south-east, 2 north-south
    virtual std::string GetTitle();
    virtual void SetTitle(const std::string& title);
    virtual bool IsMaximized();
    virtual void ApplyShape();
    virtual void OnScreenActivation(Signal::Base* signal, GuiObject* sender);

    OrvWnd* GetHostWindow() { return m_host.get(); }  // null when no native window could be made
    void CenterOnScreen();
    // The host window emits signal whenever key arrives (see ScreenManager::ConnectKeyToSignal:
    // the bindings are shared by every window, and a key keeps its first binding).
    void ConnectKeyToSignal(std::uint32_t key, const boost::shared_ptr<Signal::_Base>& signal);
    // The pointer relative to the host's top-left; needs a host.
    void GetCursorOffset(int& x, int& y);
    int GetType() const { return m_type; }

    // Tooltips of Application windows.
    void HideToolTip();
    void OnMouseMoveToolTip(Signal::Base* signal, GuiObject* sender);
    void OnTimerToolTip(Signal::Base* signal, GuiObject* sender);
    GuiObject* GetShownToolTipObject() const;  // null when none is shown or its object died

private:
    void ReadWindowType(TiXmlElement* element);
    bool CreateHost(TiXmlElement* element, const Rect& rect);
    void ForgetDocumentContext();
    void HideToolTipSignal(Signal::Base* signal, GuiObject* sender);
    void SetToolTipObject(GuiObject* object);

    bool m_shapeApplied = false;
    bool m_runModally = false;
    std::unique_ptr<OrvWnd> m_host;
    std::string m_title;
    int m_type = Application;
    bool m_shaped = false;
    Point m_modalOffset;  // "XPos", "YPos": the place relative to a parent when run modally
    std::int64_t m_idleSince;  // NowMs()
    bool m_armed = false;
    Point m_lastPointer;
    GuiObject* m_toolTipObject = nullptr;  // not owned; valid while m_toolTipLife lives
    boost::weak_ptr<void> m_toolTipLife;
};

} // namespace Orv
