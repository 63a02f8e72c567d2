/*
 * Tests XMLLoadSave, which loads XML files through the shared document map and resolves an element
 * with a BaseXML attribute, or a default registered for its tag, into the base document. The
 * referring element's attributes are laid over the base's and its children are linked after the
 * base's own. The tests cover resolved results, base chains, bases that are missing, not regular
 * files or cyclic, and what a loader releases when destroyed or copied. They also cover child and
 * attribute queries, error logs, the Load wrapper's loading flag and printed output, all under
 * XmlFixtureTest, whose AppDir holds the files.
 */
#include "framework/xml/XMLLoadSave.h"

#include "framework/xml/DocMap.h"
#include "framework/xml/XmlDocument.h"
#include "tests/framework/xml/XmlFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using XMLLoadSaveTest = XmlFixtureTest;

// Attribute text, or "(none)" when absent, so a missing attribute shows in a comparison instead of
// as a null pointer.
std::string Attr(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : "(none)";
}

// One line per child node: its value (tag or comment text), each attribute as name=value in order,
// and " (linked)" for children IsLinkedCopy marks as linked in from a referring element.
std::vector<std::string> ChildSummary(const TiXmlElement* element)
{
    std::vector<std::string> summary;
    for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling()) {
        std::string line = child->ValueStr();
        if (const TiXmlElement* e = child->ToElement()) {
            for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next())
                line += std::string(" ") + a->Name() + "=" + a->Value();
        }
        if (IsLinkedCopy(child))
            line += " (linked)";
        summary.push_back(line);
    }
    return summary;
}

// A missing tag becomes a test failure naming it; the null is still returned.
TiXmlElement* Find(TiXmlElement* parent, const char* tag)
{
    TiXmlElement* child = parent->FirstChildElement(tag);
    EXPECT_NE(child, nullptr) << tag;
    return child;
}

} // namespace

TEST_F(XMLLoadSaveTest, ExceptionTextNeverVaries)
{
    // The text is fixed whatever the cause, so tests tell failures apart by the logged messages.
    EXPECT_STREQ(XMLLoadSave::XMLLoadSaveException().what(),
                 "XMLLoadSaveException - no working xml config files found in search path");
}

TEST_F(XMLLoadSaveTest, BaseWithAPathTakesTheReferringAttributesAndChildren)
{
    XMLLoadSave loader;
    TiXmlElement* window = loader.LoadXMLFile("Panel.xml", nullptr, false);
    ASSERT_NE(window, nullptr);
    TiXmlElement* panel = Find(window, "Panel");
    TiXmlElement* button = loader.ResolveElement(Find(panel, "Button"));

    // The resolved Button lives in the base document, not Panel.xml's. Name, Width and Height from
    // the referring element win over the base, and BaseXML itself is not copied.
    EXPECT_NE(button->GetDocument(), window->GetDocument());
    EXPECT_EQ(Attr(button, "Name"), "Ok");
    EXPECT_EQ(Attr(button, "Width"), "20");
    EXPECT_EQ(Attr(button, "Height"), "5");
    EXPECT_EQ(Attr(button, "BaseXML"), "(none)");
    // Base children come first in file order, including an Alias holding the base's own Name
    // ButtonBase. The referring element's children, its comment among them, follow and are marked
    // linked.
    const std::vector<std::string> expected{
        "Face Tag=base", "Extra Tag=base", "Alias Name=ButtonBase", "Extra Tag=mine (linked)",
        " the referring element's comment travels too  (linked)"};
    EXPECT_EQ(ChildSummary(button), expected);

    // Laid-over attributes are run-time overrides: the base's own values stay its file values.
    const TiXmlAttribute* name = button->FirstAttribute();
    EXPECT_FALSE(IsRuntimeAttribute(name));
    EXPECT_EQ(FileValue(name), "ButtonBase");
    // The base records Panel.xml's document as its referrer, and the loader lists it as its only
    // base.
    EXPECT_EQ(XmlDocument::Of(button)->GetReferrer(), XmlDocument::Of(window));
    EXPECT_EQ(loader.GetBaseDocuments(), std::vector<TiXmlDocument*>{button->GetDocument()});
}

