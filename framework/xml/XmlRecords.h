#pragma once

#include <string>

class TiXmlNode;
class XmlDocument;

// The records behind userData; used only inside framework/xml.

struct XmlNodeRecord {
    bool linked = false;                       // copied from a referring document's node
    TiXmlNode* source = nullptr;               // that node; null once its document is gone
    XmlDocument* sourceDocument = nullptr;     // the document that holds source
};

struct XmlAttributeRecord {
    bool runtime = false;       // exists only at run time; never written out
    bool hasFileValue = false;  // an empty file value is still a file value
    std::string fileValue;      // the value before the first run-time override
};
