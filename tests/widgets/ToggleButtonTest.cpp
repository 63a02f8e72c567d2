/*
 * Checks the toggle button widget in screens built from Toggles.xml through the Scene fixture.
 * Buttons are looked up by name and driven either by pointer events sent through the screen
 * manager or by direct calls. Each test then judges the result by the state values, by which of
 * the button's two look children is visible, and by the colour of screen pixels after drawing.
 * Every test builds its own ToggleScene, so no state carries over between tests.
 */
#include "framework/widgets/ToggleButton.h"

#include "tests/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv::ToggleButton;
using widget_fixture::Opaque;
using widget_fixture::Scene;

namespace {

// The pixel colours expected where a button shows its up look and its down look.
const std::uint32_t kUpColour = Opaque(255, 0, 0);
const std::uint32_t kDownColour = Opaque(0, 0, 255);

struct ToggleScene : Scene {
    ToggleScene() : Scene("Toggles.xml") {}
};

} // namespace

TEST(ToggleButton, ButtonStateZeroStartsDown)
{
    struct Case {
        const char* name;
        int state;
        int x;
        std::uint32_t colour;
    };
    // Each case pairs a button name with its state right after loading and with a column on row 20
    // that must show that state's colour. The previous state must equal the current one, since
    // nothing has changed the button yet.
    const Case cases[] = {
        {"Toggle", ToggleButton::kUp, 20, kUpColour},
        {"StartsDown", ToggleButton::kDown, 70, kDownColour},
        {"StartsUp", ToggleButton::kUp, 100, kUpColour},
    };
    ToggleScene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* button = scene.Find<ToggleButton>(c.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetState(), c.state);
        EXPECT_EQ(button->GetPreviousState(), c.state);
        EXPECT_EQ(button->GetUpObject()->IsVisible(), c.state == ToggleButton::kUp);
        EXPECT_EQ(button->GetDownObject()->IsVisible(), c.state == ToggleButton::kDown);
        EXPECT_EQ(scene.Pixel(c.x, 20), c.colour);
    }
}

TEST(ToggleButton, EachClickFlipsTheStateAndTheLook)
{
    ToggleScene scene;
    auto* button = scene.Find<ToggleButton>("Toggle");
    struct Step {
        int state;
        int previous;
        std::uint32_t colour;
    };
    const Step steps[] = {
        {ToggleButton::kDown, ToggleButton::kUp, kDownColour},
        {ToggleButton::kUp, ToggleButton::kDown, kUpColour},
        {ToggleButton::kDown, ToggleButton::kUp, kDownColour},
    };
    // Numbers the clicks 1, 2 and 3 for SCOPED_TRACE, so a failure names the click that broke.
    int click = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(++click);
        // A click must request a redraw before Draw is called. After drawing, the new colour must
        // appear at the click point and at (10, 10) and (49, 29), so the visible look covers at
        // least that whole span.
        scene.Click(30, 20);
        EXPECT_EQ(button->GetState(), step.state);
        EXPECT_EQ(button->GetPreviousState(), step.previous);
        EXPECT_TRUE(scene.manager.NeedsRedraw());
        scene.Draw();
        EXPECT_EQ(scene.Pixel(30, 20), step.colour);
        EXPECT_EQ(scene.Pixel(10, 10), step.colour);
        EXPECT_EQ(scene.Pixel(49, 29), step.colour);
    }
}

TEST(ToggleButton, APressThatLeavesTheButtonIsNoClick)
{
    ToggleScene scene;
    auto* button = scene.Find<ToggleButton>("Toggle");
    // The press starts inside the button but is released at (150, 80), outside it. The state
    // staying kUp shows that only a release over the button counts as a click.
    scene.Hover(30, 20);
    scene.Down(30, 20);
    scene.Move(150, 80);
    scene.Up(150, 80);
    EXPECT_EQ(button->GetState(), ToggleButton::kUp);
}

