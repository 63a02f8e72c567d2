/*
 * Reads a Data element's required Value attribute into an int, float or long for SimpleStore.
 */
#include "model/SimpleStore.h"

#include "platform/CNumbers.h"

namespace {

constexpr const char* kValueAttribute = "Value";

} // namespace

bool ReadStoreValue(XMLLoadSave& reader, TiXmlElement* data, int& value)
{
    return reader.GetAttribute(value, data, kValueAttribute, true);
}

bool ReadStoreValue(XMLLoadSave& reader, TiXmlElement* data, float& value)
{
    return reader.GetAttribute(value, data, kValueAttribute, true);
}

bool ReadStoreValue(XMLLoadSave& reader, TiXmlElement* data, long& value)
{
    std::string text;
    reader.GetAttribute(text, data, kValueAttribute, true);
    // Unlike the int and float overloads, the long's text must parse completely. Otherwise
    // ReportXMLError is called, naming the element and Value.
    if (!ParseCNumber(text, value))
        XMLLoadSave::ReportXMLError(data, kValueAttribute);
    return true;
}
