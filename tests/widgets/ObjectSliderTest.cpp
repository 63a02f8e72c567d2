/*
 * Checks an ObjectSlider in a SliderScene built from Sliders.xml. Pointer gestures and SetPosition
 * calls set the slider's value. Each test then reads back the value, which of the slider's
 * position objects is visible, the value signals it emitted and, in some tests, drawn pixels. A
 * Gesture is a callable that replays hover, button and move events on a scene, so one table of
 * cases can mix presses and drags. Listen has to come before the calls whose signals are checked,
 * because it clears the recorded list.
 */
#include "framework/widgets/ObjectSlider.h"

#include "framework/Signals.h"
#include "tests/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Orv::ObjectSlider;
using widget_fixture::Opaque;
using widget_fixture::Scene;

namespace {

struct SliderScene : Scene {
    SliderScene() : Scene("Sliders.xml") {}

    // The slider's signals, in order; each one's value.
    std::vector<int> Listen(ObjectSlider* slider)
    {
        // Clearing first means emitted holds only the signals raised after this call; each test
        // calls Listen at most once per scene, so one slot is connected.
        emitted.clear();
        slider->ConnectSlot(
            Orv::Signal::GetId<Orv::Signal::ObjectSliderSignal>(), nullptr,
            [this](Orv::Signal::Base* signal, Orv::GuiObject*) {
                // The slot receives the signal as Signal::Base and casts it to ObjectSliderSignal
                // to read its value; the slot is connected only for that signal's id.
                emitted.push_back(static_cast<Orv::Signal::ObjectSliderSignal*>(signal)->value);
            },
            nullptr);
        return emitted;
    }
    std::string Shown(ObjectSlider* slider)
    {
        std::string names;
        // The names of all visible position objects are joined. One visible object yields its
        // name, none yields an empty string, and two would show as both names run together, so an
        // expected single name also proves only one object is visible.
        for (const auto& object : slider->GetPositionObjects())
            if (object->IsVisible())
                names += object->GetName();
        return names;
    }

    std::vector<int> emitted;
};

using Gesture = std::function<void(SliderScene&)>;

// Hovering first puts the slider under the pointer before the button goes down, and the release at
// the same point ends any drag the press started.
Gesture Press(int x, int y)
{
    return [=](SliderScene& s) {
        s.Hover(x, y);
        s.Down(x, y);
        s.Up(x, y);
    };
}

// Selected by the pointer inside, then pressed at a point that may lie on the far edge.
Gesture PressAt(int insideX, int insideY, int x, int y)
{
    return [=](SliderScene& s) {
        s.Hover(insideX, insideY);
        s.Down(x, y);
        s.Up(x, y);
    };
}

// The button is left down, so the slider is still dragging after the gesture and its value comes
// from the last Move.
Gesture Drag(int fromX, int fromY, int toX, int toY)
{
    return [=](SliderScene& s) {
        s.Hover(fromX, fromY);
        s.Down(fromX, fromY);
        s.Move(toX, toY);
    };
}

} // namespace

