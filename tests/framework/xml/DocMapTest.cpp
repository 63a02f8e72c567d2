/*
 * Tests the document map: how it picks its application and library roots from the working folder
 * and QUORIL_LIB, turns document names into paths, keeps default document registrations, and
 * loads, counts and releases parsed documents. Load tests go through the shared map from
 * DllDocMapInstance under XmlFixtureTest, whose AppDir holds the test files. The two lifetime
 * tests fork a child, run a scenario that ends in exit, and read the child's exit code. The map's
 * end at process exit can only be seen from outside the process.
 */
#include "framework/xml/DocMap.h"

#include "framework/xml/XMLLoadSave.h"
#include "tests/framework/xml/XmlFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Working folder as a native string, the form the map's roots are compared with.
std::string Cwd() { return std::filesystem::current_path().native(); }

// Drops the last path component, so a working folder /w/build gives /w; the default library root
// is built from this.
std::string Parent(const std::string& path) { return std::filesystem::path(path).parent_path().native(); }

using DocMapTest = XmlFixtureTest;

} // namespace

TEST(DocMap, RootsComeFromTheCurrentFolderAndQuorilLib)
{
    const std::string fixtures = TUNER_FIXTURES_DIR;
    {
        // With QUORIL_LIB unset, the application root is the working folder and the library root
        // is lib/ORV/XML under its parent: working in /w/build gives /w/lib/ORV/XML.
        ScopedEnv env("QUORIL_LIB", nullptr);
        _DocMap map;
        EXPECT_EQ(map.GetApplicationRoot(), Cwd());
        EXPECT_EQ(map.GetLibraryRoot(), Parent(Cwd()) + "/lib/ORV/XML");
    }
    {
        // fixtures/xml/quoril holds lib/ORV/XML
        ScopedEnv env("QUORIL_LIB", (fixtures + "/xml/quoril").c_str());
        _DocMap map;
        EXPECT_EQ(map.GetLibraryRoot(), fixtures + "/xml/quoril/lib/ORV/XML");
    }
    {
        // A QUORIL_LIB naming a folder that does not exist is ignored, and the root falls back to
        // the same path as when unset.
        ScopedEnv env("QUORIL_LIB", (fixtures + "/xml/no-such-folder").c_str());
        _DocMap map;
        EXPECT_EQ(map.GetLibraryRoot(), Parent(Cwd()) + "/lib/ORV/XML");
    }
}

TEST(DocMap, DocumentNamesBecomePaths)
{
    _DocMap map;
    map.SetApplicationRoot("/app");
    map.SetLibraryRoot("/orv/lib/");
    struct Case {
        const char* name;
        bool raw;
        const char* path;
    };
    // Text before "$ORV" is dropped and "$ORV" becomes the library root as set, so its trailing
    // slash plus the name's own slash gives "//". Names holding a colon and absolute paths pass
    // through, relative names get the application root and a slash, and raw asks for no rewriting
    // at all.
    const Case cases[] = {
        {"$ORV/Objects/Text/Text.xml", false, "/orv/lib//Objects/Text/Text.xml"},
        {"dropped$ORV/Objects/Text/Text.xml", false, "/orv/lib//Objects/Text/Text.xml"},
        {"$ORV/Objects/Text/Text.xml", true, "$ORV/Objects/Text/Text.xml"},
        {"C:/skins/Skin.xml", false, "C:/skins/Skin.xml"},
        {"odd:name.xml", false, "odd:name.xml"},
        {"/orv/lib//Objects/Text/Text.xml", false, "/orv/lib//Objects/Text/Text.xml"},  // "$ORV" read already
        {"XML/Tuner.xml", false, "/app/XML/Tuner.xml"},
        {"XML/Tuner.xml", true, "XML/Tuner.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(map.DocumentPath(c.name, c.raw), c.path);
    }
}

TEST(DocMap, FirstDefaultRegistrationWins)
{
    _DocMap map;
    // The second registration for Orv::Text is ignored. An empty name still counts as registered,
    // and an unknown type also reads as empty, so GetDefaultXML cannot tell the two apart.
    map.RegisterDefaultXML("Orv::Text", "$ORV/Objects/Text/Text.xml");
    map.RegisterDefaultXML("Orv::Text", "other.xml");
    map.RegisterDefaultXML("TunerLayout", "");
    EXPECT_EQ(map.GetDefaultXML("Orv::Text"), "$ORV/Objects/Text/Text.xml");
    EXPECT_EQ(map.GetDefaultXML("TunerLayout"), "");
    EXPECT_EQ(map.GetDefaultXML("Unknown"), "");
}

TEST_F(DocMapTest, EveryLoadParsesAgainIntoItsOwnDocument)
{
    _DocMap& map = DllDocMapInstance();
    const std::size_t before = map.DocumentCount();
    // Each call parses the file anew into a separate map-owned document named by its full path, so
    // changing one leaves the other at its file value, Width 10.
    TiXmlDocument* first = map.GetDocument("Button.xml", false);
    TiXmlDocument* second = map.GetDocument("Button.xml", false);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->ValueStr(), AppDir() + "/Button.xml");
    first->RootElement()->SetAttribute("Width", "99");
    EXPECT_STREQ(second->RootElement()->Attribute("Width"), "10");
    // Counted against before because the shared map may already hold documents from earlier tests.
    EXPECT_EQ(map.DocumentCount(), before + 2);

    EXPECT_TRUE(map.ReleaseDocument(first));
    // ReleaseDocument reports true only for a document the map still holds, so releasing first
    // twice gives false the second time.
    EXPECT_FALSE(map.ReleaseDocument(first));
    EXPECT_TRUE(map.ReleaseDocument(second));
    EXPECT_EQ(map.DocumentCount(), before);
}

