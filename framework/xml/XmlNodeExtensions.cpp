/*
 * Keeps framework records on TinyXML nodes and attributes through userData, and copies and prints
 * trees so that those records are honoured. Records come from the store of the node's XmlDocument,
 * or the detached store; node records mark linked copies and their source, attribute records mark
 * run-time attributes and remembered file values. Copies are linked into their parent before their
 * records are rebuilt, so the records land in the destination's store. Printer walks a tree,
 * dropping linked copies and run-time attributes, and in file form writes remembered file values,
 * indented.
 */
#include "framework/xml/XmlNodeExtensions.h"

#include "framework/xml/XmlDocument.h"
#include "framework/xml/XmlRecords.h"

#include <vector>

namespace {

XmlRecordStore& StoreFor(const TiXmlNode* node)
{
    XmlDocument* document = XmlDocument::Of(node);
    return document ? document->Records() : XmlRecordStore::Detached();
}

const XmlNodeRecord* NodeRecord(const TiXmlNode* node)
{
    return node ? static_cast<const XmlNodeRecord*>(node->GetUserData()) : nullptr;
}

const XmlAttributeRecord* AttributeRecord(const TiXmlAttribute* attribute)
{
    return attribute ? static_cast<const XmlAttributeRecord*>(attribute->GetUserData()) : nullptr;
}

// An attribute cannot reach its document, so the record comes from the owning element's store; an
// existing record is reused.
XmlAttributeRecord& EnsureAttributeRecord(TiXmlAttribute* attribute, const TiXmlElement* owner)
{
    auto* record = static_cast<XmlAttributeRecord*>(attribute->GetUserData());
    if (!record) {
        record = StoreFor(owner).NewAttributeRecord();
        attribute->SetUserData(record);
    }
    return *record;
}

TiXmlAttribute* FindAttribute(TiXmlElement* element, const std::string& name)
{
    for (TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
        if (name == attribute->Name())
            return attribute;
    }
    return nullptr;
}

// Each call makes a new record and points userData at it, replacing any record the node had. The
// copy's document then depends on the source's, so the source's death nulls source; a detached
// copy, or a source outside any XmlDocument, adds no dependency.
void MarkLinked(TiXmlNode* copy, TiXmlNode* source, XmlDocument* sourceDocument)
{
    XmlNodeRecord* record = StoreFor(copy).NewNodeRecord();
    record->linked = true;
    record->source = source;
    record->sourceDocument = sourceDocument;
    copy->SetUserData(record);
    if (XmlDocument* document = XmlDocument::Of(copy))
        document->DependOn(sourceDocument);
}

// TinyXML's clone shares the userData pointers of nodes (and drops those of attributes): give
// the copy records of its own, in the store of the document it now belongs to.
void AdoptRecords(TiXmlNode* copy, const TiXmlNode* original)
{
    copy->SetUserData(nullptr);
    if (const XmlNodeRecord* record = NodeRecord(original); record && record->linked)
        MarkLinked(copy, record->source, record->sourceDocument);

    if (TiXmlElement* element = copy->ToElement()) {
        // A cloned element means the original is one, and the clone keeps attribute order, so both
        // lists are walked in step. Run-time flags carry over; file values do not.
        const TiXmlAttribute* from = original->ToElement()->FirstAttribute();
        for (TiXmlAttribute* to = element->FirstAttribute(); to && from; to = to->Next(), from = from->Next()) {
            to->SetUserData(nullptr);
            if (IsRuntimeAttribute(from))
                EnsureAttributeRecord(to, element).runtime = true;
        }
    }
    const TiXmlNode* from = original->FirstChild();
    for (TiXmlNode* to = copy->FirstChild(); to && from; to = to->NextSibling(), from = from->NextSibling())
        AdoptRecords(to, from);
}

} // namespace

