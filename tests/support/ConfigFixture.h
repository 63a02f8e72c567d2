#pragma once

#include "framework/xml/XMLLoadSave.h"
#include "tests/support/XmlErrors.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <initializer_list>
#include <string>

// A screen's "Config" element from a fixture document in tests/fixtures/app.
inline TiXmlElement* LoadConfig(XMLLoadSave& loader, const std::string& document)
{
    TiXmlElement* root = loader.LoadXMLFile(TUNER_FIXTURES_DIR "/app/" + document, nullptr, true);
    return root ? root->FirstChildElement("Config") : nullptr;
}

// Without any one of the store elements named, a Config is not made from the document, and the one
// message logged names the store missing.
template <class Config>
void ExpectEveryStoreRequired(const std::string& document, std::initializer_list<const char*> stores)
{
    for (const char* store : stores) {
        SCOPED_TRACE(store);
        XMLLoadSave loader;
        TiXmlElement* config = LoadConfig(loader, document);
        ASSERT_NE(config, nullptr);
        config->RemoveChild(config->FirstChildElement(store));
        ExpectXmlError([config] { Config broken(config); }, std::string("Element = Config Attribute = ") + store);
    }
}