// Horizontal: 20..84 across, range 10. Vertical: 10..90 down, range 100; Shifted the same with 20..40.
TEST(ObjectSlider, PressesAndDragsSetTheValueUnderThePointer)
{
    struct Case {
        const char* what;
        const char* slider;
        Gesture gesture;
        int value;
        const char* shown;
    };
    // Worked: Vertical at y 50 is (90 - 50) / 80 of 100 = 50; Shifted at y 50 is 20 + 0.5 x 20 =
    // 30; Reversed at x 52 is 32 / 64 of the way, so 10 + 0.5 x (0 - 10) = 5. By the index rule
    // given for Eight below, Horizontal's three objects give 2 -> 0.4 (H0), 3 -> 0.6 (H1), 10 ->
    // H2. Vertical shows V1 at both 100 and 50, because 0.5 rounds up.
    const Case cases[] = {
        {"12 px in: 1.875 rounds to 2", "Horizontal", Press(32, 15), 2, "H0"},
        {"16 px in: 2.5 rounds away from zero", "Horizontal", Press(36, 15), 3, "H1"},
        {"the left edge", "Horizontal", Press(20, 15), 0, "H0"},
        {"dragged right past the end", "Horizontal", Drag(30, 15, 190, 15), 10, "H2"},
        {"dragged left past the start", "Horizontal", Drag(60, 15, 0, 15), 0, "H0"},
        {"vertical: the top edge is Max", "Vertical", Press(105, 10), 100, "V1"},
        {"vertical: the middle", "Vertical", Press(105, 50), 50, "V1"},
        {"vertical: the bottom edge is Min", "Vertical", PressAt(105, 80, 105, 90), 0, "V0"},
        {"Min 20, Max 40: the middle", "Shifted", Press(125, 50), 30, "S0"},
        {"Min 10, Max 0: the left edge is Min", "Reversed", Press(20, 75), 10, "X0"},
        {"Min 10, Max 0: the middle", "Reversed", Press(52, 75), 5, "X1"},
        {"Min 10, Max 0: dragged past the right end", "Reversed", Drag(30, 75, 199, 75), 0, "X2"},
        {"Min equal to Max", "Flat", Press(170, 15), 5, "F0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene per case keeps a drag left pressed by Drag from reaching the next case.
        SliderScene scene;
        auto* slider = scene.Find<ObjectSlider>(c.slider);
        ASSERT_NE(slider, nullptr);
        c.gesture(scene);
        EXPECT_EQ(slider->GetValue(), c.value);
        EXPECT_EQ(scene.Shown(slider), c.shown);
    }
}

TEST(ObjectSlider, ADragEndsWithTheButton)
{
    SliderScene scene;
    auto* slider = scene.Find<ObjectSlider>("Horizontal");
    scene.Listen(slider);
    // Worked: pressing 10 px in gives 1.5625, which rounds to 2 and is the first signal. Moving to
    // x 52 is 32 px in, which gives 5.
    scene.Hover(30, 15);
    scene.Down(30, 15);
    EXPECT_TRUE(slider->IsDragging());
    scene.Move(52, 15);
    scene.Move(52, 16);  // the same value: no second signal
    scene.Up(52, 16);
    EXPECT_FALSE(slider->IsDragging());
    // The button is already up, so this move to the right end, which would give 10, is ignored and
    // the value stays 5.
    scene.Move(84, 15);
    EXPECT_EQ(slider->GetValue(), 5);
    EXPECT_EQ(scene.emitted, (std::vector<int>{2, 5}));
}

// Min 0, Max 8, five objects: index = value / 8 x 4, rounded half away from zero.
TEST(ObjectSlider, SetPositionShowsTheObjectOfTheRoundedFraction)
{
    struct Case {
        int set;
        int value;
        const char* shown;
        std::uint32_t colour;
    };
    // Worked: 1 gives 0.5 and rounds up to E1, 2 gives exactly 1, and 3 gives 1.5 and rounds up to
    // E2. The values 20 and -3 are clamped to 8 and 0 before mapping, and the emitted value is the
    // clamped one.
    const Case cases[] = {
        {0, 0, "E0", Opaque(10, 0, 0)}, {1, 1, "E1", Opaque(20, 0, 0)}, {2, 2, "E1", Opaque(20, 0, 0)},
        {3, 3, "E2", Opaque(30, 0, 0)}, {8, 8, "E4", Opaque(50, 0, 0)}, {20, 8, "E4", Opaque(50, 0, 0)},
        {-3, 0, "E0", Opaque(10, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        SliderScene scene;
        auto* slider = scene.Find<ObjectSlider>("Eight");
        scene.Listen(slider);
        slider->SetPosition(c.set);
        EXPECT_EQ(slider->GetValue(), c.value);
        EXPECT_EQ(scene.Shown(slider), c.shown);
        EXPECT_EQ(scene.emitted, std::vector<int>{c.value});
        scene.Draw();
        // The point (60, 35) lies on the slider, so its colour tells which object was painted: the
        // cases pair E0, E1, E2 and E4 with red levels 10, 20, 30 and 50.
        EXPECT_EQ(scene.Pixel(60, 35), c.colour);
    }
}

TEST(ObjectSlider, NothingIsShownBeforeTheFirstPosition)
{
    SliderScene scene;
    auto* slider = scene.Find<ObjectSlider>("Eight");
    // The value starts at 0, yet no object is visible and the probe pixel is still 0.
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(scene.Shown(slider), "");
    EXPECT_EQ(scene.Pixel(60, 35), 0u);
    // The value it holds already still has to be shown once.
    scene.Listen(slider);
    slider->SetPosition(0);
    EXPECT_EQ(scene.Shown(slider), "E0");
    EXPECT_EQ(scene.emitted, std::vector<int>{0});
}

// Slider lights set their slider on every paint; only a change may emit and repaint.
TEST(ObjectSlider, SettingTheShownValueAgainDoesNothing)
{
    SliderScene scene;
    auto* slider = scene.Find<ObjectSlider>("Eight");
    scene.Listen(slider);
    slider->SetPosition(3);
    scene.Draw();
    slider->SetPosition(3);
    slider->SetPosition(5);  // clamped to 8 later, here a new value
    slider->SetPosition(5);
    // Four calls produce two signals, because each repeat of the value already held is dropped.
    EXPECT_EQ(scene.emitted, (std::vector<int>{3, 5}));
    scene.Draw();
    slider->SetPosition(5);
    EXPECT_FALSE(scene.manager.NeedsRedraw());
}

TEST(ObjectSlider, ANewRangeShowsTheSameValueByItsNewObject)
{
    SliderScene scene;
    auto* slider = scene.Find<ObjectSlider>("Eight");
    slider->SetPosition(4);
    EXPECT_EQ(scene.Shown(slider), "E2");
    // Worked: with bounds 0..8, a value of 4 is halfway, so the index is 0.5 x 4 = 2 (E2). With
    // bounds 0..4 the same 4 is the end, so the index is 4 (E4).
    slider->SetRange(0, 4);
    EXPECT_EQ(slider->GetValue(), 4);  // the bounds do not move the value
    scene.Listen(slider);
    // SetPosition with the unchanged value still emits and re-shows here, so after SetRange a
    // repeat counts as a change.
    slider->SetPosition(4);
    EXPECT_EQ(scene.Shown(slider), "E4");
    EXPECT_EQ(scene.emitted, std::vector<int>{4});
}

TEST(ObjectSlider, AReadOnlySliderIgnoresThePointerButNotTheProgram)
{
    SliderScene scene;
    auto* slider = scene.Find<ObjectSlider>("ReadOnly");
    scene.Listen(slider);
    // The Drag gesture is built and run at once on the read-only slider, and it leaves neither a
    // drag state nor a signal.
    Drag(52, 55, 84, 55)(scene);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_TRUE(scene.emitted.empty());
    slider->SetPosition(7);
    EXPECT_EQ(slider->GetValue(), 7);
    EXPECT_EQ(scene.Shown(slider), "R1");
    EXPECT_EQ(scene.emitted, std::vector<int>{7});
}

TEST(ObjectSlider, WithoutPositionObjectsOnlyTheValueChanges)
{
    SliderScene scene;
    auto* slider = scene.Find<ObjectSlider>("Bare");
    ASSERT_TRUE(slider->GetPositionObjects().empty());
    EXPECT_EQ(slider->GetCurrentObject(), nullptr);
    scene.Listen(slider);
    // With no position objects, the pointer starts no drag and emits nothing, while SetPosition
    // still stores the value and signals it.
    Drag(150, 35, 190, 35)(scene);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_TRUE(scene.emitted.empty());
    slider->SetPosition(4);
    EXPECT_EQ(slider->GetValue(), 4);
    EXPECT_EQ(scene.emitted, std::vector<int>{4});
    // Drawing afterwards runs the paint path with no current object.
    scene.Draw();
}

TEST(ObjectSlider, MinEqualToMaxShowsTheFirstObject)
{
    SliderScene scene;
    auto* slider = scene.Find<ObjectSlider>("Flat");
    // Min and Max are both 5, so 9 is clamped to 5, and with no span between the bounds the first
    // object is shown.
    slider->SetPosition(9);
    EXPECT_EQ(slider->GetValue(), 5);
    EXPECT_EQ(scene.Shown(slider), "F0");
}

TEST(ObjectSlider, ASliderWithoutExtentKeepsItsValue)
{
    SliderScene scene;
    auto* slider = scene.Find<ObjectSlider>("Thin");
    ASSERT_EQ(slider->GetWidth(), 0);
    slider->SetPosition(6);
    // With zero width, a point cannot be placed along the slider, so both points give back the
    // held 6.
    EXPECT_EQ(slider->ValueFromPoint(140, 55), 6);
    EXPECT_EQ(slider->ValueFromPoint(199, 55), 6);
}

TEST(ObjectSlider, TheDefaultDocumentGivesTheBounds)
{
    SliderScene scene;
    auto* slider = scene.Find<ObjectSlider>("Defaults");
    EXPECT_EQ(slider->GetOrientation(), ObjectSlider::kHorizontal);
    EXPECT_EQ(slider->GetMin(), 0);
    EXPECT_EQ(slider->GetMax(), 100);
    EXPECT_FALSE(slider->IsReadOnly());
}

TEST(ObjectSlider, AMissingBoundIsAnXmlError)
{
    SliderScene scene;
    XMLLoadSave loader;
    TiXmlElement* element = loader.LoadXMLFile("SliderWithoutMax.xml", nullptr, false);
    ASSERT_NE(element, nullptr);
    // The slider is built through the object factory, as a document would build it, and the
    // missing bound makes that call throw XMLLoadSaveException.
    EXPECT_THROW(DllGlobalObjectFactoryInstance().CreateObjectFromElement(element), XMLLoadSave::XMLLoadSaveException);
}
