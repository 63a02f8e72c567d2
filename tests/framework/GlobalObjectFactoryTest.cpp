/*
 * Exercises the global object factory. It checks first-wins registration of signals, creators and
 * slots against last-wins global names, and slot binding checked against the receiver's class and
 * the signal type. It also covers creation from elements and from whole documents, and the
 * per-scope name tables that FindObject searches. Removal, scope dropping, Clear and the factory's
 * own destruction are checked through objects that log their names as they die, including objects
 * that call back into a factory that is clearing.
 */
#include "framework/GlobalObjectFactory.h"

#include "framework/GuiObject.h"
#include "framework/Signals.h"
#include "framework/xml/DocMap.h"
#include "framework/xml/XmlDocument.h"
#include "tests/framework/TestObjects.h"
#include "tests/support/LogCapture.h"

#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

using Orv::GlobalObjectFactory_;
using Orv::GuiObject;
using namespace Orv::Signal;
using test_objects::Log;
using test_objects::Probe;

namespace {

const std::string kFactoryXml = std::string(TUNER_FIXTURES_DIR) + "/objects/factory.xml";
const std::string kThingXml = std::string(TUNER_FIXTURES_DIR) + "/objects/thing.xml";

// An object built from an element that says when it dies.
class Thing : public GuiObject {
public:
    // The destructor logs the object's name, so tests can read which objects the factory deleted
    // and in what order. The log must outlive the object.
    Thing(TiXmlElement* element, Log* deaths) : GuiObject(element, 0, 0), m_deaths(deaths) {}
    ~Thing() override { m_deaths->push_back(GetName()); }

private:
    Log* m_deaths;
};

// Reads its element as it dies: its document must outlive it.
class ElementReader : public GuiObject {
public:
    ElementReader(TiXmlElement* element, Log* deaths) : GuiObject(element, 0, 0), m_deaths(deaths) {}
    // Reads Name from its element while dying, so a logged name shows the element, and its
    // document, were still alive at that point. A missing attribute logs an empty string.
    ~ElementReader() override
    {
        const char* name = GetXmlElement()->Attribute("Name");
        m_deaths->push_back(name ? name : "");
    }

private:
    Log* m_deaths;
};

// Members are destroyed in reverse order, so deaths and document outlive factory and stay valid
// while factory deletes the Things it holds.
struct FactoryScene {
    Log deaths;
    XmlDocument document{kFactoryXml};
    GlobalObjectFactory_ factory;
    std::vector<TiXmlElement*> elements;  // the fixture's children, in order
    GuiObject root{0, 0};

