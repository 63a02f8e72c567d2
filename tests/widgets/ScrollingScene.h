#pragma once

#include "framework/GlobalObjectFactory.h"
#include "framework/Signals.h"
#include "framework/widgets/ScrollBar.h"
#include "framework/widgets/ScrollObject.h"
#include "tests/widgets/WidgetFixture.h"

#include <tinyxml.h>

#include <vector>

// Tracks and a scroll bar of tests/fixtures/widgets/Scrolling.xml, made as XML types for the tests.
namespace scrolling_scene {

// Registers the document's types and names it, for widget_fixture::Scene's constructor.
inline const char* Register()
{
    widget_fixture::RegisterTestTypes();
    DllGlobalObjectFactoryInstance().RegisterObjectCreator(
        "Test::Track", [](TiXmlElement* e) -> Orv::GuiObject* { return new Orv::TicScrollObject(e); });
    DllGlobalObjectFactoryInstance().RegisterObjectCreator(
        "Test::ScrollBar", [](TiXmlElement* e) -> Orv::GuiObject* { return new Orv::ScrollBar(e); });
    return "Scrolling.xml";
}

// Every ScrollObjectSignal emitted from one object, in order.
struct Recorder : Orv::GuiObject {
    explicit Recorder(Orv::GuiObject& source) : GuiObject(0, 0)
    {
        Orv::ConnectSignal<Orv::Signal::ScrollObjectSignal>(&source, &Recorder::Record, this, nullptr);
    }
    void Record(Orv::Signal::Base* signal, Orv::GuiObject*)
    {
        seen.push_back(*static_cast<Orv::Signal::ScrollObjectSignal*>(signal));
    }
    std::vector<Orv::Signal::ScrollObjectSignal> seen;
};

} // namespace scrolling_scene
