/*
 * Tests how a GuiObject loads itself from XML and how it shows tooltips. Each class level links
 * its own reader with ConnectXMLLoader, and these readers run while the object is being built. The
 * tests cover the attributes every object reads, the global name kept in the shared object
 * factory, a reader that fails, and the screen manager taken from the document. Tooltips are built
 * through the factory from a document found under the doc map's application root. The factory and
 * doc map are process-wide, so each tooltip test registers its creator and sets the root for
 * itself.
 */
#include "framework/GuiObject.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/ScreenManager.h"
#include "framework/Signals.h"
#include "framework/xml/DocMap.h"
#include "framework/xml/XmlDocument.h"
#include "tests/framework/TestObjects.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>

using Orv::GuiObject;
using test_objects::Log;
using test_objects::Probe;

namespace {

// Built once when the program starts, from a directory macro supplied by the build.
const std::string kFixtures = std::string(TUNER_FIXTURES_DIR) + "/objects";

// Two class levels that read XML, each connected after its base's constructor.
class Level1 : public GuiObject {
public:
    Level1(TiXmlElement* element, Log* log) : GuiObject(element, 0, 0), m_log(log)
    {
        // The link is made only after GuiObject's constructor has returned, so the base reads come
        // first. The Level1 reader also runs before any Level2 reader, because Level2 connects
        // only once this constructor is done.
        Orv::ConnectXMLLoader(element, this, &Level1::Read);
    }
    bool Read(TiXmlElement* element)
    {
        GetAttribute(value1, element, "Level1Value", true);
        // The name, type name and loading flag show what the object looks like at the moment this
        // reader runs. The first test compares this line word for word.
        m_log->push_back("Level1 reads " + GetName() + " as " + GetTypeName() + (IsLoading() ? " loading" : ""));
        return true;
    }
    int value1 = 0;

protected:
    Log* m_log;
};

class Level2 : public Level1 {
public:
    // With fail set, Read returns false, and the failure test expects building the object to
    // throw.
    Level2(TiXmlElement* element, Log* log, bool fail = false) : Level1(element, log), m_fail(fail)
    {
        Orv::ConnectXMLLoader(element, this, &Level2::Read);
    }
    bool Read(TiXmlElement* element)
    {
        GetAttribute(value2, element, "Level2Value", true);
        m_log->push_back("Level2 reads " + GetTypeName() + (IsLoading() ? " loading" : ""));
        // A false result is how a reader reports a failed load.
        return !m_fail;
    }
    int value2 = 0;

private:
    bool m_fail;
};

// Loads levels.xml and gives both test classes the type names that the readers log and the tests
// compare.
struct LevelsDocument {
    XmlDocument document{kFixtures + "/levels.xml"};
    LevelsDocument()
    {
        // EXPECT rather than ASSERT, because googletest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(document.LoadFile());
        Orv::SetClassName<Level1>("Test::Level1");
        Orv::SetClassName<Level2>("Test::Level2");
    }
    TiXmlElement* Root() { return document.RootElement(); }
};

struct ObjectsDocument {
    XmlDocument document{kFixtures + "/objects.xml"};
    ObjectsDocument() { EXPECT_TRUE(document.LoadFile()); }
    // TinyXML returns null when the root has no child with this tag.
    TiXmlElement* Element(const char* tag) { return document.RootElement()->FirstChildElement(tag); }
};

// Points the document map's application folder at the fixtures while it lives.
class ApplicationRoot {
public:
    // Saves the old root before replacing it, and the destructor puts it back. This keeps one
    // test's fixture folder from leaking into the next test through the shared doc map.
    explicit ApplicationRoot(const std::string& path) : m_old(DllDocMapInstance().GetApplicationRoot())
    {
        DllDocMapInstance().SetApplicationRoot(path);
    }
    ~ApplicationRoot() { DllDocMapInstance().SetApplicationRoot(m_old); }

private:
    std::string m_old;
};

// Stands in for the tooltip widget: sized from its document, remembering the text it was given.
class TestToolTip : public GuiObject {
public:
    // Width is always 100 and height comes from the document. The tip starts hidden, so the tests
    // can see ShowToolTip make it visible and then hide it again.
    explicit TestToolTip(TiXmlElement* element) : GuiObject(element, 1, 0)
    {
        int height = 0;
        GetAttribute(height, element, "Height", true);
        GetAttribute(text, element, "Text", true);
        SetSize(100, height);
        SetVisible(false);
    }
    std::string text;
};

// The tooltip tests cast the tooltip object to TestToolTip, so the tooltip must be built by the
// creator registered under this name.
void RegisterTestToolTip()
{
    DllGlobalObjectFactoryInstance().RegisterObjectCreator(
        "TestToolTip", [](TiXmlElement* element) { return new TestToolTip(element); });
}

// Delivers the activation signal straight to the object, with the object itself as sender. The
// inactive-object test shows that tooltips need this first.
void Activate(GuiObject& object)
{
    Orv::Signal::WindowActivated activated(0);
    object.OnWindowActivated(&activated, &object);
}

} // namespace

