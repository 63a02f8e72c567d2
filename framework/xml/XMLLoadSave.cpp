/*
 * Implements the XML mix-in: typed conversions of attribute text, attribute reads that expand
 * "$ORV" and "$NAME!ARG!" macros, child access and BaseXML resolution. Documents come from the
 * process-wide document map. Base documents, and with KeepLoadedDocuments those loaded by name,
 * are recorded and released to the map when the object is destroyed, if the map still exists.
 * ResolveElement lays a referring element over its base root and caches the result per element.
 * Bad XML ends in XMLLoadSaveException.
 */
#include "framework/xml/XMLLoadSave.h"

#include "framework/xml/LogMessage.h"
#include "framework/xml/DocMap.h"
#include "framework/xml/XmlDocument.h"
#include "platform/CNumbers.h"
#include "platform/ShellOpen.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kPathMacro = "$ORV";
constexpr const char* kBaseAttribute = "BaseXML";
// BaseXML="default" loads the default document registered for the element's own tag.
constexpr const char* kDefaultBase = "default";
constexpr const char* kNameAttribute = "Name";
constexpr const char* kAliasTag = "Alias";

// A base naming itself, directly or through others, would load forever.
constexpr int kMaxBaseDepth = 32;
// A macro whose value leads back to itself would expand forever.
constexpr int kMaxMacroExpansions = 64;

struct FontStyleName {
    const char* name;
    FontStyle style;
};
constexpr FontStyleName kFontStyles[] = {
    {"Regular", FontStyleRegular}, {"Bold", FontStyleBold},           {"Italic", FontStyleItalic},
    {"Underline", FontStyleUnderline}, {"Strikeout", FontStyleStrikeout},
};

} // namespace

// Opening a faulty file in an editor is for a developer at the desk, so it happens only on request.
void OfferForEditing(const std::string& name)
{
    const char* wanted = std::getenv("QUORIL_EDIT_XML");
    if (wanted && std::strcmp(wanted, "1") == 0)
        ShellOpen(name);
}

bool ConvertAttributeText(const std::string& text, std::string& out)
{
    out = text;
    return true;
}

bool ConvertAttributeText(const std::string& text, float& out)
{
    ReadCNumberPrefix(text.c_str(), out);
    return true;
}

bool ConvertAttributeText(const std::string& text, int& out)
{
    ReadCNumberPrefix(text.c_str(), out);
    return true;
}

bool ConvertAttributeText(const std::string& text, bool& out)
{
    // Any other text, "TRUE" and "1" included, gives false, and the read still counts as a
    // success.
    out = text == "true" || text == "True";
    return true;
}

bool ConvertAttributeText(const std::string& text, unsigned long& out)
{
    // This is the only conversion that can fail, so it is the only one where GetAttribute keeps
    // out unchanged or reports a required attribute.
    return ParseCNumber(text, out);
}

bool ConvertAttributeText(const std::string& text, FontStyle& out)
{
    // Each name is a single style: "Bold" gives 1, while "bold" or "Bold Italic" matches nothing
    // and stays Regular.
    out = FontStyleRegular;
    for (const FontStyleName& entry : kFontStyles)
        if (text == entry.name)
            out = entry.style;
    return true;
}

std::string AttributeText(const std::string& value) { return value; }
std::string AttributeText(const char* value) { return value ? value : ""; }
std::string AttributeText(bool value) { return value ? "True" : "False"; }
// The %g format keeps six significant digits, so 1234567.0f is written as "1.23457e+06".
std::string AttributeText(float value) { return FormatC("%g", static_cast<double>(value)); }
std::string AttributeText(int value) { return FormatC("%d", value); }

std::string AttributeText(FontStyle value)
{
    // A combination such as Bold|Italic (3) matches no single entry and is written as "Regular".
    for (const FontStyleName& entry : kFontStyles)
        if (value == entry.style)
            return entry.name;
    return kFontStyles[0].name;
}

const char* XMLLoadSave::XMLLoadSaveException::what() const noexcept
{
    return "XMLLoadSaveException - no working xml config files found in search path";
}

XMLLoadSave::XMLLoadSave() = default;

// The base documents stay with the object that loaded them: a copy releasing them too would free
// a document its original still uses.
XMLLoadSave::XMLLoadSave(const XMLLoadSave& other) : m_loading(other.m_loading), m_typeName(other.m_typeName)
{
}

