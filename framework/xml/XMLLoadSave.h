#pragma once

#include "framework/xml/FontStyle.h"
#include "framework/xml/XmlNodeExtensions.h"

#include <boost/shared_ptr.hpp>
#include <tinyxml.h>

#include <cstddef>
#include <exception>
#include <map>
#include <string>
#include <vector>

// Text conversions of attribute values, by the type read. Each returns false when the text does
// not convert; float and int read like atof and atoi (0 for a text without digits), bool is true
// only for "true" and "True", unsigned long needs the whole text to be a number.
bool ConvertAttributeText(const std::string& text, std::string& out);
bool ConvertAttributeText(const std::string& text, float& out);
bool ConvertAttributeText(const std::string& text, int& out);
bool ConvertAttributeText(const std::string& text, bool& out);
bool ConvertAttributeText(const std::string& text, unsigned long& out);
bool ConvertAttributeText(const std::string& text, FontStyle& out);
// Colours and fonts are read by the graphics layer's readers (framework/XmlGfxAttributes.h): this
// library knows no drawing types.

// Text forms for the typed writers: bool "True"/"False", numbers in the C locale, FontStyle by name.
std::string AttributeText(const std::string& value);
std::string AttributeText(const char* value);
std::string AttributeText(bool value);
std::string AttributeText(float value);
std::string AttributeText(int value);
std::string AttributeText(FontStyle value);

// Opens a faulty XML file in the desktop's editor when QUORIL_EDIT_XML=1 asks for it.
void OfferForEditing(const std::string& name);

// Mix-in of every object configured from XML: typed attribute reading with the "$ORV" and
// attribute macros, child access with "BaseXML" resolution, typed writers, the load wrapper and
// the one error report for bad XML. The base documents that resolution through this object
// loads are released from the document map when the object is destroyed; a copy takes none of
// them, so only the object that loaded them releases them. GUI thread only.
class XMLLoadSave {
public:
    // The one exception of every XML failure; its text never varies.
    class XMLLoadSaveException : public std::exception {
    public:
        const char* what() const noexcept override;
    };

    // A base listed before the one that reads element: sets one attribute of element as a run-time
    // attribute (overriding the file's value, never written back), so that base reads the new value.
    class AttributeAdjustor {
    public:
        AttributeAdjustor(TiXmlElement* element, const std::string& name, const std::string& value);
    };

    XMLLoadSave();
    XMLLoadSave(const XMLLoadSave& other);
    XMLLoadSave& operator=(const XMLLoadSave& other);
    virtual ~XMLLoadSave();

    // Reads attribute name of element into out. A missing attribute, or one whose first macro
    // does not resolve or whose text does not convert, gives false with out unchanged; with
    // required set it is reported instead (ReportXMLError throws).
    template <class T>
    bool GetAttribute(T& out, TiXmlElement* element, const std::string& name, bool required);

    // A font from its element; defined for the graphics layer's font only, in
    // framework/XmlGfxAttributes.h, which also reads a font as an attribute.
    template <class Font>
    bool ReadFont(boost::shared_ptr<Font>& out, TiXmlElement* element);

    // "$ORV" anywhere in text becomes the library root + "/"; text in front of it is dropped.
    static std::string ExpandPathMacro(const std::string& text);

    // Replaces text[start..end] (a "$NAME!ARG!" macro) with attribute ARG of the nearest element,
    // from node upwards, that is named NAME; from a base document's root the search goes on at
    // the referring document's root. False when none is found.
    bool ExpandAttributeMacro(std::string& text, TiXmlNode* node, const std::string& macroName,
                              const std::string& argument, std::size_t start, std::size_t end);

    // The element's "Name" or the "Name" of one of its "Alias" children equals name.
    bool MatchesName(TiXmlElement* element, const std::string& name);

    // Logs "XML Error: Filename = ..." with the element's path and throws XMLLoadSaveException.
    [[noreturn]] static void ReportXMLError(const TiXmlElement* element, const std::string& name);

    // Children are the element children; comments and text between them are passed over.
    static bool HasChild(const TiXmlElement* element, const std::string& tag);
    // Every child resolved; those whose resolved tag is tag (all when tag is empty).
    std::vector<TiXmlElement*> GetChildren(TiXmlElement* element, const std::string& tag);
    // The first child whose own tag is tag (the first child when tag is empty), resolved;
    // reported when there is none.
    TiXmlElement* GetChild(TiXmlElement* element, const std::string& tag);
    TiXmlElement* GetChildOrSelf(TiXmlElement* element, const std::string& tag);

