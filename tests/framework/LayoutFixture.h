#pragma once

#include "framework/GlobalObjectFactory.h"
#include "framework/GridLayout.h"
#include "framework/GuiObject.h"
#include "framework/Signals.h"
#include "framework/xml/DocMap.h"
#include "framework/xml/XMLLoadSave.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <string>
#include <vector>

// Types, signals and slots for building object trees from tests/fixtures/layouts, and a fixture
// that points the document map there (app/ is the application folder, lib/ the library folder).
namespace layout_fixture {

// What the recorders saw, in order; cleared by the fixture. Never destroyed: recorders that the
// object factory still owns die at exit, after the function statics made later than the factory.
inline std::vector<std::string>& Journal()
{
    static auto* journal = new std::vector<std::string>;
    return *journal;
}

// A leaf of the tree built from XML ("Test::Recorder") that writes its slots and layouts to the
// journal. The journal is not the object's own, so a call on a dead recorder would still show.
class Recorder : public Orv::GuiObject {
public:
    explicit Recorder(TiXmlElement* element) : GuiObject(element, 1, 0) {}
    ~Recorder() override { Journal().push_back("destroyed " + GetName()); }

    void RecordSlot(Orv::Signal::Base* signal, Orv::GuiObject* object)
    {
        Journal().push_back(GetName() + " " + signal->GetName() + " for " + object->GetName());
    }
    void Layout() override
    {
        Journal().push_back("layout " + GetName());
        GuiObject::Layout();
    }
};

inline void RegisterTypes()
{
    namespace S = Orv::Signal;
    Orv::SetClassName<Orv::GridLayout>("Orv::GridLayout");
    Orv::GlobalObjectFactory_& factory = DllGlobalObjectFactoryInstance();
    factory.RegisterObjectCreator("Orv::GridLayout", [](TiXmlElement* e) { return new Orv::GridLayout(e, true); });
    factory.RegisterObjectCreator("Test::Recorder", [](TiXmlElement* e) { return new Recorder(e); });
    Orv::RegisterSignal<S::Hide>("Orv::Signal::Hide");
    Orv::RegisterSignal<S::Show>("Orv::Signal::Show");
    Orv::RegisterSignal<S::Activate>("Orv::Signal::Activate");
    Orv::RegisterSignal<S::ScreenActivation>("Orv::Signal::ScreenActivation");
    Orv::RegisterSignal<S::ObjectReady>("Orv::Signal::ObjectReady");
    Orv::RegisterSlot<Orv::GridLayout, S::ScreenActivation>("Orv::GridLayout::SlotRestartAnimation",
                                                            &Orv::GridLayout::SlotRestartAnimation);
    Orv::RegisterSlot<Orv::GuiObject, S::Base>("Orv::GuiObject::SlotHide", &Orv::GuiObject::SlotHide);
    Orv::RegisterSlot<Recorder, S::Base>("Test::Recorder::RecordSlot", &Recorder::RecordSlot);
    Orv::RegisterSlot<Recorder, S::Activate>("Test::Recorder::ActivateSlot", &Recorder::RecordSlot);
}

class LayoutFixtureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Faulty files here are faulty on purpose: no editor may open them.
        unsetenv("QUORIL_EDIT_XML");
        _DocMap& map = DllDocMapInstance();
        map.SetApplicationRoot(TUNER_FIXTURES_DIR "/layouts/app");
        map.SetLibraryRoot(TUNER_FIXTURES_DIR "/layouts/lib");
        RegisterTypes();
        Journal().clear();
    }

    // The root element of a fixture document, "BaseXML" resolved.
    TiXmlElement* Load(const std::string& name)
    {
        TiXmlElement* root = m_loader.LoadXMLFile(name, nullptr, false);
        EXPECT_NE(root, nullptr) << name;
        return root;
    }

    // The first element named name under element, depth first.
    static TiXmlElement* FindNamed(TiXmlElement* element, const std::string& name)
    {
        for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            const char* own = child->Attribute("Name");
            if (own && name == own)
                return child;
            if (TiXmlElement* found = FindNamed(child, name))
                return found;
        }
        return nullptr;
    }

private:
    XMLLoadSave m_loader;
};

} // namespace layout_fixture
