/*
 * Tests GuiObject rendering by drawing a tree of Painted probes into a recording canvas. Each
 * probe fills its own rectangle in a colour whose red channel holds the probe's index.
 * Scene::Render then maps each recorded fill back to a name, along with the canvas offset and
 * alpha in force at that moment. The tests cover paint order, which frame each child is drawn in,
 * how alpha fades a subtree, draw-on-top, and which children are skipped for being hidden or
 * outside the window.
 */
#include "framework/GuiObject.h"

#include "framework/GdiplusGfxLayer.h"
#include "tests/framework/TestObjects.h"
#include "tests/support/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

using Orv::GuiObject;
using test_objects::Log;
using test_objects::Probe;

namespace {

// Fills its own rectangle in a colour of its own, so the recording tells who drew what.
class Painted : public Probe {
public:
    // ColourIndex reads the red member, so the index goes in the second colour argument. It must
    // stay within 0..255 to come back out through the byte mask in Render.
    Painted(const std::string& label, Log* log, Orv::Rect rect, int colourIndex)
        : Probe(label, log, rect), m_colour(255, colourIndex, 0, 0)
    {
    }
    bool Draw(GdiplusGfxLayer& g) override
    {
        // Fills in the object's own position. The recording's dx and dy therefore show the offset
        // the parent applied, not the object's coordinates.
        return g.FillRect({GetX(), GetY(), GetWidth(), GetHeight()}, m_colour);
    }
    int ColourIndex() const { return m_colour.red; }

    using Probe::SetDrawOnTop;

private:
    GdiplusGfxLayer::Color m_colour;
};

struct Drawn {
    std::string name;
    float dx, dy, alpha;
    // Exact float comparison holds because every expected alpha is an exact product, such as 0.5 *
    // 0.5 = 0.25.
    bool operator==(const Drawn& o) const { return name == o.name && dx == o.dx && dy == o.dy && alpha == o.alpha; }
};

// Lets googletest print a readable Drawn when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Drawn& d)
{
    return out << d.name << " at +" << d.dx << ",+" << d.dy << " alpha " << d.alpha;
}

// A window of 200x100 at (300, 300) in its parent; objects are added under it by name.
struct Scene {
    Log log;
    std::map<std::string, std::unique_ptr<Painted>> objects;
    // Declared after log and objects, so both exist when this initializer calls Add. The window
    // gets index 1, so no object has index 0.
    Painted* window = Add("window", "", {300, 300, 200, 100});

    Scene() { window->SetHasOwnWindow(true); }

    Painted* Add(const std::string& name, const std::string& parent, Orv::Rect rect)
    {
        // Indices start at 1 and grow with the map size, so each object in a scene gets a
        // different red value.
        auto object = std::make_unique<Painted>(name, &log, rect, static_cast<int>(objects.size()) + 1);
        Painted* raw = object.get();
        objects[name] = std::move(object);
        // The parent must already have been added under that name.
        if (!parent.empty())
            objects[parent]->AddChild(raw, false);
        return raw;
    }
    Painted* operator[](const std::string& name) { return objects.at(name).get(); }

    std::vector<Drawn> Render()
    {
        // The canvas and layer match the window's 200x100 size.
        RecordingCanvas canvas(200, 100);
        GdiplusGfxLayer layer(canvas, 200, 100);
        window->Render(layer);
        std::vector<Drawn> drawn;
        for (const RecordingCanvas::Op& op : canvas.Ops()) {
            // Takes bits 16–23 of the recorded colour, which is where the red channel must sit to
            // match ColourIndex.
            const int index = static_cast<int>((op.colour >> 16) & 0xFF);
            for (auto& [name, object] : objects)
                if (object->ColourIndex() == index)
                    drawn.push_back({name, op.dx, op.dy, op.alpha});
        }
        return drawn;
    }
};

} // namespace

