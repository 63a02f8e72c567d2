#pragma once

#include "framework/OrvWnd.h"
#include "framework/ScreenManager.h"
#include "framework/Window.h"
#include "framework/widgets/PopupMenuWindow.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/NativeWindow.h"
#include "tests/widgets/WidgetFixture.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace widget_fixture {

// The application window of tests/fixtures/widgets/menus/MenuHost.xml at (100, 50) on SDL's dummy video
// driver, and popups made with its document's context.
class MenuTest : public WidgetTest {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        WidgetTest::SetUp();
        StartVideo();
        hostElement = Load("MenuHost.xml");
        owner = std::make_unique<Orv::Window>(hostElement);
    }

    std::unique_ptr<Orv::PopupMenuWindow> Popup(const std::string& name)
    {
        return std::make_unique<Orv::PopupMenuWindow>(Load(name, hostElement));
    }

    static Orv::ScreenManager& Manager(Orv::Window& window) { return *window.GetHostWindow()->GetScreenManager(); }
    static NativeWindow& Native(Orv::Window& window) { return *window.GetHostWindow()->GetNative(); }
    // What the desktop reports when the window gains or loses the keyboard.
    static void Activate(Orv::Window& window) { Manager(window).OnFocusChange(true); }
    static void Deactivate(Orv::Window& window) { Manager(window).OnFocusChange(false); }

    FakeClock clock;
    TiXmlElement* hostElement = nullptr;
    std::unique_ptr<Orv::Window> owner;
};

} // namespace widget_fixture