// A plain loader leaves what it loads to the map; one that keeps its documents takes them, and the
// bases it resolved, out of the map when it goes.
TEST_F(XMLLoadSaveTest, ALoaderThatKeepsWhatItLoadsReleasesItAndItsBasesWhenDestroyed)
{
    _DocMap& map = DllDocMapInstance();
    const std::size_t before = map.DocumentCount();
    {
        XMLLoadSave plain;
        ASSERT_NE(plain.LoadXMLFile("Panel.xml", nullptr, false), nullptr);
    }
    // The plain loader's Panel.xml stays in the map after the loader is gone.
    ASSERT_EQ(map.DocumentCount(), before + 1);
    for (int time = 0; time < 3; ++time) {
        SCOPED_TRACE(time);
        {
            XMLLoadSave keeping;
            keeping.KeepLoadedDocuments();
            TiXmlElement* window = keeping.LoadXMLFile("Panel.xml", nullptr, false);
            ASSERT_NE(window, nullptr);
            keeping.ResolveElement(Find(Find(window, "Panel"), "Button"));
            // Panel.xml plus the Button base: two beyond what the plain loader left.
            EXPECT_EQ(map.DocumentCount(), before + 3);
        }
        // Both are released on destruction; three rounds show nothing builds up.
        EXPECT_EQ(map.DocumentCount(), before + 1);
    }
}

TEST_F(XMLLoadSaveTest, DefaultBaseComesFromTheTypeRegistration)
{
    DllDocMapInstance().RegisterDefaultXML("Text", "$ORV/Objects/Text/Text.xml");
    XMLLoadSave loader;
    TiXmlElement* window = loader.LoadXMLFile("Panel.xml", nullptr, false);
    // With no base named, resolution falls back to the document registered for the tag Text; its
    // $ORV expands to the library root, hence the double slash.
    TiXmlElement* text = loader.ResolveElement(Find(Find(window, "Panel"), "Text"));
    EXPECT_EQ(text->GetDocument()->ValueStr(), LibDir() + "//Objects/Text/Text.xml");
    // Font comes from the base, Name from the referring element.
    EXPECT_EQ(Attr(text, "Font"), "Sans");
    EXPECT_EQ(Attr(text, "Name"), "Label");
    // No "Name" in the base: no alias, and the name is a run-time attribute.
    EXPECT_EQ(text->FirstChild(), nullptr);
    EXPECT_TRUE(IsRuntimeAttribute(text->FirstAttribute()->Next()));
}

TEST_F(XMLLoadSaveTest, ChainOfBasesLetsOuterAttributesWinAndKeepsChildrenInOrder)
{
    XMLLoadSave loader;
    // LoadXMLFile resolves the root itself, so the result is the innermost element of the chain.
    // For each attribute the outermost file setting it wins, and children stack innermost first,
    // every outer layer's marked linked.
    TiXmlElement* resolved = loader.LoadXMLFile("Chain.xml", nullptr, false);
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved->ValueStr(), "Inner");
    EXPECT_EQ(Attr(resolved, "A"), "outer");
    EXPECT_EQ(Attr(resolved, "B"), "middle");
    EXPECT_EQ(Attr(resolved, "D"), "inner");
    const std::vector<std::string> expected{"C From=inner", "C From=middle (linked)", "C From=outer (linked)"};
    EXPECT_EQ(ChildSummary(resolved), expected);
}

TEST_F(XMLLoadSaveTest, MissingBaseIsLoggedAndThrown)
{
    LogCapture log;
    XMLLoadSave loader;
    TiXmlElement* root = loader.LoadXMLFile("Children.xml", nullptr, false);
    TiXmlElement* broken = Find(root, "BadSibling")->FirstChildElement("Broken");
    // A BaseXML naming a file that will not load throws, and the last log message names the file
    // as written.
    EXPECT_THROW(loader.ResolveElement(broken), XMLLoadSave::XMLLoadSaveException);
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_EQ(log.Messages().back(), "Missing.xml is malformed or missing");
}