XMLLoadSave& XMLLoadSave::operator=(const XMLLoadSave& other)
{
    // Only the flag and type name come over. This object keeps its own base documents for release,
    // but its cache is emptied, so later resolutions load their bases again.
    m_loading = other.m_loading;
    m_typeName = other.m_typeName;
    m_resolvedBases.clear();
    return *this;
}

XMLLoadSave::~XMLLoadSave()
{
    // At exit the map may be gone already, with every document it held.
    if ((m_baseDocuments.empty() && m_loadedDocuments.empty()) || !_DocMap::InstanceAlive())
        return;
    _DocMap& map = DllDocMapInstance();
    for (TiXmlDocument* document : m_baseDocuments)
        map.ReleaseDocument(document);
    for (TiXmlDocument* document : m_loadedDocuments)
        map.ReleaseDocument(document);
}

bool XMLLoadSave::FailRead(const TiXmlElement* element, const std::string& name, bool required)
{
    // Callers return this value directly; with required set ReportXMLError throws, so false comes
    // back only for optional reads.
    if (required)
        ReportXMLError(element, name);
    return false;
}

bool XMLLoadSave::GetAttributeText(std::string& text, TiXmlElement* element, const std::string& name,
                                   bool required)
{
    const std::string* value = element ? element->Attribute(name) : nullptr;
    if (!value)
        return FailRead(element, name, required);
    // "$ORV" is expanded once, before the attribute macros, so a macro value that contains "$ORV"
    // keeps it.
    text = ExpandPathMacro(*value);

    // Each pass replaces the first "$NAME!ARG!". For "$Theme!Dir!/a.png" the name is "Theme" and
    // the argument "Dir"; with Dir="img" on an ancestor named Theme the text becomes "img/a.png".
    // A value that holds a macro is expanded by a later pass.
    for (int expanded = 0;; ++expanded) {
        const std::size_t dollar = text.find('$');
        if (dollar == std::string::npos)
            break;
        const std::size_t first = text.find('!', dollar + 1);
        if (first == std::string::npos)
            break;
        const std::size_t second = text.find('!', first + 1);
        if (second == std::string::npos)
            break;
        // The limit is checked only once another macro is found, so a text that needs exactly 64
        // expansions still succeeds.
        if (expanded == kMaxMacroExpansions) {
            LogMessage("XMLLoadSave::GetAttribute - macros in " + name + " expand without end");
            return FailRead(element, name, required);
        }
        const std::string macroName = text.substr(dollar + 1, first - dollar - 1);
        const std::string argument = text.substr(first + 1, second - first - 1);
        // The search begins at the element's parent, so the element's own Name never answers its
        // macros.
        if (!ExpandAttributeMacro(text, element->Parent(), macroName, argument, dollar, second)) {
            // Only an unresolved first macro fails the read; a later one stays in the text as
            // written.
            if (expanded == 0)
                return FailRead(element, name, required);
            break;
        }
    }
    return true;
}

std::string XMLLoadSave::ExpandPathMacro(const std::string& text)
{
    // Without this check DocumentPath would turn any plain value, such as "Red", into a path under
    // the application root.
    if (text.find(kPathMacro) == std::string::npos)
        return text;
    // The document map resolves "$ORV" for every document name; attributes read it the same way.
    return DllDocMapInstance().DocumentPath(text, false);
}

bool XMLLoadSave::ExpandAttributeMacro(std::string& text, TiXmlNode* node, const std::string& macroName,
                                       const std::string& argument, std::size_t start, std::size_t end)
{
    // From the root of a base document the search crosses to the referring document's root.
    const auto referringRoot = [](const TiXmlNode* inDocument) -> TiXmlNode* {
        XmlDocument* document = XmlDocument::Of(inDocument);
        XmlDocument* referrer = document ? document->GetReferrer() : nullptr;
        return referrer ? referrer->RootElement() : nullptr;
    };

    while (node) {
        if (node->ToDocument()) {
            // The read element was a document's root: it is not its own ancestor.
            node = referringRoot(node);
            continue;
        }
        TiXmlElement* element = node->ToElement();
        if (!element)
            return false;
        if (MatchesName(element, macroName)) {
            // A matching element without the attribute does not stop the search; it goes on to
            // that element's ancestors.
            if (const std::string* value = element->Attribute(argument)) {
                text = text.substr(0, start) + *value + text.substr(end + 1);
                return true;
            }
        }
        TiXmlNode* parent = element->Parent();
        // Above a document's root the search moves to the referring document's root, which is
        // checked next. A root with no referrer makes node null and the result false.
        if (parent && parent->ToElement())
            node = parent;
        else if (parent && parent->ToDocument() && parent->ToDocument()->RootElement() == element)
            node = referringRoot(element);
        else
            return false;
    }
    return false;
}