TEST_F(DocMapTest, AFileThatDoesNotLoadIsLoggedAndGivesNull)
{
    _DocMap& map = DllDocMapInstance();
    const std::size_t before = map.DocumentCount();
    LogCapture log;
    // A missing file and one that does not parse each log one message with the expanded path and
    // add nothing to the map.
    EXPECT_EQ(map.GetDocument("Missing.xml", false), nullptr);
    EXPECT_EQ(map.GetDocument("Broken.xml", false), nullptr);
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0], "DocMap::GetDocument - failed to load XML file " + AppDir() + "/Missing.xml");
    EXPECT_EQ(log.Messages()[1], "DocMap::GetDocument - failed to load XML file " + AppDir() + "/Broken.xml");
    EXPECT_EQ(map.DocumentCount(), before);
}

namespace {

// Exit is where the map dies, so the scenario runs in a child that reports through its exit code.
int InChild(void (*scenario)())
{
    const pid_t pid = fork();
    if (pid == 0) {
        scenario();
        // Reached only if the scenario returned instead of exiting; 90 keeps that case apart from
        // the scenario's own codes.
        std::_Exit(90);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that did not end through exit, for example one killed by a signal, reads as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void MapLivesUntilExitAndStaysDead()
{
    std::atexit([] {
        // Registered before the map exists, so it runs after the map is gone.
        int throws = 0;
        // Two calls show a dead map stays dead: each must throw logic_error with this exact text,
        // and InstanceAlive must then report false.
        for (int i = 0; i < 2; ++i) {
            try {
                DllDocMapInstance();
            } catch (const std::logic_error& e) {
                throws += std::string(e.what()) == "Dead Reference Detected";
            }
        }
        // _Exit skips the remaining exit handlers, so the code chosen here is the one the parent
        // reads.
        std::_Exit(throws == 2 && !_DocMap::InstanceAlive() ? 0 : 1);
    });
    _DocMap& first = DllDocMapInstance();
    // Code 3 if a second call gives another object or the map does not report itself alive.
    if (&first != &DllDocMapInstance() || !_DocMap::InstanceAlive())
        std::_Exit(3);
    // std::exit destroys the map first, then runs the handler registered above.
    std::exit(0);
}

} // namespace

TEST(DocMap, SingletonIsMadeOnFirstUseAndDeadAfterExit)
{
    // The map is one per process, so once any test has made it, a forked child would inherit a
    // live map and could not observe its first use.
    if (_DocMap::InstanceAlive())
        GTEST_SKIP() << "an earlier test in this process made the map; ctest runs this one alone";
    EXPECT_EQ(InChild(MapLivesUntilExitAndStaysDead), 0);
}

namespace {

// Global so the exit handler can still reach the loader after this function has returned.
XMLLoadSave* g_lateObject = nullptr;

// An object that outlives the map (a singleton made earlier, say) must not touch it at exit.
void ObjectWithBasesOutlivesTheMap()
{
    // Registered before the map exists, so the loader is deleted after the map is destroyed; an
    // exception out of the destructor gives 4, a normal return gives 0.
    std::atexit([] {
        try {
            delete g_lateObject;
        } catch (...) {
            std::_Exit(4);
        }
        std::_Exit(0);
    });
    _DocMap& map = DllDocMapInstance();
    // This test has no fixture, so the application root is pointed at the fixture files here for
    // Panel.xml to be found.
    map.SetApplicationRoot(TUNER_FIXTURES_DIR "/xml/app");
    g_lateObject = new XMLLoadSave;
    TiXmlElement* window = g_lateObject->LoadXMLFile("Panel.xml", nullptr, false);
    if (!window)
        std::_Exit(2);
    // Resolving the Button gives the loader a base document it holds at exit; code 3 if it
    // recorded none.
    g_lateObject->ResolveElement(window->FirstChildElement("Panel")->FirstChildElement("Button"));
    if (g_lateObject->GetBaseDocuments().empty())
        std::_Exit(3);
    std::exit(0);
}

} // namespace

TEST(DocMap, ObjectDestroyedAfterTheMapLeavesItAlone)
{
    if (_DocMap::InstanceAlive())
        GTEST_SKIP() << "an earlier test in this process made the map; ctest runs this one alone";
    EXPECT_EQ(InChild(ObjectWithBasesOutlivesTheMap), 0);
}
