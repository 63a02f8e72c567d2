#pragma once

#include "framework/GfxWindowBuffer.h"
#include "framework/GlobalObjectFactory.h"
#include "framework/GuiObject.h"
#include "framework/ScreenManager.h"
#include "framework/Signals.h"
#include "framework/xml/DocMap.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeHostWindow.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// A host window with its screen manager and a root window for the screen manager's tests. Screens
// come from tests/fixtures/screens through the object factory: "TestScreen" builds a Recorder,
// "StrictScreen" one that requires a "Colour" attribute. Every Recorder writes the signals it gets
// into one log as "<name> <signal>".
namespace screen_fixture {

using Log = std::vector<std::string>;

inline Log*& CurrentLog()
{
    static Log* log = nullptr;
    return log;
}

inline std::string Describe(Orv::Signal::Base* signal)
{
    using namespace Orv::Signal;
    const std::string name = signal->GetName();
    const unsigned id = signal->GetTypeId();
    auto args = [&](std::initializer_list<long long> values) {
        std::string text = name + "(";
        bool first = true;
        for (long long v : values) {
            text += (first ? "" : ",") + std::to_string(v);
            first = false;
        }
        return text + ")";
    };
    if (id == GetId<ScreenActivation>())
        return args({static_cast<ScreenActivation*>(signal)->active});
    if (id == GetId<WindowActivated>())
        return args({static_cast<WindowActivated*>(signal)->deactivated});
    if (id == GetId<FocusChange>())
        return args({static_cast<FocusChange*>(signal)->lost});
    if (id == GetId<KeyPress>())
        return args({static_cast<KeyPress*>(signal)->key});
    if (id == GetId<Timer>())
        return args({static_cast<Timer*>(signal)->elapsedMs});
    if (id == GetId<WindowSized>())
        return args({static_cast<WindowSized*>(signal)->width, static_cast<WindowSized*>(signal)->height});
    if (id == GetId<GuiBuilderPosition>()) {
        auto* p = static_cast<GuiBuilderPosition*>(signal);
        return args({p->dx, p->dy, p->dx2, p->dy2});
    }
    if (id == GetId<MouseWheel>()) {
        auto* w = static_cast<MouseWheel*>(signal);
        return args({w->x, w->y, w->delta});
    }
    if (id == GetId<SelectObject>()) {
        auto* s = static_cast<SelectObject*>(signal);
        return args({s->x, s->y, s->select});
    }
    if (id == GetId<DropFile>()) {
        auto* d = static_cast<DropFile*>(signal);
        return args({d->x, d->y}) + " " + d->path;
    }
    if (signal->IsPositional()) {
        auto* p = static_cast<Positional*>(signal);
        return args({p->x, p->y});
    }
    return name;
}

// Records every signal type that screens and input produce.
class Recorder : public Orv::GuiObject {
public:
    explicit Recorder(TiXmlElement* element) : GuiObject(element, 0, 0)
    {
        std::string page;
        GetAttribute(page, element, "Page", false);
        Write("built from " + page);
        Listen();
    }
    Recorder(const std::string& name, Orv::Rect rect) : GuiObject(0, 0)
    {
        SetName(name);
        SetPosition(rect.x, rect.y);
        SetSize(rect.width, rect.height);
        Listen();
    }

    void Record(Orv::Signal::Base* signal, Orv::GuiObject*) { Write(Describe(signal)); }

    using GuiObject::SetTakesFocus;

private:
    void Write(const std::string& text)
    {
        if (CurrentLog())
            CurrentLog()->push_back(GetName() + " " + text);
    }
    template <class... S>
    void ListenTo()
    {
        (Orv::ConnectSignal<S>(this, &Recorder::Record, this, nullptr), ...);
    }
    void Listen()
    {
        using namespace Orv::Signal;
        ListenTo<ScreenActivation, WindowActivated, Orv::Signal::ConnectXMLSlots, ObjectReady, WindowSized, Timer, MouseMove,
                 MouseWheel, LeftButtonDown, LeftButtonUp, RightButtonDown, RightButtonUp, LeftButtonDblClk,
                 RightButtonDblClk, GuiBuilderActivate, GuiBuilderPosition, SelectObject, KeyPress, DropFile,
                 FocusChange>();
    }
};

class StrictScreen : public Recorder {
public:
    explicit StrictScreen(TiXmlElement* element) : Recorder(element)
    {
        Orv::ConnectXMLLoader(element, this, &StrictScreen::LoadFromXML);
    }
    bool LoadFromXML(TiXmlElement* element)
    {
        std::string colour;
        return GetAttribute(colour, element, "Colour", true);
    }
};

inline void RegisterScreenTypes()
{
    auto& factory = DllGlobalObjectFactoryInstance();
    factory.RegisterObjectCreator("TestScreen", [](TiXmlElement* e) -> Orv::GuiObject* { return new Recorder(e); });
    factory.RegisterObjectCreator("StrictScreen", [](TiXmlElement* e) -> Orv::GuiObject* { return new StrictScreen(e); });
}

constexpr int kWidth = 200;
constexpr int kHeight = 100;

// A 200x100 host at screen position (300, 200) on a fake clock, with its manager, a root window that fills it and
// these screens declared: "tuner" (Tuner.xml), "metronome" (Metronome.xml), "temporary"
// (Tuner.xml, destroyed on deactivation), "faulty" (Faulty.xml), "broken" (Broken.xml).
struct ScreenScene {
    ScreenScene()
    {
        unsetenv("QUORIL_EDIT_XML");  // the faulty files are faulty on purpose
        DllDocMapInstance().SetApplicationRoot(TUNER_FIXTURES_DIR "/screens");
        RegisterScreenTypes();
        CurrentLog() = &log;
        host.origin = {300, 200};
        root.SetHasOwnWindow(true);
        root.SetHostWnd(&manager);
        manager.SetRootObject(&root);
        manager.SetClientSize(kWidth, kHeight);
        manager.AddScreenSpec("tuner", false, "TestScreen", "Tuner.xml");
        manager.AddScreenSpec("metronome", false, "TestScreen", "Metronome.xml");
        manager.AddScreenSpec("temporary", true, "TestScreen", "Tuner.xml");
        manager.AddScreenSpec("faulty", false, "StrictScreen", "Faulty.xml");
        manager.AddScreenSpec("broken", false, "TestScreen", "Broken.xml");
    }
    ~ScreenScene()
    {
        CurrentLog() = nullptr;
        DllGlobalObjectFactoryInstance().DropScope(&root);
    }

    // Shows name, draws once so that the flags start clear, and forgets the log so far.
    Orv::GuiObject* Show(const std::string& name)
    {
        manager.ActivateScreen(name, true);
        manager.Draw(buffer);
        log.clear();
        return manager.GetCurrentScreen();
    }

    std::string CurrentName()
    {
        std::string name;
        return manager.GetCurrentScreenName(name) ? name : "(root)";
    }

    Log log;
    FakeClock clock;  // the Timer payloads count from 0 at the manager's making
    FakeHostWindow host{kWidth, kHeight};
    Orv::ScreenManager manager{&host};
    Recorder root{"root", {0, 0, kWidth, kHeight}};
    GfxWindowBuffer buffer{host};
};

class ScreenTest : public ::testing::Test, public ScreenScene {
};

} // namespace screen_fixture