TEST(ObjectLoading, ClassLevelsReadInConstructionOrderUnderTheirOwnTypeNames)
{
    LevelsDocument xml;
    Log log;
    Level2 object(xml.Root(), &log);
    // The Level1 reader sees name "levels" and type Test::Level1, and the Level2 reader sees
    // Test::Level2. Both run while IsLoading is true, and that flag is false once the constructor
    // returns.
    EXPECT_EQ(log, (Log{"Level1 reads levels as Test::Level1 loading", "Level2 reads Test::Level2 loading"}));
    EXPECT_EQ(object.value1, 7);
    EXPECT_EQ(object.value2, 8);
    EXPECT_EQ(object.GetTypeName(), "Test::Level2");
    EXPECT_FALSE(object.IsLoading());
    EXPECT_EQ(object.GetXmlElement(), xml.Root());
}

TEST(ObjectLoading, TheObjectsOwnAttributes)
{
    LevelsDocument xml;
    Log log;
    Level1 object(xml.Root(), &log);
    EXPECT_EQ(object.GetName(), "levels");
    EXPECT_EQ(object.GetAlpha(), 0.5f);
    EXPECT_EQ(object.GetToolTipText(), "Tuning meter");
    // The root's global name is registered in the shared factory and points at this object for as
    // long as it lives.
    EXPECT_EQ(DllGlobalObjectFactoryInstance().FindGlobalObject("LevelsMain"), &object);

    ObjectsDocument objects;
    GuiObject faded(objects.Element("Faded"), 0, 0);
    EXPECT_EQ(faded.GetAlpha(), 0.5f);
    // Faded sets an alpha but has no tooltip text, so the text is empty rather than missing.
    EXPECT_EQ(faded.GetToolTipText(), "");
    GuiObject plain(objects.Element("Plain"), 0, 0);
    EXPECT_EQ(plain.GetAlpha(), 1.0f);
}

TEST(ObjectLoading, AReaderThatFailsThrowsAndLeavesNoGlobalName)
{
    LevelsDocument xml;
    Log log;
    // EXPECT_THROW builds a temporary, so the failed object is torn down before the lookup below.
    // Its global name must go with it.
    EXPECT_THROW(Level2(xml.Root(), &log, true), XMLLoadSave::XMLLoadSaveException);
    EXPECT_EQ(DllGlobalObjectFactoryInstance().FindGlobalObject("LevelsMain"), nullptr);
}

TEST(ObjectLoading, AGlobalNameLeavesWithItsObjectUnlessAnotherTookItOver)
{
    LevelsDocument xml;
    Log log;
    auto& factory = DllGlobalObjectFactoryInstance();
    auto first = std::make_unique<Level1>(xml.Root(), &log);
    auto second = std::make_unique<Level1>(xml.Root(), &log);
    // Both objects read the same global name, and the one registered later replaces the earlier
    // one.
    EXPECT_EQ(factory.FindGlobalObject("LevelsMain"), second.get());  // the last one wins
    first.reset();
    // Destroying the earlier object does not remove a name that now belongs to another object.
    EXPECT_EQ(factory.FindGlobalObject("LevelsMain"), second.get());
    second.reset();
    EXPECT_EQ(factory.FindGlobalObject("LevelsMain"), nullptr);
}

TEST(ObjectLoading, ConnectXMLLoaderWithoutElementOrObjectReadsNothing)
{
    Log log;
    Level1 object(nullptr, &log);
    EXPECT_TRUE(log.empty());
    // With no element, no reader runs and the type name reads as "NULL".
    EXPECT_EQ(object.GetTypeName(), "NULL");
    LevelsDocument xml;
    // A null object with a valid element is also a no-op.
    Orv::ConnectXMLLoader<Level1>(xml.Root(), nullptr, &Level1::Read);
    EXPECT_TRUE(log.empty());
}