TEST(ToggleButton, AnXmlConnectionToggles)
{
    ToggleScene scene;
    auto* button = scene.Find<ToggleButton>("Toggle");
    // The click lands on another object, not on the button, so the state can change only through
    // the connection declared in the document.
    scene.Click(20, 70);  // the Flipper
    EXPECT_EQ(button->GetState(), ToggleButton::kDown);
    EXPECT_EQ(button->GetPreviousState(), ToggleButton::kUp);
    EXPECT_TRUE(button->GetDownObject()->IsVisible());
}

TEST(ToggleButton, SetStateShowsAnyStateButZeroAsDown)
{
    ToggleScene scene;
    auto* button = scene.Find<ToggleButton>("Toggle");
    const struct {
        int set;
        bool downShown;
    } cases[] = {{1, true}, {0, false}, {2, true}, {-1, true}, {0, false}};
    // Starts at kUp because "Toggle" loads in the up state; each pass then expects the value set
    // in the pass before.
    int previous = ToggleButton::kUp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        button->SetState(c.set);
        EXPECT_EQ(button->GetState(), c.set);
        EXPECT_EQ(button->GetPreviousState(), previous);
        EXPECT_EQ(button->GetDownObject()->IsVisible(), c.downShown);
        EXPECT_NE(button->GetUpObject()->IsVisible(), c.downShown);
        // Unlike a click, SetState requests no redraw.
        EXPECT_FALSE(scene.manager.NeedsRedraw());
        previous = c.set;
    }
    // Toggle from 0 gives kDown and, like SetState, requests no redraw.
    button->Toggle();  // from 0
    EXPECT_EQ(button->GetState(), ToggleButton::kDown);
    EXPECT_FALSE(scene.manager.NeedsRedraw());
}

TEST(ToggleButton, ResizingResizesBothLooks)
{
    ToggleScene scene;
    auto* button = scene.Find<ToggleButton>("Toggle");
    EXPECT_EQ(button->GetDownObject()->GetWidth(), 40);
    EXPECT_EQ(button->GetDownObject()->GetHeight(), 20);
    // A successful Resize gives both looks the new 30 by 12 size, not just the visible one.
    EXPECT_TRUE(button->Resize(30, 12));
    for (Orv::GuiObject* look : {button->GetUpObject(), button->GetDownObject()}) {
        EXPECT_EQ(look->GetWidth(), 30);
        EXPECT_EQ(look->GetHeight(), 12);
    }
    button->SetSizeFixed(1);
    // Once the size is fixed, Resize returns false and the looks keep 30 as their width.
    EXPECT_FALSE(button->Resize(8, 8));
    EXPECT_EQ(button->GetDownObject()->GetWidth(), 30);
}

TEST(ToggleButton, ReadingTheXmlAgainOnlyShowsTheState)
{
    ToggleScene scene;
    auto* button = scene.Find<ToggleButton>("StartsDown");
    Orv::GuiObject* up = button->GetUpObject();
    // Puts the button's state and its visibility out of step before reloading.
    button->SetState(ToggleButton::kUp);
    button->GetDownObject()->SetVisible(true);
    // Reloading from the button's own element keeps the same two children and the same up object.
    // It leaves the state as it was and only brings the looks' visibility back in line with that
    // state.
    EXPECT_TRUE(button->LoadFromXML(button->GetXmlElement()));
    EXPECT_EQ(button->GetChildren().size(), 2u);
    EXPECT_EQ(button->GetUpObject(), up);
    EXPECT_EQ(button->GetState(), ToggleButton::kUp);  // "ButtonState" is not read again
    EXPECT_FALSE(button->GetDownObject()->IsVisible());
}

TEST(ToggleButton, ButtonsWithoutBothLooksCannotBeMade)
{
    ToggleScene scene;
    // Each document lacks a usable down look in a different way, and each must make the factory
    // throw.
    for (const char* file : {"ToggleWithoutDown.xml", "ToggleCommentedDown.xml", "ToggleUnknownDown.xml"}) {
        SCOPED_TRACE(file);
        XMLLoadSave loader;
        TiXmlElement* element = loader.LoadXMLFile(file, nullptr, false);
        ASSERT_NE(element, nullptr);
        EXPECT_THROW(DllGlobalObjectFactoryInstance().CreateObjectFromElement(element),
                     XMLLoadSave::XMLLoadSaveException);
    }
}
