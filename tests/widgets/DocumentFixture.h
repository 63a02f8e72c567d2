#pragma once

#include "framework/widgets/FrameworkRegistration.h"
#include "framework/xml/XMLLoadSave.h"
#include "platform/Surface.h"
#include "tests/support/DocumentFolders.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

// One document of tests/fixtures/widgets/app, loaded with the framework's real registrations and
// default documents; the objects under test are made from its top-level elements.
namespace widget_document {

class DocumentTest : public testing::Test {
protected:
    explicit DocumentTest(std::string document) : m_document(std::move(document)) {}

    void SetUp() override
    {
        UseDocumentFolders(TUNER_FIXTURES_DIR "/widgets/app");
        RegisterFrameworkClasses();
        root = loader.LoadXMLFile(m_document, nullptr, false);
        ASSERT_NE(root, nullptr);
    }

    // The top-level element of that "Name" as the object factory hands it over: "BaseXML" resolved.
    TiXmlElement* Element(const std::string& name)
    {
        for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
            if (e->Attribute("Name") && name == e->Attribute("Name"))
                return loader.ResolveElement(e);
        ADD_FAILURE() << "no element " << name << " in " << m_document;
        return nullptr;
    }

    XMLLoadSave loader;
    TiXmlElement* root = nullptr;

private:
    std::string m_document;
};

// The box around every pixel drawn on (not wholly transparent); Empty() when there is none.
struct Ink {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool Empty() const { return right < left; }
    int CentreX2() const { return left + right; }  // twice the centre, to stay in integers
    int CentreY2() const { return top + bottom; }
};

inline Ink InkOf(const Surface& surface)
{
    Ink ink{surface.Width(), surface.Height(), -1, -1};
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            std::uint32_t argb = 0;
            surface.GetPixel(x, y, &argb);
            if (argb >> 24 == 0)
                continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

} // namespace widget_document