TEST(ObjectLoading, TheScreenManagerComesFromTheDocumentsHost)
{
    ObjectsDocument objects;
    GuiObject unhosted(objects.Element("Plain"), 0, 0);
    // The document had no host yet when this object was built. GetHostWnd throws, while Redraw
    // below returns quietly.
    EXPECT_THROW(unhosted.GetHostWnd(), Orv::ScreenManagerNotReady);
    unhosted.Redraw();  // nothing to repaint yet
    // What reaches a user says what went wrong, not "std::exception".
    try {
        unhosted.GetHostWnd();
    } catch (const Orv::ScreenManagerNotReady& error) {
        EXPECT_NE(std::string(error.what()), std::exception().what());
        EXPECT_NE(std::string(error.what()).find("screen manager"), std::string::npos) << error.what();
    }

    Orv::ScreenManager manager;
    // The host is set on the document before the second object is built from it, which is when the
    // object picks up its manager.
    objects.document.SetHostScreenManager(&manager);
    GuiObject hosted(objects.Element("Plain"), 0, 0);
    EXPECT_EQ(hosted.GetHostWnd(), &manager);
}

TEST(ObjectToolTips, ShownTwoPixelsAboveTheObjectAtThePointersX)
{
    ApplicationRoot root(kFixtures);
    RegisterTestToolTip();
    ObjectsDocument objects;
    GuiObject tipped(objects.Element("Tipped"), 0, 0);
    tipped.SetPosition(10, 40);
    tipped.SetSize(50, 20);
    Activate(tipped);

    // The pointer is at (25, 45) over an object at y 40. The tip is placed at the pointer's x, 25.
    // It sits two pixels above the object, so its bottom is 38, and a y of 18 fits a tip height of
    // 20 read from the tooltip document.
    EXPECT_TRUE(tipped.ShowToolTip(true, {25, 45}));
    auto* tip = static_cast<TestToolTip*>(tipped.GetToolTipObject());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text, "A4 = 440 Hz");
    EXPECT_EQ(tip->GetX(), 25);
    EXPECT_EQ(tip->GetY(), 18);
    EXPECT_TRUE(tip->IsVisible());

    // Hiding returns false and leaves the tip object in place but invisible.
    EXPECT_FALSE(tipped.ShowToolTip(false, {25, 45}));
    EXPECT_FALSE(tip->IsVisible());
}

TEST(ObjectToolTips, NeverShownByAnInactiveObjectOrOneWithoutText)
{
    ApplicationRoot root(kFixtures);
    RegisterTestToolTip();
    ObjectsDocument objects;
    GuiObject inactive(objects.Element("Tipped"), 0, 0);
    // Never activated, so no tooltip is shown even though Tipped has text.
    EXPECT_FALSE(inactive.ShowToolTip(true, {0, 0}));
    GuiObject empty(objects.Element("Faded"), 0, 0);
    Activate(empty);
    EXPECT_FALSE(empty.ShowToolTip(true, {0, 0}));
    // Neither refusal builds a tooltip object.
    EXPECT_EQ(inactive.GetToolTipObject(), nullptr);
    EXPECT_EQ(empty.GetToolTipObject(), nullptr);
}

TEST(ObjectToolTips, TheDeepestObjectUnderThePointerClaimsTheSignal)
{
    ApplicationRoot root(kFixtures);
    RegisterTestToolTip();
    ObjectsDocument objects;
    Log log;
    Probe window("window", &log, {0, 0, 200, 200});
    window.SetHasOwnWindow(true);
    GuiObject outer(objects.Element("Tipped"), 0, 0);
    GuiObject inner(objects.Element("Tipped"), 0, 0);
    outer.SetPosition(10, 10);
    outer.SetSize(100, 100);
    inner.SetPosition(10, 10);
    inner.SetSize(20, 20);
    window.AddChild(&outer, false);
    outer.AddChild(&inner, false);
    Activate(outer);
    // Pointer (25, 25) lies inside outer (10..109) and inside inner, whose window position is 10 +
    // 10 = 20, so it covers 20..39. Both objects are active and both have text.
    Activate(inner);

    Orv::Signal::ShowToolTip ask(25, 25);
    // The signal is dispatched through the tree first and then delivered to connected slots. Only
    // then can claimedBy be read.
    window.DispatchSignal(ask, true);
    window.DeliverToConnected(ask, nullptr);
    EXPECT_EQ(ask.claimedBy, &inner);
    // Only the claiming object builds a tip. Outer, which also lies under the pointer, builds
    // none.
    EXPECT_EQ(outer.GetToolTipObject(), nullptr);
}

TEST(ObjectToolTips, AMissingToolTipDocumentIsAnXmlError)
{
    // The tooltip document is missing under this root. The load throws XMLLoadSaveException, and
    // the error is also logged, which LogCapture collects.
    ApplicationRoot root(kFixtures + "/XML");
    LogCapture log;
    ObjectsDocument objects;
    GuiObject tipped(objects.Element("Tipped"), 0, 0);
    Activate(tipped);
    EXPECT_THROW(tipped.ShowToolTip(true, {0, 0}), XMLLoadSave::XMLLoadSaveException);
    EXPECT_FALSE(log.Messages().empty());
}
