#pragma once

#include "framework/GdiplusGfxLayer.h"
#include "framework/GfxWindowBuffer.h"
#include "framework/GlobalObjectFactory.h"
#include "framework/GuiObject.h"
#include "framework/ScreenManager.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "tests/support/DocumentFolders.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeHostWindow.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <string>

// A fake host window whose one screen ("Orv::Screen") is built from a document in
// tests/fixtures/widgets with the framework's real registrations and default documents, so that
// widgets get their input through the screen manager's own routines and draw into a real buffer.
namespace widget_scene {

// A flat rectangle in its "Colour" ("red,green,blue,alpha"): the look objects of the widget tests.
class Swatch : public Orv::GuiObject {
public:
    explicit Swatch(TiXmlElement* element) : GuiObject(element, 1, 0)
    {
        boost::shared_ptr<GdiplusGfxLayer::Color> colour;
        GetAttribute(colour, element, "Colour", true);
        m_colour = *colour;
    }
    bool Draw(GdiplusGfxLayer& g) override
    {
        g.FillRect({GetX(), GetY(), GetWidth(), GetHeight()}, m_colour);
        return true;
    }

private:
    GdiplusGfxLayer::Color m_colour;
};

inline void RegisterTypes()
{
    DllGlobalObjectFactoryInstance().RegisterObjectCreator(
        "Test::Swatch", [](TiXmlElement* e) -> Orv::GuiObject* { return new Swatch(e); });
    RegisterFrameworkClasses();
}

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
        RegisterTypes();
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

} // namespace widget_scene