TEST_F(XMLLoadSaveTest, LoadOrThrowReportsTheUnexpandedName)
{
    LogCapture log;
    XMLLoadSave loader;
    // The non-throwing form gives null for a file that does not parse.
    EXPECT_EQ(loader.LoadXMLFile("Broken.xml", nullptr, false), nullptr);
    EXPECT_THROW(loader.LoadXMLFileOrThrow("$ORV/Nowhere.xml", nullptr, false), XMLLoadSave::XMLLoadSaveException);
    // The log keeps $ORV as written, not the library path it expands to.
    EXPECT_EQ(log.Messages().back(), "$ORV/Nowhere.xml is malformed or missing");
}

// TinyXML handed a folder asked for memory by its size: "cannot start: std::bad_alloc". A FIFO
// blocked the open for ever.
TEST_F(XMLLoadSaveTest, ABaseThatIsNoRegularFileIsTheXmlErrorNamingThePath)
{
    TempFolder folder;
    const std::string fifo = folder.Path() + "/Pipe.xml";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string base;
        std::string name;  // as the error names it
        std::string path;
    };
    // A relative directory, an absolute directory, the default (NoDefault has none, so an empty
    // name that becomes the application folder plus a slash), and a FIFO. Each must log the map's
    // load failure with the expanded path, then the name as written, and throw.
    const Case cases[] = {
        {"../lib", "../lib", AppDir() + "/../lib"},
        {"/tmp", "/tmp", "/tmp"},
        {"default", "", AppDir() + "/"},  // no default document for the tag
        {fifo, fifo, fifo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        LogCapture log;
        XMLLoadSave loader;
        XmlDocument document;
        // The document is parsed in memory, so the relative "../lib" expands against the
        // application root: AppDir() + "/../lib".
        document.Parse(("<Root><NoDefault BaseXML=\"" + c.base + "\"/></Root>").c_str());
        EXPECT_THROW(loader.ResolveElement(document.RootElement()->FirstChildElement()),
                     XMLLoadSave::XMLLoadSaveException);
        const std::vector<std::string> expected{"DocMap::GetDocument - failed to load XML file " + c.path,
                                                c.name + " is malformed or missing"};
        EXPECT_EQ(log.Messages(), expected);
    }
}

