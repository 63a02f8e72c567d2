/*
 * Tests ObjectSliderVis on a real screen: LightScene registers a test light type whose value comes
 * from a global the test sets, writes a one-object screen file into a picture folder, points the
 * document map at it and activates it through a screen manager on a fake host window. Ticks go
 * through the manager's timer, the only thing that moves the slider, and drawing goes to a buffer
 * read back at one pixel inside the light.
 */
#include "vis/ObjectSliderVis.h"

#include "audio/AnalysisEngine.h"
#include "framework/Image.h"
#include "framework/widgets/ObjectSlider.h"
#include "tests/vis/SignalDocuments.h"
#include "tests/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using widget_fixture::Opaque;

// Global because the registered creator builds lights from a lambda with no access to the scene;
// each LightScene resets it to 0.
float g_lightValue = 0.0f;

// A screen holding one light at (10, 10), 40 x 20, whose value the test sets: a picture under a
// slider 0..10 whose two position objects are red (0..4) and green (5..10).
struct LightScene {
    // realValue: the in-tune light's own value instead of the one the test sets.
    LightScene(bool withPicture, bool withSlider, bool realValue = false)
    {
        // Children are written in this order, so the picture comes first and lies under the
        // slider.
        const std::string children = (withPicture ? Picture(picture.path) : "") + (withSlider ? Slider() : "");
        g_lightValue = 0.0f;
        widget_fixture::RegisterTestTypes();
        DllGlobalObjectFactoryInstance().RegisterObjectCreator(
            "Test::Light", [realValue](TiXmlElement* e) -> Orv::GuiObject* {
                return realValue ? new PowerLightVis(e) : new PowerLightVis(e, [] { return g_lightValue; });
            });
        std::ofstream(picture.folder.Path() + "/Lights.xml")
            << "<Orv::Screen><CreateObject Name=\"Light\" XPos=\"10px\" YPos=\"10px\" Width=\"40px\" Height=\"20px\">"
               "<Test::Light>"
            << children << "</Test::Light></CreateObject></Orv::Screen>";
        _DocMap& map = DllDocMapInstance();
        map.SetApplicationRoot(picture.folder.Path());
        map.SetLibraryRoot(TUNER_DATA_DIR "/lib/ORV/XML");
        root.SetHasOwnWindow(true);
        root.SetHostWnd(&manager);
        manager.SetRootObject(&root);
        manager.SetClientSize(100, 50);
        manager.AddScreenSpec("lights", false, "Orv::Screen", "Lights.xml");
        manager.ActivateScreen("lights", true);
        light = manager.GetCurrentScreen()->GetXMLObject<Orv::ObjectSliderVis>("Light");
        EXPECT_NE(light, nullptr);
        Draw();
    }
    ~LightScene() { DllGlobalObjectFactoryInstance().DropScope(&root); }

    static std::string Picture(const std::string& path) { return "<Orv::Image ImageFile=\"" + path + "\" />"; }
    static std::string Slider()
    {
        return "<Orv::ObjectSlider Orientation=\"Horizontal\" Min=\"0\" Max=\"10\" ReadOnly=\"true\">"
               "<Test::Look Name=\"Off\" Colour=\"255,0,0,255\" /><Test::Look Name=\"On\" Colour=\"0,255,0,255\" />"
               "</Orv::ObjectSlider>";
    }
    // True when the tick asked for a redraw.
    bool Tick() { return manager.OnTimer(); }
    void Draw() { manager.Draw(buffer); }
    // (30, 20) lies inside the light at (10, 10) sized 40 x 20, so it shows whichever child is
    // drawn on top there.
    std::uint32_t Pixel() const { return host.ScreenPixel(30, 20); }

    // Members are built in declaration order, so the host exists before the manager and buffer
    // that take it.
    vis_test::BarPicture picture;
    FakeClock clock;
    FakeHostWindow host{100, 50};
    Orv::ScreenManager manager{&host};
    Orv::GuiObject root{0, 0};
    GfxWindowBuffer buffer{host};
    Orv::ObjectSliderVis* light = nullptr;
};

}  // namespace