bool XMLLoadSave::MatchesName(TiXmlElement* element, const std::string& name)
{
    if (!element)
        return false;
    if (const std::string* own = element->Attribute(std::string(kNameAttribute)); own && *own == name)
        return true;
    // ResolveElement keeps a base root's earlier Name in an Alias child, so an element is found by
    // either name. GetChildren resolves each Alias, which can load base documents.
    for (TiXmlElement* alias : GetChildren(element, kAliasTag)) {
        if (const std::string* aliasName = alias->Attribute(std::string(kNameAttribute)); aliasName && *aliasName == name)
            return true;
    }
    return false;
}

void XMLLoadSave::ReportXMLError(const TiXmlElement* element, const std::string& name)
{
    std::string message;
    if (!element) {
        message = "XML Error: Filename = (none) Element = (none) Attribute = " + name;
    } else {
        std::string path;
        const TiXmlNode* topmost = element;
        // Builds the path root first and takes the topmost node's value as the file name. A Button
        // under Screen in a document named a.xml gives "XML Error: Filename = a.xml Screen ->
        // Button ->  Element = Button Attribute = Color".
        for (const TiXmlNode* node = element; node; node = node->Parent()) {
            if (node->ToElement())
                path = node->ValueStr() + " -> " + path;
            topmost = node;
        }
        message = "XML Error: Filename = " + topmost->ValueStr() + " " + path + " " + "Element = " +
                  element->ValueStr() + " " + "Attribute = " + name;
    }
    LogMessage(message);
    throw XMLLoadSaveException();
}

namespace {

// The element children in document order, until visit returns false. Comments and text between
// them are passed over: stopping there hid every object after a comment.
template <class Visit>
void ForEachChildElement(const TiXmlElement* element, Visit visit)
{
    if (!element)
        return;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        if (!visit(const_cast<TiXmlElement*>(child)))
            return;
}

} // namespace

bool XMLLoadSave::HasChild(const TiXmlElement* element, const std::string& tag)
{
    bool found = false;
    // Stops at the first child whose written tag matches; unlike GetChildren, nothing is resolved.
    ForEachChildElement(element, [&](TiXmlElement* child) {
        found = child->ValueStr() == tag;
        return !found;
    });
    return found;
}

std::vector<TiXmlElement*> XMLLoadSave::GetChildren(TiXmlElement* element, const std::string& tag)
{
    std::vector<TiXmlElement*> run;
    ForEachChildElement(element, [&](TiXmlElement* child) {
        run.push_back(child);
        return true;
    });
    std::vector<TiXmlElement*> children;
    for (TiXmlElement* child : run) {
        TiXmlElement* resolved = ResolveElement(child);
        // Every child is resolved, matching or not, and the resolved tag decides: <Item
        // BaseXML="x"> is kept for tag "Button" when the root of x is a Button.
        if (tag.empty() || resolved->ValueStr() == tag)
            children.push_back(resolved);
    }
    return children;
}

TiXmlElement* XMLLoadSave::GetChild(TiXmlElement* element, const std::string& tag)
{
    TiXmlElement* found = nullptr;
    ForEachChildElement(element, [&](TiXmlElement* child) {
        // Matches the written tag, before resolution, unlike GetChildren.
        if (tag.empty() || child->ValueStr() == tag)
            found = child;
        return !found;
    });
    // ReportXMLError throws, so a null child never reaches ResolveElement.
    if (!found)
        ReportXMLError(element, tag);
    return ResolveElement(found);
}

TiXmlElement* XMLLoadSave::GetChildOrSelf(TiXmlElement* element, const std::string& tag)
{
    return HasChild(element, tag) ? GetChild(element, tag) : element;
}

XMLLoadSave::AttributeAdjustor::AttributeAdjustor(TiXmlElement* element, const std::string& name,
                                                 const std::string& value)
{
    if (element)
        SetXmlAttribute(element, name, value, true);
}

TiXmlElement* XMLLoadSave::AppendElement(TiXmlElement* element, const std::string& tag)
{
    if (!element)
        return nullptr;
    return AppendNewChild(element, new TiXmlElement(tag))->ToElement();
}