// A base that names itself, directly or through another, used to recurse until the stack ran out.
TEST_F(XMLLoadSaveTest, BaseCyclesEndInTheXmlException)
{
    for (const char* name : {"SelfBase.xml", "CycleA.xml"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        XMLLoadSave loader;
        // LoadXMLFile resolves the root's base chain, so the cycle is met inside the load.
        EXPECT_THROW(loader.LoadXMLFile(name, nullptr, false), XMLLoadSave::XMLLoadSaveException);
    }
}

TEST_F(XMLLoadSaveTest, ReferringElementPassesItsDocumentContext)
{
    XMLLoadSave loader;
    TiXmlElement* window = loader.LoadXMLFile("Panel.xml", nullptr, false);
    // Marker pointers, only compared with what the loaded document reports.
    auto* manager = reinterpret_cast<Orv::ScreenManager*>(0x10);
    auto* appWindow = reinterpret_cast<Orv::Window*>(0x20);
    XmlDocument::Of(window)->SetHostScreenManager(manager);
    XmlDocument::Of(window)->SetApplicationWindow(appWindow);

    // Given a referring element, the new document takes that element's document's screen manager
    // and application window but records no referrer; with none, they stay null.
    TiXmlElement* loaded = loader.LoadXMLFile("Button.xml", Find(window, "Panel"), false);
    EXPECT_EQ(XmlDocument::Of(loaded)->GetHostScreenManager(), manager);
    EXPECT_EQ(XmlDocument::Of(loaded)->GetApplicationWindow(), appWindow);
    EXPECT_EQ(XmlDocument::Of(loaded)->GetReferrer(), nullptr);

    TiXmlElement* alone = loader.LoadXMLFile("Button.xml", nullptr, false);
    EXPECT_EQ(XmlDocument::Of(alone)->GetHostScreenManager(), nullptr);
}

TEST_F(XMLLoadSaveTest, DestroyingAnObjectFreesOnlyTheBasesItResolved)
{
    _DocMap& map = DllDocMapInstance();
    XMLLoadSave keeper;
    TiXmlElement* window = keeper.LoadXMLFile("Panel.xml", nullptr, false);
    TiXmlElement* button = Find(Find(window, "Panel"), "Button");
    keeper.ResolveElement(button);
    // keeper has already resolved button; the count from here measures only what resolver adds.
    const std::size_t before = map.DocumentCount();
    {
        auto resolver = std::make_unique<XMLLoadSave>();
        // A second loader makes its own base document for the same element, one more in the map,
        // and returns the same result on its second call.
        TiXmlElement* first = resolver->ResolveElement(button);
        EXPECT_EQ(resolver->ResolveElement(button), first);
        EXPECT_EQ(map.DocumentCount(), before + 1);
    }
    // Destroying resolver frees only its own base and leaves keeper's in the map.
    EXPECT_EQ(map.DocumentCount(), before);
}

// Every children query parsed the bases again and kept them until the reader died: 1000 name
// matches held 1000 copies.
TEST_F(XMLLoadSaveTest, RepeatedQueriesResolveEachBaseOnce)
{
    _DocMap& map = DllDocMapInstance();
    XMLLoadSave reader;
    TiXmlElement* panel = Find(reader.LoadXMLFile("Macros.xml", nullptr, false), "Panel");
    EXPECT_TRUE(reader.MatchesName(panel, "Other"));
    // The first MatchesName has resolved Panel's base; every later query must reuse it.
    const std::size_t after = map.DocumentCount();
    const std::vector<TiXmlElement*> children = reader.GetChildren(panel, "");
    for (int i = 0; i < 1000; ++i) {
        EXPECT_TRUE(reader.MatchesName(panel, "Other"));
        EXPECT_FALSE(reader.MatchesName(panel, "Nobody"));
        ASSERT_EQ(reader.GetChildren(panel, ""), children);
        // GetChild by tag returns the same resolved element the full child list ended with.
        ASSERT_EQ(reader.GetChild(panel, "Borrowed"), children.back());
    }
    // A thousand rounds of matches and child queries add no documents and leave one base on the
    // reader.
    EXPECT_EQ(map.DocumentCount(), after);
    EXPECT_EQ(reader.GetBaseDocuments().size(), 1u);
}

// A referring document that dies takes its resolutions with it; its successor is resolved anew.
TEST_F(XMLLoadSaveTest, AReferringDocumentThatDiesIsResolvedAnew)
{
    XMLLoadSave reader;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        XmlDocument document;
        document.Parse("<Root><Thing BaseXML=\"Button.xml\" Width=\"7\"/></Root>");
        TiXmlElement* thing = document.RootElement()->FirstChildElement();
        TiXmlElement* resolved = reader.ResolveElement(thing);
        // Within a round the second resolution returns the first result.
        EXPECT_EQ(reader.ResolveElement(thing), resolved);
        EXPECT_EQ(Attr(resolved, "Width"), "7");
        EXPECT_EQ(XmlDocument::Of(resolved)->GetReferrer(), &document);
    }
    // Each round's document dies at the end of its iteration, and the next round gets a new base
    // whose referrer is its own document: three bases in all.
    EXPECT_EQ(reader.GetBaseDocuments().size(), 3u);
}