TEST(ObjectSliderVis, ThePictureLiesUnderTheSliderAndBothCoverTheLight)
{
    LightScene scene(true, true);
    ASSERT_EQ(scene.light->GetLightChildren().size(), 2u);
    EXPECT_NE(dynamic_cast<Orv::Image*>(scene.light->GetLightChildren()[0].get()), nullptr);
    ASSERT_NE(scene.light->GetSlider(), nullptr);
    EXPECT_EQ(scene.light->GetSlider(), scene.light->GetLightChildren()[1].get());
    for (const auto& child : scene.light->GetLightChildren()) {
        EXPECT_EQ(child->GetX(), 0);  // in the light's own frame
        EXPECT_EQ(child->GetY(), 0);
        EXPECT_EQ(child->GetWidth(), 40);
        EXPECT_EQ(child->GetHeight(), 20);
    }
    EXPECT_EQ(scene.Pixel(), vis_test::kPictureBlue);  // no position shown before the first tick
    // After the first tick, value 0 selects the red Off object, which covers the picture.
    scene.Tick();
    scene.Draw();
    EXPECT_EQ(scene.Pixel(), Opaque(255, 0, 0));
}

TEST(ObjectSliderVis, TheSliderFollowsTheValueOnTicksAndRedrawsOnlyWhenItMoves)
{
    LightScene scene(false, true);
    Orv::ObjectSlider* slider = scene.light->GetSlider();
    ASSERT_NE(slider, nullptr);
    scene.Tick();
    scene.Draw();
    EXPECT_FALSE(scene.Tick()) << "an unchanged value asked for a redraw";

    // Drawing alone never moves the slider: only the timer does.
    g_lightValue = 0.999f;
    scene.Draw();
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(scene.Pixel(), Opaque(255, 0, 0));
    EXPECT_TRUE(scene.Tick());
    // On the slider 0..10, 0.999 becomes 9, not 10: the scaled 9.99 is cut down rather than
    // rounded, which is also how 0.25 gives 2 below.
    EXPECT_EQ(slider->GetValue(), 9);
    scene.Draw();
    EXPECT_EQ(scene.Pixel(), Opaque(0, 255, 0));
    EXPECT_FALSE(scene.Tick());

    struct Case {
        float value;
        int position;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Values outside 0..1 are held at the ends: 5 and infinity give 10, minus infinity gives 0,
    // and NaN gives 0.
    for (const Case& c : {Case{1.0f, 10}, Case{0.25f, 2}, Case{nan, 0}, Case{5.0f, 10}, Case{-inf, 0}, Case{inf, 10}}) {
        SCOPED_TRACE(c.value);
        g_lightValue = c.value;
        scene.Tick();
        EXPECT_EQ(slider->GetValue(), c.position);
    }
}

TEST(ObjectSliderVis, WithoutASliderNothingMoves)
{
    {
        LightScene pictureOnly(true, false);
        EXPECT_EQ(pictureOnly.light->GetLightChildren().size(), 1u);
        EXPECT_EQ(pictureOnly.light->GetSlider(), nullptr);
        g_lightValue = 1.0f;
        // With no slider a tick has nothing to move, so it asks for no redraw even though the
        // value has changed.
        EXPECT_FALSE(pictureOnly.Tick());
        pictureOnly.Draw();
        EXPECT_EQ(pictureOnly.Pixel(), vis_test::kPictureBlue);
    }
    LightScene empty(false, false);
    EXPECT_TRUE(empty.light->GetLightChildren().empty());
    EXPECT_FALSE(empty.Tick());
}

// The light is polled on every tick, far more often than the tuner screen updates; the screen
// shows a note only from a window it analysed itself, so the light must leave new windows to it.
TEST(ObjectSliderVis, TheInTuneLightLeavesANewWindowPendingForTheTunerScreen)
{
    LightScene scene(false, true, true);
    AnalysisEngine& engine = AnalysisEngineInstance();
    // Called before the window is set, so the rise of one in the analysis count below can only
    // come from the window set here.
    engine.GetFrequency();
    const std::vector<float> window(2048, 0.0f);
    engine.SetSamples(window.data(), static_cast<int>(window.size()));
    for (int tick = 0; tick < 5; ++tick)
        scene.Tick();
    // Five ticks of the real light have read the engine without analysing the new window, so it
    // still waits for the tuner screen's own call.
    EXPECT_TRUE(engine.IsPending());
    const int analysed = engine.GetAnalysisCount();
    engine.GetFrequency();
    EXPECT_EQ(engine.GetAnalysisCount(), analysed + 1);
}