    FactoryScene()
    {
        EXPECT_TRUE(document.LoadFile());
        for (TiXmlElement* e = document.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
            elements.push_back(e);
        root.SetName("root");
        factory.RegisterObjectCreator("Thing", [this](TiXmlElement* e) { return new Thing(e, &deaths); });
    }
    // Builds a Thing filed under name in scope from the element at that index; at throws on a bad
    // index. Only a created object with a non-null parent is added as a child.
    GuiObject* Create(const std::string& name, GuiObject* scope, int element, GuiObject* parent)
    {
        GuiObject* object = factory.CreateObject("Thing", name, scope, elements.at(element));
        if (object && parent)
            parent->AddChild(object, false);
        return object;
    }
};

} // namespace

TEST(ObjectFactory, TheFirstRegistrationOfATypeSlotOrSignalWinsTheLastOfAGlobalName)
{
    GlobalObjectFactory_ factory;
    factory.RegisterSignal("Sig", 7, [] { return boost::shared_ptr<_Base>(new Activate()); });
    factory.RegisterSignal("Sig", 9, [] { return boost::shared_ptr<_Base>(new Show()); });
    // The second "Sig" registration is ignored: the id stays 7 and CreateSignal builds the
    // Activate from the first creator.
    EXPECT_EQ(factory.GetSignalId("Sig"), 7u);
    EXPECT_STREQ(factory.CreateSignal("Sig")->GetName(), "Activate");

    int made = 0;
    factory.RegisterObjectCreator("Type", [&](TiXmlElement*) { made = 1; return new GuiObject(0, 0); });
    factory.RegisterObjectCreator("Type", [&](TiXmlElement*) { made = 2; return new GuiObject(0, 0); });
    TiXmlElement element("Type");
    // The first creator runs, leaving made at 1.
    EXPECT_TRUE(factory.CreateObjectFromElement(&element));
    EXPECT_EQ(made, 1);

    Log log;
    Probe receiver("receiver", &log);
    factory.RegisterSlot("Probe::Record", boost::make_shared<GlobalObjectFactory_::SlotFactory<Probe, Base>>(&Probe::Record));
    factory.RegisterSlot("Probe::Record", boost::make_shared<GlobalObjectFactory_::SlotFactory<Probe, Base>>(&Probe::RecordSender));
    // The log line comes from Record, not RecordSender, so the first slot factory was kept.
    Activate activate;
    (*factory.GetSlot("Probe::Record", &receiver, activate.GetTypeId()))(&activate, &receiver);
    EXPECT_EQ(log, (Log{"receiver slot Activate for receiver"}));

    GuiObject first(0, 0);
    GuiObject second(0, 0);
    factory.RegisterGlobalObject("Main", &first);
    factory.RegisterGlobalObject("Main", &second);
    // Global objects go the other way: the later registration replaces the earlier.
    EXPECT_EQ(factory.FindGlobalObject("Main"), &second);

    EXPECT_EQ(factory.GetSignalId("sig"), 0u);  // names are case-sensitive
    EXPECT_FALSE(factory.CreateSignal("Never"));
    EXPECT_EQ(factory.FindGlobalObject("Never"), nullptr);
    EXPECT_FALSE(factory.GetSlot("Never", &receiver, activate.GetTypeId()));
}

TEST(ObjectFactory, ASlotIsNotBoundToAnObjectOfAnotherClass)
{
    GlobalObjectFactory_ factory;
    factory.RegisterSlot("Probe::Record", boost::make_shared<GlobalObjectFactory_::SlotFactory<Probe, Base>>(&Probe::Record));
    GuiObject notAProbe(0, 0);
    Activate activate;
    // The Probe slot factory returns an empty slot for a receiver that is a plain GuiObject, and
    // for a null receiver.
    EXPECT_FALSE(factory.GetSlot("Probe::Record", &notAProbe, activate.GetTypeId()));
    EXPECT_FALSE(factory.GetSlot("Probe::Record", nullptr, activate.GetTypeId()));
}

TEST(ObjectFactory, ASlotFactoryForBaseAcceptsEveryTypeOneForActivateOnlyActivate)
{
    GlobalObjectFactory_ factory;
    factory.RegisterSlot("any", boost::make_shared<GlobalObjectFactory_::SlotFactory<Probe, Base>>(&Probe::Record));
    factory.RegisterSlot("activate", boost::make_shared<GlobalObjectFactory_::SlotFactory<Probe, Activate>>(&Probe::Record));
    Log log;
    Probe object("object", &log);
    // A factory templated on Base binds for any signal type id; one on Activate binds only for
    // Activate's id.
    EXPECT_TRUE(factory.GetSlot("any", &object, GetId<Show>()));
    EXPECT_TRUE(factory.GetSlot("any", &object, GetId<Activate>()));
    EXPECT_TRUE(factory.GetSlot("activate", &object, GetId<Activate>()));
    EXPECT_FALSE(factory.GetSlot("activate", &object, GetId<Show>()));
}

// A slot made for an XML connection is copied into the handler table; the factory keeping each
// one as well would grow with every window built from XML.
TEST(ObjectFactory, TheSlotsItMakesBelongToTheCallerAlone)
{
    GlobalObjectFactory_ factory;
    factory.RegisterSlot("Probe::Record", boost::make_shared<GlobalObjectFactory_::SlotFactory<Probe, Base>>(&Probe::Record));
    Log log;
    Probe object("object", &log);
    for (int time = 0; time < 3; ++time) {
        SCOPED_TRACE(time);
        // made only observes, so its expiry once slot leaves scope shows no other owner was kept.
        boost::weak_ptr<Orv::SlotFunction> made;
        {
            const Orv::SharedSlotFunction slot = factory.GetSlot("Probe::Record", &object, GetId<Activate>());
            ASSERT_TRUE(slot);
            made = slot;
        }
        EXPECT_TRUE(made.expired());
    }
}

// Objects made again and again from a document of their own (list entries, note buttons, message
// box buttons) each take their copy of it out of the document map when they die, not before.
TEST(ObjectFactory, AnObjectMadeFromADocumentTakesTheDocumentWithItWhenItDies)
{
    GlobalObjectFactory_ factory;
    Log deaths;
    factory.RegisterObjectCreator("Thing", [&deaths](TiXmlElement* e) { return new ElementReader(e, &deaths); });
    _DocMap& map = DllDocMapInstance();
    const std::size_t before = map.DocumentCount();
    // The callback sets the copied root's Name before creation, so each object takes that pass's
    // name.
    for (const std::string name : {"first", "second", "third"}) {
        SCOPED_TRACE(name);
        boost::shared_ptr<GuiObject> made = factory.CreateObjectFromDocument(
            kThingXml, nullptr, [&name](TiXmlElement* root) { root->SetAttribute("Name", name); });
        ASSERT_TRUE(made);
        EXPECT_EQ(made->GetName(), name);
        // While the object lives, the map holds one extra document. Resetting the only pointer
        // deletes the object, which reads its element, and then the document leaves the map.
        EXPECT_EQ(map.DocumentCount(), before + 1);
        made.reset();
        ASSERT_FALSE(deaths.empty());
        EXPECT_EQ(deaths.back(), name) << "the element was read as the object died";
        EXPECT_EQ(map.DocumentCount(), before);
    }
    // Captures the error logged for the failed creation. That failure must also leave no document
    // behind in the map.
    LogCapture log;
    EXPECT_FALSE(factory.CreateObjectFromDocument(kFactoryXml, nullptr, {})) << "its root's type is not registered";
    EXPECT_EQ(map.DocumentCount(), before);
}

TEST(ObjectFactory, CreateObjectRenamesTheElementAndKeepsTheOldNameAsAnAlias)
{
    FactoryScene scene;
    // panel is filed under root's scope and is also root's child.
    GuiObject* panel = scene.Create("panel", &scene.root, 0, &scene.root);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetName(), "panel");
    // Creating under a new name adds an Alias child that carries the element's previous Name,
    // oldPanel.
    TiXmlElement* alias = scene.elements[0]->FirstChildElement("Alias");
    ASSERT_NE(alias, nullptr);
    EXPECT_STREQ(alias->Attribute("Name"), "oldPanel");
    EXPECT_EQ(FileValue(scene.elements[0]->FirstAttribute()), "oldPanel");  // the file keeps its name
    EXPECT_EQ(scene.factory.FindObject(panel, "oldPanel"), panel);         // through its own alias
    // The old name is reachable only starting from the object itself, while root's tables know it
    // only as "panel".
    EXPECT_EQ(scene.factory.FindObject(&scene.root, "oldPanel"), nullptr);  // never through the tables
}