// A comment before an object hid it and every object after it: a window with only its background.
TEST_F(XMLLoadSaveTest, ChildrenAreTheElementsPastCommentsAndText)
{
    XMLLoadSave loader;
    TiXmlElement* root = loader.LoadXMLFile("Children.xml", nullptr, false);
    struct Case {
        const char* parent;
        bool hasA;
        bool hasB;
        std::size_t all;
    };
    // Per parent: whether HasChild finds A and B, and how many elements GetChildren returns;
    // comments and text among the children must not hide the elements after them.
    const Case cases[] = {
        {"Commented", true, true, 2},
        {"Interrupted", true, true, 2},
        {"Texted", true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parent);
        TiXmlElement* parent = Find(root, c.parent);
        EXPECT_EQ(XMLLoadSave::HasChild(parent, "A"), c.hasA);
        EXPECT_EQ(XMLLoadSave::HasChild(parent, "B"), c.hasB);
        EXPECT_EQ(loader.GetChildren(parent, "").size(), c.all);
        // GetChildOrSelf falls back to the parent itself when the tag is absent, where GetChild
        // throws.
        EXPECT_EQ(loader.GetChildOrSelf(parent, "B"), c.hasB ? parent->FirstChildElement("B") : parent);
        if (!c.hasB) {
            EXPECT_THROW(loader.GetChild(parent, "B"), XMLLoadSave::XMLLoadSaveException);
        }
    }
}

TEST_F(XMLLoadSaveTest, GetChildrenMatchesResolvedTagsAndGetChildItsOwn)
{
    XMLLoadSave loader;
    TiXmlElement* mixed = Find(loader.LoadXMLFile("Children.xml", nullptr, false), "Mixed");
    // GetChildren compares tags after resolution, so a Thing whose base is a Button counts as
    // Button, not Thing.
    const std::vector<TiXmlElement*> as = loader.GetChildren(mixed, "A");
    ASSERT_EQ(as.size(), 2u);
    EXPECT_EQ(Attr(as[1], "Which"), "second");
    EXPECT_EQ(loader.GetChildren(mixed, "Thing").size(), 0u);
    const std::vector<TiXmlElement*> buttons = loader.GetChildren(mixed, "Button");
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(Attr(buttons[0], "Width"), "10");

    // GetChild compares the element's own tag, so Thing is found and yields the resolved Button,
    // while Button is not found and throws. An empty tag gives the first child.
    EXPECT_EQ(loader.GetChild(mixed, "Thing")->ValueStr(), "Button");
    EXPECT_THROW(loader.GetChild(mixed, "Button"), XMLLoadSave::XMLLoadSaveException);
    EXPECT_EQ(Attr(loader.GetChild(mixed, ""), "Which"), "first");
}

TEST_F(XMLLoadSaveTest, GetChildrenThrowsForABrokenBaseEvenOnAnotherTag)
{
    XMLLoadSave loader;
    TiXmlElement* bad = Find(loader.LoadXMLFile("Children.xml", nullptr, false), "BadSibling");
    // HasChild only compares tags and finds A; GetChildren resolves every child to compare, so a
    // sibling's broken base throws.
    EXPECT_TRUE(XMLLoadSave::HasChild(bad, "A"));
    EXPECT_THROW(loader.GetChildren(bad, "A"), XMLLoadSave::XMLLoadSaveException);
}

TEST_F(XMLLoadSaveTest, ErrorMessageNamesFilePathElementAndAttribute)
{
    LogCapture log;
    XMLLoadSave loader;
    TiXmlElement* leaf = Find(Find(loader.LoadXMLFile("Errors.xml", nullptr, false), "Middle"), "Leaf");
    std::string value;
    EXPECT_THROW(loader.GetAttribute(value, leaf, "Gone", true), XMLLoadSave::XMLLoadSaveException);
    EXPECT_THROW(loader.GetChild(leaf, "Missing"), XMLLoadSave::XMLLoadSaveException);
    const std::string file = AppDir() + "/Errors.xml";
    // Each message names the file, the ancestor tags from the root down, the element, and the
    // missing name under Attribute, even when it is a child's tag.
    const std::vector<std::string> expected{
        "XML Error: Filename = " + file + " Top -> Middle -> Leaf ->  Element = Leaf Attribute = Gone",
        "XML Error: Filename = " + file + " Top -> Middle -> Leaf ->  Element = Leaf Attribute = Missing",
    };
    EXPECT_EQ(log.Messages(), expected);
}

