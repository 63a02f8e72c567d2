#pragma once

#include "framework/GdiplusGfxLayer.h"
#include "framework/GlobalObjectFactory.h"
#include "framework/GuiObject.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "framework/xml/XMLLoadSave.h"
#include "tests/support/DocumentFolders.h"

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

// Documents for these tests live in tests/fixtures/widgets/menus (the application folder); the
// framework's default documents are the real ones.
namespace widget_fixture {

// A look for buttons and menus ("Test::Look"): fills itself with "Colour"; with "Round" true only
// the disc inscribed in its rectangle hits.
class Look : public Orv::GuiObject {
public:
    explicit Look(TiXmlElement* element) : GuiObject(element, 1, 0)
    {
        Orv::ConnectXMLLoader(element, this, &Look::LoadFromXML);
    }

    bool Draw(GdiplusGfxLayer& g) override
    {
        return !m_colour || g.FillRect({GetX(), GetY(), GetWidth(), GetHeight()}, *m_colour);
    }

    bool Contains(int x, int y) override
    {
        if (!GuiObject::Contains(x, y))
            return false;
        if (!m_round)
            return true;
        Orv::Point local{x, y};
        ToLocal(local);
        const int dx = 2 * local.x + 1 - GetWidth();
        const int dy = 2 * local.y + 1 - GetHeight();
        return dx * dx + dy * dy <= GetWidth() * GetHeight();
    }

private:
    bool LoadFromXML(TiXmlElement* element)
    {
        GetAttribute(m_colour, element, "Colour", false);
        GetAttribute(m_round, element, "Round", false);
        return true;
    }

    boost::shared_ptr<GdiplusGfxLayer::Color> m_colour;
    bool m_round = false;
};

inline void RegisterTestTypes()
{
    RegisterFrameworkClasses();
    Orv::RegisterClass<Look>("Test::Look", "", [](TiXmlElement* e) { return new Look(e); });
}

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseDocumentFolders(TUNER_FIXTURES_DIR "/widgets/menus");
        RegisterTestTypes();
    }

    // The root element of a fixture document, with the referring document's context.
    TiXmlElement* Load(const std::string& name, TiXmlElement* referrer = nullptr)
    {
        TiXmlElement* root = m_loader.LoadXMLFile(name, referrer, false);
        EXPECT_NE(root, nullptr) << name;
        return root;
    }

private:
    XMLLoadSave m_loader;
};

} // namespace widget_fixture