    // Typed writers; false for a null element.
    template <class T>
    bool SetAttribute(const T& value, TiXmlElement* element, const std::string& name, bool runtime);
    // A new empty child element with that tag; null for a null element.
    static TiXmlElement* AppendElement(TiXmlElement* element, const std::string& tag);

    // Loads a document by name through the document map and returns its root element, resolved.
    // With a referrer, the new document takes the referring document's context. Null when the
    // document does not load or has no root element.
    TiXmlElement* LoadXMLFile(const std::string& name, TiXmlElement* referrer, bool raw);
    // As LoadXMLFile, but a failure is logged (and the file offered for editing when the
    // environment asks for it) and thrown.
    TiXmlElement* LoadXMLFileOrThrow(const std::string& name, TiXmlElement* referrer, bool raw);
    // LoadXMLFileOrThrow with this object's own document context (GetContextElement).
    TiXmlElement* LoadXMLFile(const std::string& name, bool raw);
    // From now on the documents this object loads by name are released from the document map when
    // it is destroyed, as its base documents are: for a loader that lives exactly as long as what
    // it built from them.
    void KeepLoadedDocuments() { m_keepsLoaded = true; }
    // The element whose document context documents loaded by this object take; none here.
    virtual TiXmlElement* GetContextElement() { return nullptr; }
    // The element itself, or the root of the base document its "BaseXML" names, with the element's
    // attributes laid over it and linked copies of its children appended. An element of a loaded
    // document is resolved once per object; later calls give the same root.
    TiXmlElement* ResolveElement(TiXmlElement* element);

    // The load wrapper: runs (target->*reader)(element) with this object's loading flag raised and
    // target's type name set; a reader that returns false throws. Nothing happens for a null
    // element or target.
    template <class Target>
    void Load(TiXmlElement* element, Target* target, const std::string& typeName,
              bool (Target::*reader)(TiXmlElement*));

    void SetTypeName(const std::string& name) { m_typeName = name; }
    const std::string& GetTypeName() const { return m_typeName; }
    bool IsLoading() const { return m_loading; }
    void SetLoading(bool loading) { m_loading = loading; }

    const std::vector<TiXmlDocument*>& GetBaseDocuments() const { return m_baseDocuments; }

private:
    // Steps shared by every GetAttribute: presence, "$ORV", attribute macros.
    bool GetAttributeText(std::string& text, TiXmlElement* element, const std::string& name, bool required);
    static bool FailRead(const TiXmlElement* element, const std::string& name, bool required);

    bool m_loading = false;
    std::string m_typeName = "NULL";
    std::vector<TiXmlDocument*> m_baseDocuments; // owned by the document map
    bool m_keepsLoaded = false;
    std::vector<TiXmlDocument*> m_loadedDocuments; // owned by the document map, released with this

    // What ResolveElement made of an element: a root in one of m_baseDocuments.
    struct ResolvedBase {
        TiXmlElement* root;
        std::string baseName; // the element's "BaseXML" when it was resolved
    };
    std::map<const TiXmlElement*, ResolvedBase> m_resolvedBases;
    int m_resolveDepth = 0;                      // nesting of BaseXML resolution now running
};

template <class T>
bool XMLLoadSave::GetAttribute(T& out, TiXmlElement* element, const std::string& name, bool required)
{
    std::string text;
    if (!GetAttributeText(text, element, name, required))
        return false;
    T converted = out;
    if (!ConvertAttributeText(text, converted))
        return FailRead(element, name, required);
    out = converted;
    return true;
}

template <class T>
bool XMLLoadSave::SetAttribute(const T& value, TiXmlElement* element, const std::string& name, bool runtime)
{
    if (!element)
        return false;
    SetXmlAttribute(element, name, AttributeText(value), runtime, false);
    return true;
}

template <class Target>
void XMLLoadSave::Load(TiXmlElement* element, Target* target, const std::string& typeName,
                       bool (Target::*reader)(TiXmlElement*))
{
    if (!element || !target)
        return;
    target->SetTypeName(typeName);
    struct Restore {
        XMLLoadSave& object;
        bool old;
        ~Restore() { object.m_loading = old; }
    } restore{*this, m_loading};
    m_loading = true;
    if (!(target->*reader)(element))
        throw XMLLoadSaveException();
}