TEST_F(XMLLoadSaveTest, NullElementsFailWithoutBeingTouched)
{
    LogCapture log;
    XMLLoadSave loader;
    std::string value = "kept";
    EXPECT_FALSE(loader.GetAttribute(value, nullptr, "X", false));
    EXPECT_EQ(value, "kept");
    EXPECT_THROW(loader.GetAttribute(value, nullptr, "X", true), XMLLoadSave::XMLLoadSaveException);
    EXPECT_THROW(loader.GetChild(nullptr, "X"), XMLLoadSave::XMLLoadSaveException);
    EXPECT_FALSE(XMLLoadSave::HasChild(nullptr, "X"));
    EXPECT_TRUE(loader.GetChildren(nullptr, "X").empty());
    EXPECT_EQ(loader.ResolveElement(nullptr), nullptr);
    // Non-throwing reads give false and leave the output alone, queries give empty or null, and
    // only the two throwing calls log, one message each.
    EXPECT_EQ(log.Messages().size(), 2u);
}

namespace {

// Member read functions in the form Load takes: Read records IsLoading during the call and returns
// result, Throwing escapes with a non-XML exception.
struct Reader : XMLLoadSave {
    bool result = true;
    bool sawLoading = false;
    bool Read(TiXmlElement*)
    {
        sawLoading = IsLoading();
        return result;
    }
    bool Throwing(TiXmlElement*) { throw std::runtime_error("reader"); }
};

} // namespace

TEST_F(XMLLoadSaveTest, LoadWrapperRaisesTheFlagAndRestoresItOnEveryExit)
{
    XmlDocument document;
    document.Parse("<Thing />");
    Reader reader;
    // Load calls the read function with loading raised, records Thing as the type name, and lowers
    // the flag afterwards.
    reader.Load(document.RootElement(), &reader, "Thing", &Reader::Read);
    EXPECT_TRUE(reader.sawLoading);
    EXPECT_FALSE(reader.IsLoading());
    EXPECT_EQ(reader.GetTypeName(), "Thing");

    reader.result = false;
    // A read returning false becomes XMLLoadSaveException, while one that throws passes its own
    // exception through; either way loading is lowered.
    EXPECT_THROW(reader.Load(document.RootElement(), &reader, "Thing", &Reader::Read),
                 XMLLoadSave::XMLLoadSaveException);
    EXPECT_FALSE(reader.IsLoading());
    EXPECT_THROW(reader.Load(document.RootElement(), &reader, "Thing", &Reader::Throwing), std::runtime_error);
    EXPECT_FALSE(reader.IsLoading());

    Reader untouched;
    untouched.Load(nullptr, &untouched, "Thing", &Reader::Read);
    // With a null element the type name reads NULL.
    EXPECT_EQ(untouched.GetTypeName(), "NULL");
}