TEST(ObjectFactory, ASecondObjectOfTheSameNameAndScopeReplacesTheFirst)
{
    FactoryScene scene;
    GuiObject* first = scene.Create("panel", &scene.root, 2, nullptr);
    // The second creation under the same name and scope deletes the first. Its death is logged and
    // the tables now give the second.
    GuiObject* second = scene.Create("panel", &scene.root, 3, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(scene.deaths, (Log{"panel"}));
    EXPECT_EQ(scene.factory.FindObject(&scene.root, "panel"), second);
}

TEST(ObjectFactory, AnUnregisteredTypeIsReportedWithTheDocumentsFileName)
{
    FactoryScene scene;
    LogCapture log;
    TiXmlElement* stray = scene.elements.back();
    // With no creator for the type, both paths return null and log the same message ending in the
    // document's file name. CreateObject does not rename the element to "renamed" in that case.
    EXPECT_EQ(scene.factory.CreateObject("Unknown", "renamed", &scene.root, stray), nullptr);
    EXPECT_FALSE(scene.factory.CreateObjectFromElement(stray));
    EXPECT_STREQ(stray->Attribute("Name"), "stray");  // left unchanged
    const std::string expected = "GlobalObjectFactory: Failed to create object of type Unknown filename = " + kFactoryXml;
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{expected, expected}));
}