void SetXmlAttribute(TiXmlElement* element, const std::string& name, const std::string& value, bool runtime,
                     bool quiet)
{
    if (!element)
        return;
    if (!runtime && !quiet) {
        // Forwarded as a plain, non-quiet set, so a source that is itself a linked copy passes the
        // change on up its own chain.
        if (TiXmlNode* source = LinkedSource(element); source && source->ToElement())
            SetXmlAttribute(source->ToElement(), name, value, false, false);
    }
    TiXmlAttribute* attribute = FindAttribute(element, name);
    if (!attribute) {
        // SetAttribute creates the attribute, which is looked up again to hang the run-time record
        // on it.
        element->SetAttribute(name, value);
        if (runtime)
            EnsureAttributeRecord(FindAttribute(element, name), element).runtime = true;
        return;
    }
    if (runtime) {
        XmlAttributeRecord& record = EnsureAttributeRecord(attribute, element);
        // Only the first run-time override records the file value. For a file width="10"
        // overridden to 20 and then 30, the record keeps "10", and the file form prints 10.
        if (!record.hasFileValue) {
            record.fileValue = attribute->ValueStr();
            record.hasFileValue = true;
        }
    }
    attribute->SetValue(value);
}

bool IsRuntimeAttribute(const TiXmlAttribute* attribute)
{
    const XmlAttributeRecord* record = AttributeRecord(attribute);
    return record && record->runtime;
}

bool HasFileValue(const TiXmlAttribute* attribute)
{
    const XmlAttributeRecord* record = AttributeRecord(attribute);
    return record && record->hasFileValue;
}

std::string FileValue(const TiXmlAttribute* attribute)
{
    const XmlAttributeRecord* record = AttributeRecord(attribute);
    return record ? record->fileValue : std::string();
}

bool IsLinkedCopy(const TiXmlNode* node)
{
    const XmlNodeRecord* record = NodeRecord(node);
    return record && record->linked;
}

TiXmlNode* LinkedSource(const TiXmlNode* node)
{
    const XmlNodeRecord* record = NodeRecord(node);
    return record && record->linked ? record->source : nullptr;
}

TiXmlNode* AppendCopy(TiXmlNode* parent, const TiXmlNode& node)
{
    TiXmlNode* copy = node.Clone();
    if (!copy)
        return nullptr;
    // Linking first matters: StoreFor and XmlDocument::Of find the document through the copy's
    // parents, so AdoptRecords puts records and dependencies in the destination document.
    parent->LinkEndChild(copy);
    AdoptRecords(copy, &node);
    return copy;
}

TiXmlNode* AppendLinkedCopy(TiXmlNode* parent, TiXmlNode& node)
{
    TiXmlNode* copy = AppendCopy(parent, node);
    // Any link that AdoptRecords carried over from node is replaced by a link to node itself.
    if (copy)
        MarkLinked(copy, &node, XmlDocument::Of(&node));
    return copy;
}

TiXmlNode* AppendNewChild(TiXmlNode* parent, TiXmlNode* node)
{
    return parent->LinkEndChild(node);
}

namespace {

constexpr const char* kIndent = "    ";

enum class TextForm { File, Stream };

class Printer {
public:
    explicit Printer(TextForm form) : m_form(form) {}

    std::string Print(const TiXmlNode& node)
    {
        Node(node, 0);
        // m_out is moved out, so each Printer serves one Print.
        return std::move(m_out);
    }

private:
    bool Pretty() const { return m_form == TextForm::File; }

    void Indent(int depth)
    {
        if (Pretty())
            for (int i = 0; i < depth; ++i)
                m_out += kIndent;
    }

    void Encoded(const std::string& text)
    {
        std::string encoded;
        TiXmlBase::EncodeString(text, &encoded);
        m_out += encoded;
    }

    void Attribute(const TiXmlAttribute& attribute)
    {
        const std::string value =
            m_form == TextForm::File && HasFileValue(&attribute) ? FileValue(&attribute) : attribute.ValueStr();
        std::string encoded;
        TiXmlBase::EncodeString(value, &encoded);
        // The quote depends on the raw value: one holding a double quote is wrapped in single
        // quotes.
        const char quote = value.find('"') == std::string::npos ? '"' : '\'';
        m_out += ' ';
        m_out += attribute.Name();
        m_out += '=';
        m_out += quote;
        m_out += encoded;
        m_out += quote;
    }