TiXmlElement* XMLLoadSave::LoadXMLFile(const std::string& name, TiXmlElement* referrer, bool raw)
{
    TiXmlDocument* document = DllDocMapInstance().GetDocument(name, raw);
    // The document is recorded before the root check, so a document without a root element is
    // still released with this object.
    if (document && m_keepsLoaded)
        m_loadedDocuments.push_back(document);
    if (!document || !document->RootElement())
        return nullptr;
    TiXmlElement* resolved = ResolveElement(document->RootElement());
    if (referrer) {
        // The context goes to the document of the resolved root, which for a root with BaseXML is
        // the base document.
        if (XmlDocument* loaded = XmlDocument::Of(resolved)) {
            const TiXmlDocument* referring = referrer->GetDocument();
            loaded->SetHostScreenManager(GetHostScreenManager(referring));
            loaded->SetApplicationWindow(GetApplicationWindow(referring));
        }
    }
    return resolved;
}

TiXmlElement* XMLLoadSave::LoadXMLFileOrThrow(const std::string& name, TiXmlElement* referrer, bool raw)
{
    if (TiXmlElement* root = LoadXMLFile(name, referrer, raw))
        return root;
    LogMessage(name + " is malformed or missing");
    OfferForEditing(name);
    throw XMLLoadSaveException();
}

TiXmlElement* XMLLoadSave::LoadXMLFile(const std::string& name, bool raw)
{
    return LoadXMLFileOrThrow(name, GetContextElement(), raw);
}

TiXmlElement* XMLLoadSave::ResolveElement(TiXmlElement* element)
{
    const std::string* base = element ? element->Attribute(std::string(kBaseAttribute)) : nullptr;
    if (!base || base->empty())
        return element;
    const std::string name = *base == kDefaultBase ? DllDocMapInstance().GetDefaultXML(element->ValueStr()) : *base;

    // Every children query resolves again: parsing the base each time held one more copy per
    // query. A root is reused while its referring document lives (it forgets a dead referrer).
    XmlDocument* referring = XmlDocument::Of(element);
    // Only elements inside an XmlDocument are cached; others load their base on every call.
    if (referring) {
        const auto cached = m_resolvedBases.find(element);
        if (cached != m_resolvedBases.end()) {
            const XmlDocument* resolved = XmlDocument::Of(cached->second.root);
            // A hit needs the cached root's document still to name this element's document as
            // referrer, and the BaseXML text to be unchanged. Otherwise the entry is dropped and
            // the base is loaded again.
            if (resolved && resolved->GetReferrer() == referring && cached->second.baseName == *base)
                return cached->second.root;
            m_resolvedBases.erase(cached);
        }
    }

    // Loading a base resolves that base's root, so chains nest. If A's root names B and B's root
    // names A, the depth climbs to 32 and the 33rd nested resolution throws.
    if (m_resolveDepth >= kMaxBaseDepth) {
        LogMessage("XMLLoadSave::ResolveElement - BaseXML chain deeper than " + std::to_string(kMaxBaseDepth) +
                   " at " + name);
        throw XMLLoadSaveException();
    }
    // The destructor undoes the increment even when the load below throws.
    struct Depth {
        int& depth;
        ~Depth() { --depth; }
    } depth{++m_resolveDepth};
    // No referrer is passed; SetReferrer below ties the base document to the referring document
    // instead.
    TiXmlElement* baseRoot = LoadXMLFileOrThrow(name, nullptr, false);

    m_baseDocuments.push_back(baseRoot->GetDocument());
    if (XmlDocument* baseDocument = XmlDocument::Of(baseRoot))
        baseDocument->SetReferrer(XmlDocument::Of(element));

    for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
        const std::string& attributeName = attribute->NameTStr();
        if (attributeName == kBaseAttribute)
            continue;
        // Before Name is overwritten, the base root's old Name goes to a new Alias child. A base
        // root with Name="Generic" under an element with Name="Ok" ends up with Name="Ok" and an
        // Alias with Name="Generic".
        if (attributeName == kNameAttribute) {
            if (const std::string* oldName = baseRoot->Attribute(attributeName)) {
                TiXmlElement* alias = AppendElement(baseRoot, kAliasTag);
                SetXmlAttribute(alias, kNameAttribute, *oldName, true);
            }
        }
        // Every attribute except BaseXML replaces the base root's value, set with the run-time
        // flag.
        SetXmlAttribute(baseRoot, attributeName, attribute->ValueStr(), true);
    }
    for (TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling())
        AppendLinkedCopy(baseRoot, *child);
    // Results are cached only for elements of an XmlDocument, which matches the lookup above.
    if (referring)
        m_resolvedBases[element] = {baseRoot, *base};
    return baseRoot;
}