TEST(ObjectFactory, FindObjectSearchesOutwardsAndFollowsEveryPartOfAPath)
{
    FactoryScene scene;
    GuiObject* panel = scene.Create("panel", &scene.root, 0, &scene.root);
    GuiObject* button = scene.Create("button", panel, 1, panel);
    GuiObject* rootButton = scene.Create("button", &scene.root, 2, nullptr);
    GuiObject* buttonLabel = scene.Create("label", button, 3, button);
    GuiObject* panelLabel = scene.Create("label", panel, 4, panel);
    // Both nick entries sit in root's tables, pointing at different objects.
    scene.factory.RegisterName("nick", rootButton, &scene.root);
    scene.factory.RegisterName("nick", panel, &scene.root);  // duplicates allowed: the first answers
    // Lookup starts at the given object and moves outward through enclosing scopes, and an object
    // can also be found as an ancestor by its own name. Each "->" part is looked up within the
    // object found so far, so "panel->button->label" reaches the button's label. "label" from root
    // fails because labels are filed only in button's and panel's scopes, and a null start gives
    // null.
    struct Case {
        GuiObject* start;
        const char* name;
        GuiObject* expected;
    } cases[] = {
        {&scene.root, "panel", panel},
        {button, "panel", panel},  // an ancestor by its own name
        {&scene.root, "button", rootButton},
        {panel, "button", button},  // the nearer scope first
        {buttonLabel, "button", button},
        {&scene.root, "nick", rootButton},
        {&scene.root, "root", &scene.root},
        {&scene.root, "panel->button", button},
        {&scene.root, "panel->button->label", buttonLabel},  // not the panel's label
        {&scene.root, "panel->label", panelLabel},
        {&scene.root, "missing->button", nullptr},
        {&scene.root, "label", nullptr},  // children only through their scope's tables
        {nullptr, "panel", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scene.factory.FindObject(c.start, c.name), c.expected);
    }
}

TEST(ObjectFactory, RegisterNamedObjectFilesAliasesOfTheSameName)
{
    FactoryScene scene;
    GuiObject* panel = scene.Create("panel", &scene.root, 0, nullptr);
    // This files two entries under oldPanel in root's scope, so it takes two UnregisterName calls
    // before the name stops resolving. A null object files nothing.
    scene.factory.RegisterNamedObject("oldPanel", panel, &scene.root);
    scene.factory.RegisterNamedObject("ignored", nullptr, &scene.root);
    EXPECT_EQ(scene.factory.FindObject(&scene.root, "oldPanel"), panel);
    scene.factory.UnregisterName("oldPanel", &scene.root);
    EXPECT_EQ(scene.factory.FindObject(&scene.root, "oldPanel"), panel);  // the alias filing is the second entry
    scene.factory.UnregisterName("oldPanel", &scene.root);
    EXPECT_EQ(scene.factory.FindObject(&scene.root, "oldPanel"), nullptr);
    scene.factory.UnregisterName("oldPanel", nullptr);  // does nothing
}

TEST(ObjectFactory, RemoveObjectLetsGoOfTheObjectAfterTakingItFromItsParent)
{
    FactoryScene scene;
    GuiObject* screen = scene.Create("screen", &scene.root, 0, nullptr);
    GuiObject* button = scene.Create("button", &scene.root, 1, &scene.root);
    GuiObject* kept = scene.Create("kept", &scene.root, 2, &scene.root);
    scene.factory.RegisterName("alias", button, &scene.root);

    // RemoveObject deletes the object, detaches it from root when it is a child, and forgets every
    // name filed for it, aliases included. screen had no parent and is still deleted.
    scene.factory.RemoveObject(screen, &scene.root);
    scene.factory.RemoveObject(button, &scene.root);

    EXPECT_EQ(scene.deaths, (Log{"screen", "button"}));
    EXPECT_EQ(scene.root.GetChildren(), (std::vector<GuiObject*>{kept}));
    EXPECT_EQ(scene.factory.FindObject(&scene.root, "alias"), nullptr);
    EXPECT_EQ(scene.factory.FindObject(&scene.root, "button"), nullptr);
    EXPECT_EQ(scene.factory.FindObject(&scene.root, "kept"), kept);
    // A new screen of the same name is filed afresh.
    EXPECT_NE(scene.Create("screen", &scene.root, 3, nullptr), nullptr);
}