    static std::vector<const TiXmlNode*> PrintedChildren(const TiXmlNode& node)
    {
        std::vector<const TiXmlNode*> children;
        for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling())
            if (!IsLinkedCopy(child))
                children.push_back(child);
        return children;
    }

    void Element(const TiXmlElement& element, int depth)
    {
        Indent(depth);
        m_out += '<';
        m_out += element.ValueStr();
        for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
            if (!IsRuntimeAttribute(attribute))
                Attribute(*attribute);

        const std::vector<const TiXmlNode*> children = PrintedChildren(element);
        // Children are counted after dropping linked copies, so an element whose only children are
        // linked copies prints self-closed.
        if (children.empty()) {
            m_out += " />";
            return;
        }
        m_out += '>';
        // A lone plain text child is written inline, with no indentation or line breaks, as in
        // <name>Ok</name>.
        const TiXmlText* onlyText = children.size() == 1 ? children.front()->ToText() : nullptr;
        if (onlyText && !onlyText->CDATA()) {
            Encoded(onlyText->ValueStr());
        } else {
            for (const TiXmlNode* child : children) {
                // Text children run on where they are; every other child starts a new line in file
                // form, and the end tag returns to the element's own indentation.
                if (Pretty() && !child->ToText())
                    m_out += '\n';
                Node(*child, depth + 1);
            }
            if (Pretty()) {
                m_out += '\n';
                Indent(depth);
            }
        }
        m_out += "</";
        m_out += element.ValueStr();
        m_out += '>';
    }

    void Declaration(const TiXmlDeclaration& declaration)
    {
        m_out += "<?xml ";
        const auto field = [this](const char* name, const std::string& value) {
            // Empty fields are left out; each written field ends with a space, as in <?xml
            // version="1.0" ?>.
            if (!value.empty())
                m_out += std::string(name) + "=\"" + value + "\" ";
        };
        field("version", declaration.Version());
        field("encoding", declaration.Encoding());
        field("standalone", declaration.Standalone());
        m_out += "?>";
    }

    void Node(const TiXmlNode& node, int depth)
    {
        // Checked here as well, so printing a linked copy directly yields nothing.
        if (IsLinkedCopy(&node))
            return;
        switch (node.Type()) {
        case TiXmlNode::TINYXML_DOCUMENT:
            for (const TiXmlNode* child : PrintedChildren(node)) {
                Node(*child, depth);
                if (Pretty())
                    m_out += '\n';
            }
            break;
        case TiXmlNode::TINYXML_ELEMENT:
            Element(*node.ToElement(), depth);
            break;
        case TiXmlNode::TINYXML_TEXT:
            // CDATA content is written unencoded between its markers; in file form it sits on
            // lines of its own.
            if (node.ToText()->CDATA()) {
                if (Pretty())
                    m_out += '\n';
                Indent(depth);
                m_out += "<![CDATA[" + node.ValueStr() + "]]>";
                if (Pretty())
                    m_out += '\n';
            } else {
                Encoded(node.ValueStr());
            }
            break;
        case TiXmlNode::TINYXML_COMMENT:
            Indent(depth);
            m_out += "<!--" + node.ValueStr() + "-->";
            break;
        case TiXmlNode::TINYXML_DECLARATION:
            Indent(depth);
            Declaration(*node.ToDeclaration());
            break;
        // Other node kinds, such as TinyXML's unknown nodes, print their stored value raw inside
        // angle brackets.
        default:
            Indent(depth);
            m_out += "<" + node.ValueStr() + ">";
            break;
        }
    }

    TextForm m_form;
    std::string m_out;
};

} // namespace

void PrintXml(const TiXmlNode& node, std::FILE* file)
{
    const std::string text = Printer(TextForm::File).Print(node);
    // The whole text is built first and then written in a single call.
    std::fwrite(text.data(), 1, text.size(), file);
}

void WriteXml(const TiXmlNode& node, std::ostream& out)
{
    out << Printer(TextForm::Stream).Print(node);
}