TEST(GuiObjectRender, ChildrenPaintInOrderInTheirParentsFrame)
{
    Scene scene;
    scene.Add("a", "window", {10, 10, 50, 50});
    scene.Add("a1", "a", {5, 5, 10, 10});
    scene.Add("b", "window", {30, 30, 50, 50});
    // The own window draws at its origin; a is drawn in the window's frame, a1 in a's.
    EXPECT_EQ(scene.Render(), (std::vector<Drawn>{{"window", 0, 0, 1}, {"a", 0, 0, 1}, {"a1", 10, 10, 1}, {"b", 0, 0, 1}}));
}

TEST(GuiObjectRender, AlphaFadesTheSubtreeAndNestsMultiplicatively)
{
    struct Case {
        const char* name;
        float outer, inner;
        std::vector<Drawn> expected;
    } cases[] = {
        {"half inside half", 0.5f, 0.5f, {{"window", 0, 0, 1}, {"outer", 0, 0, 0.5f}, {"inner", 10, 10, 0.25f}}},
        {"invisible parent hides its children", 0.0f, 1.0f, {{"window", 0, 0, 1}}},
        {"negative counts as invisible", -1.0f, 1.0f, {{"window", 0, 0, 1}}},
        {"above one is opaque", 1.5f, 0.5f, {{"window", 0, 0, 1}, {"outer", 0, 0, 1}, {"inner", 10, 10, 0.5f}}},
        {"not a number is opaque", std::nanf(""), 1.0f, {{"window", 0, 0, 1}, {"outer", 0, 0, 1}, {"inner", 10, 10, 1}}},
    };
    // A fresh scene per case, so indices and alpha settings do not carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.Add("outer", "window", {10, 10, 50, 50})->SetAlpha(c.outer);
        scene.Add("inner", "outer", {0, 0, 10, 10})->SetAlpha(c.inner);
        EXPECT_EQ(scene.Render(), c.expected);
    }
}

TEST(GuiObjectRender, DrawOnTopPaintsAfterTheChildren)
{
    Scene scene;
    scene.Add("panel", "window", {10, 10, 50, 50})->SetDrawOnTop(true);
    scene.Add("child", "panel", {0, 0, 10, 10});
    // A draw-on-top panel is painted after its child instead of before it.
    EXPECT_EQ(scene.Render(), (std::vector<Drawn>{{"window", 0, 0, 1}, {"child", 10, 10, 1}, {"panel", 0, 0, 1}}));
}

TEST(GuiObjectRender, OnlyVisibleChildrenOverlappingTheWindowAreRendered)
{
    Scene scene;
    scene.Add("zeroWidth", "window", {10, 10, 0, 10});
    scene.Add("insideEdge", "window", {199, 99, 10, 10});
    scene.Add("touchingRight", "window", {200, 0, 10, 10});
    scene.Add("touchingLeft", "window", {-10, 0, 10, 10});
    scene.Add("hidden", "window", {10, 10, 50, 50})->SetVisible(false);
    scene.Add("underHidden", "hidden", {0, 0, 10, 10});
    scene.Add("nested", "window", {50, 50, 100, 10});
    scene.Add("nestedOutside", "nested", {160, 0, 10, 10});  // window x 210: outside
    // The window covers 0..199 by 0..99. insideEdge overlaps it only at (199, 99). touchingRight
    // starts at 200, and touchingLeft covers -10..-1, so both miss. A zero width draws nothing.
    // Hiding an object also skips its child, and nestedOutside lies at 50 + 160 = 210.
    EXPECT_EQ(scene.Render(), (std::vector<Drawn>{{"window", 0, 0, 1}, {"insideEdge", 0, 0, 1}, {"nested", 0, 0, 1}}));
}

TEST(GuiObjectRender, AHiddenObjectDrawsNothing)
{
    Scene scene;
    scene.Add("child", "window", {0, 0, 10, 10});
    scene.window->SetVisible(false);
    // A hidden window skips its whole subtree, not just its own fill.
    EXPECT_TRUE(scene.Render().empty());
}