TEST(ObjectFactory, RemoveObjectRecordsDropsAButtonMadeForAContainer)
{
    FactoryScene scene;
    GuiObject container(0, 0);
    GuiObject* button = scene.Create("OK", &container, 0, &container);
    // The same teardown works with a scope other than root: deletion, detachment from the
    // container and removal of its name.
    scene.factory.RemoveObjectRecords(button, &container);
    EXPECT_EQ(scene.deaths, (Log{"OK"}));
    EXPECT_TRUE(container.GetChildren().empty());
    EXPECT_EQ(scene.factory.FindObject(&container, "OK"), nullptr);
}

TEST(ObjectFactory, DropScopeReleasesTheScopesObjectsExceptWhileClearing)
{
    FactoryScene scene;
    GuiObject other(0, 0);
    scene.Create("a", &scene.root, 0, nullptr);
    scene.Create("b", &other, 1, nullptr);
    scene.factory.RegisterName("nick", &other, &scene.root);
    scene.factory.DropScope(&other);  // drops only what other filed
    scene.factory.DropScope(nullptr);  // nothing filed there
    EXPECT_EQ(scene.deaths, (Log{"b"}));
    // nick lives in root's tables, so dropping other's scope leaves it. Dropping root's scope
    // later deletes a and forgets nick.
    EXPECT_EQ(scene.factory.FindObject(&scene.root, "nick"), &other);

    scene.factory.DropScope(&scene.root);
    EXPECT_EQ(scene.deaths, (Log{"b", "a"}));
    EXPECT_EQ(scene.factory.FindObject(&scene.root, "nick"), nullptr);
}

TEST(ObjectFactory, OwnedObjectsDieBeforeTheFactoryIsTakenApart)
{
    // Each object, as it dies, asks the factory whether it is clearing and drops its own scope.
    struct CallsBack : GuiObject {
        CallsBack(GlobalObjectFactory_* factory, std::vector<bool>* seen) : GuiObject(0, 0), factory(factory), seen(seen) {}
        ~CallsBack() override
        {
            // Records whether the factory reports clearing at this object's death, then calls back
            // into it as a self-removing object would.
            seen->push_back(factory->IsClearing());
            factory->DropScope(this);
            factory->RemoveObject(this, nullptr);
        }
        GlobalObjectFactory_* factory;
        std::vector<bool>* seen;
    };
    std::vector<bool> seen;
    auto factory = std::make_unique<GlobalObjectFactory_>();
    GlobalObjectFactory_* raw = factory.get();
    factory->RegisterObjectCreator("CallsBack", [&](TiXmlElement*) { return new CallsBack(raw, &seen); });
    GuiObject* outer = factory->CreateObject("CallsBack", "outer", nullptr, nullptr);
    // inner is filed under outer's scope. Both die during teardown, and both see true, so the
    // clearing flag is raised before any owned object is deleted.
    factory->CreateObject("CallsBack", "inner", outer, nullptr);
    factory.reset();
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
}

TEST(ObjectFactory, ClearReleasesEverythingAndStaysRaised)
{
    FactoryScene scene;
    scene.Create("a", &scene.root, 0, nullptr);
    EXPECT_FALSE(scene.factory.IsClearing());
    // Clear deletes what was filed and leaves IsClearing true afterwards.
    scene.factory.Clear();
    EXPECT_TRUE(scene.factory.IsClearing());
    EXPECT_EQ(scene.deaths, (Log{"a"}));
}