TEST_F(XMLLoadSaveTest, PrintedBaseDocumentShowsOnlyItsOwnFile)
{
    XMLLoadSave loader;
    TiXmlElement* window = loader.LoadXMLFile("Panel.xml", nullptr, false);
    TiXmlElement* button = loader.ResolveElement(Find(Find(window, "Panel"), "Button"));
    SetXmlAttribute(button, "Height", "7", false); // a plain change is part of the document
    std::ostringstream current;
    // WriteXml gives current values on one line, overrides such as Ok and 20 included, but leaves
    // out linked children.
    WriteXml(*button->GetDocument(), current);
    EXPECT_EQ(current.str(),
              "<Button Name=\"Ok\" Width=\"20\" Height=\"7\" Empty=\"\"><Face Tag=\"base\" /><Extra Tag=\"base\" />"
              "<Alias /></Button>");

    // PrintXml writes to a FILE, so a temporary file is read back a character at a time.
    std::FILE* file = std::tmpfile();
    PrintXml(*button->GetDocument(), file);
    std::rewind(file);
    std::string printed;
    for (int c; (c = std::fgetc(file)) != EOF;)
        printed += static_cast<char>(c);
    std::fclose(file);
    // PrintXml, indented, gives the file values: Name and Width fall back to ButtonBase and 10,
    // while the plain Height change stays.
    EXPECT_EQ(printed, "<Button Name=\"ButtonBase\" Width=\"10\" Height=\"7\" Empty=\"\">\n"
                       "    <Face Tag=\"base\" />\n"
                       "    <Extra Tag=\"base\" />\n"
                       "    <Alias />\n"
                       "</Button>\n");
}

TEST_F(XMLLoadSaveTest, ACopyLeavesTheBaseDocumentsToItsOriginal)
{
    XMLLoadSave loader;
    TiXmlElement* window = loader.LoadXMLFile("Panel.xml", nullptr, false);
    ASSERT_NE(window, nullptr);
    TiXmlElement* button = loader.ResolveElement(Find(Find(window, "Panel"), "Button"));
    TiXmlDocument* base = button->GetDocument();
    _DocMap& map = DllDocMapInstance();
    const std::size_t loaded = map.DocumentCount();

    {
        XMLLoadSave copy(loader);
        XMLLoadSave assigned;
        assigned = loader;
        // Copies and assigned objects start with no base documents, so destroying them releases
        // nothing the original resolved.
        EXPECT_TRUE(copy.GetBaseDocuments().empty());
        EXPECT_TRUE(assigned.GetBaseDocuments().empty());
    }

    // The base document is still the map's, and still the one the button lives in.
    EXPECT_EQ(map.DocumentCount(), loaded);
    bool held = false;
    // ForEachDocument visits each document the map holds; the base must still be among them.
    map.ForEachDocument([&](TiXmlDocument& document) { held = held || &document == base; });
    EXPECT_TRUE(held);
    EXPECT_EQ(Attr(button, "Name"), "Ok");
    EXPECT_EQ(loader.GetBaseDocuments(), std::vector<TiXmlDocument*>{base});
}

namespace {

// A reader whose documents take the context of the element it was built from, as a GuiObject's do.
class ElementReader : public XMLLoadSave {
public:
    explicit ElementReader(TiXmlElement* element) : m_element(element) {}
    // The context element is what the two-argument LoadXMLFile takes its document context from.
    TiXmlElement* GetContextElement() override { return m_element; }

private:
    TiXmlElement* m_element;
};

} // namespace

TEST_F(XMLLoadSaveTest, LoadingWithoutAReferrerTakesTheObjectsOwnContextAndThrowsOnFailure)
{
    XMLLoadSave loader;
    TiXmlElement* window = loader.LoadXMLFile("Panel.xml", nullptr, false);
    auto* manager = reinterpret_cast<Orv::ScreenManager*>(0x10);
    XmlDocument::Of(window)->SetHostScreenManager(manager);

    ElementReader reader(Find(window, "Panel"));
    // The short form takes Panel.xml's screen manager through the reader's context element; a
    // plain loader has no context and gets null.
    TiXmlElement* loaded = reader.LoadXMLFile("Button.xml", false);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(XmlDocument::Of(loaded)->GetHostScreenManager(), manager);

    TiXmlElement* plain = loader.LoadXMLFile("Button.xml", false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(XmlDocument::Of(plain)->GetHostScreenManager(), nullptr);

    LogCapture log;
    // Unlike the three-argument form, the short form throws when the file does not load.
    EXPECT_THROW(reader.LoadXMLFile("Nowhere.xml", false), XMLLoadSave::XMLLoadSaveException);
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_EQ(log.Messages().back(), "Nowhere.xml is malformed or missing");
}
