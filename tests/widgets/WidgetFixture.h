#pragma once

#include "framework/GdiplusGfxLayer.h"
#include "framework/GfxWindowBuffer.h"
#include "framework/GlobalObjectFactory.h"
#include "framework/GuiObject.h"
#include "framework/ScreenManager.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "framework/xml/XMLLoadSave.h"
#include "tests/support/DocumentFolders.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeHostWindow.h"

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <string>

// The widget tests' fixtures: the framework's real registrations and default documents, with the
// tests' own documents in tests/fixtures/widgets (Scene) or tests/fixtures/widgets/menus
// (WidgetTest), and one look object for them to place.
namespace widget_fixture {

// A flat rectangle in its "Colour" ("red,green,blue,alpha"), the look of buttons, menus and scenes
// ("Test::Look"); with "Round" true only the disc inscribed in its rectangle hits.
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

// A fake host window whose one screen ("Orv::Screen") is built from a document in
// tests/fixtures/widgets, so that widgets get their input through the screen manager's own
// routines and draw into a real buffer.
constexpr int kWidth = 200;
constexpr int kHeight = 100;

// Straight ARGB as the screen shows it.
inline std::uint32_t Opaque(int red, int green, int blue)
{
    return 0xFF000000u | static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 |
           static_cast<std::uint32_t>(blue);
}

struct Scene {
    explicit Scene(const std::string& document)
    {
        UseDocumentFolders(TUNER_FIXTURES_DIR "/widgets");
        RegisterTestTypes();
        root.SetHasOwnWindow(true);
        root.SetHostWnd(&manager);
        manager.SetRootObject(&root);
        manager.SetClientSize(kWidth, kHeight);
        manager.AddScreenSpec("widgets", false, "Orv::Screen", document);
        manager.ActivateScreen("widgets", true);
        screen = manager.GetCurrentScreen();
        Draw();
    }
    ~Scene() { DllGlobalObjectFactoryInstance().DropScope(&root); }

    template <class T>
    T* Find(const std::string& name)
    {
        T* found = screen ? screen->GetXMLObject<T>(name) : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The pointer arrives over (x, y) with no button held: the object there becomes selected.
    void Hover(int x, int y) { manager.OnMouseMove(x, y, true); }
    void Down(int x, int y) { manager.OnLeftButtonDown(x, y); }
    void Move(int x, int y) { manager.OnMouseMove(x, y, true); }
    void Up(int x, int y) { manager.OnLeftButtonUp(x, y); }
    void Click(int x, int y)
    {
        Hover(x, y);
        Down(x, y);
        Up(x, y);
    }
    void Key(std::uint32_t code) { manager.OnKey(code); }
    void Draw() { manager.Draw(buffer); }
    std::uint32_t Pixel(int x, int y) const { return host.ScreenPixel(x, y); }

    FakeClock clock;
    FakeHostWindow host{kWidth, kHeight};
    Orv::ScreenManager manager{&host};
    Orv::GuiObject root{0, 0};
    GfxWindowBuffer buffer{host};
    Orv::GuiObject* screen = nullptr;
};

} // namespace widget_fixture
