/*
 * Tests the tuning composite: which of its views a stored profile setting selects, how clicks
 * cycle through the views and save the choice, where the dials point for a given pitch error, and
 * the two value functors that turn a measured and a target frequency into a needle value and a
 * closeness. Tuner writes or blanks the setting under kKey before it builds the composite from the
 * shared fixture document. Its measured and target fields are read through lambdas at each paint,
 * so a test may change them after Make. Destroying the composite writes its current view index
 * back to the setting.
 */
#include "vis/TuneVis.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/Signals.h"
#include "model/AppConfig.h"
#include "model/NoteStore.h"
#include "model/ProfileSettings.h"
#include "tests/vis/VisDrawing.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace vis_test;

namespace {

// The profile-settings key that the composite reads its starting view from and writes its last
// view to.
const char* const kKey = "TuneVis";

struct Tuner {
    explicit Tuner(int stored)
    {
        ProfileSettingsInstance().SetInt(kKey, stored);
    }
    // The first test relies on this empty value leading to the first view, CentsDial.
    Tuner() { ProfileSettingsInstance().SetString(kKey, ""); }   // as if never stored
    TuneVis& Make()
    {
        // The lambdas capture this, so the composite must not outlive its Tuner. They read the
        // fields at each call, so later assignments reach the next paint. Calling Make again
        // replaces any earlier composite.
        vis = std::make_unique<TuneVis>(xml.Root(), [this] { return measured; }, [this] { return target; });
        // The geometry worked out in the pointing test assumes this 200 x 125 size.
        vis->Resize(200, 125);
        return *vis;
    }
    void Click()
    {
        // The point (10, 10) lies inside the 200 x 125 rectangle, so the click reaches the
        // composite.
        Orv::Signal::MouseClick click(10, 10);
        vis->Emit(click);
    }
    TuneVisDocument xml;
    float measured = 440.0f;
    float target = 440.0f;
    std::unique_ptr<TuneVis> vis;
};

} // namespace

TEST(TuneVis, AFreshProfileShowsTheCentsDialAndClicksCycleTheViews)
{
    Tuner tuner;
    TuneVis& vis = tuner.Make();
    EXPECT_EQ(vis.GetTypeName(), "TuneVis");
    EXPECT_EQ(vis.GetCurrentIndex(), TuneVis::CentsDial);
    // Five clicks from CentsDial land on Blank and a sixth wraps back, so the cycle holds six
    // views with Blank last. Four more clicks reach index 4, HertzLineScale.
    for (int i = 0; i < 5; ++i)
        tuner.Click();
    EXPECT_EQ(vis.GetCurrentIndex(), TuneVis::Blank);
    tuner.Click();
    EXPECT_EQ(vis.GetCurrentIndex(), TuneVis::CentsDial);
    for (int i = 0; i < 4; ++i)
        tuner.Click();
    EXPECT_EQ(vis.GetCurrentIndex(), TuneVis::HertzLineScale);
    // Destroying the composite is what writes index 4 into the setting.
    tuner.vis.reset();
    EXPECT_EQ(ProfileSettingsInstance().GetInt(kKey, -7), 4);

    Tuner next;   // the next start, on the value just stored
    // The default Tuner blanks the setting, so the stored 4 must be written again before Make
    // reads it.
    ProfileSettingsInstance().SetInt(kKey, 4);
    EXPECT_EQ(next.Make().GetCurrentIndex(), TuneVis::HertzLineScale);
}

TEST(TuneVis, StoredValuesOutsideTheViewsKeepTheCentsDial)
{
    // -1 and 7 match no view, and 6 is past the last of the six views in the cycle, so each falls
    // back to CentsDial.
    for (int stored : {6, 7, -1}) {   // 6 would be the fret display, which is never shown
        SCOPED_TRACE(stored);
        Tuner tuner(stored);
        EXPECT_EQ(tuner.Make().GetCurrentIndex(), TuneVis::CentsDial);
    }
}

TEST(TuneVis, TheDialsPointAtTheTuningError)
{
    // 200 x 125: a 25-pixel label band over a dial whose pivot is (100, 115) and whose right half
    // has semi-axes 90 and 80. A value of 0.75 points at the right half's point 44, (144, 46);
    // the needle passes (122, 80).
    struct Case {
        TuneVis::View view;
        float measured;
    } cases[] = {
        {TuneVis::CentsDial, 446.4467f},   // +25 cents
        {TuneVis::HertzDial, 442.5f},      // +2.5 Hz of ±5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        Tuner tuner(c.view);
        tuner.measured = c.measured;
        TuneVis& vis = tuner.Make();
        Drawing drawing(200, 125);
        EXPECT_TRUE(vis.Paint(drawing.layer));
        // On the line from the pivot (100, 115) to (144, 46), y 80 is 35/69 of the way up, so x is
        // about 100 + 0.507 * 44 = 122. The point (100, 80) lies directly above the pivot, away
        // from the tilted needle.
        EXPECT_EQ(drawing.At(122, 80), kGreen);
        EXPECT_EQ(drawing.At(100, 80), kBackground);
    }
}

TEST(TuneVis, EachViewDrawsInTheCompositesRectangle)
{
    // The loop relies on CentsDial being the first view and ViewCount being one past the last.
    for (int view = TuneVis::CentsDial; view < TuneVis::ViewCount; ++view) {
        SCOPED_TRACE(view);
        Tuner tuner(view);
        TuneVis& vis = tuner.Make();
        vis.SetPosition(20, 10);
        vis.Resize(150, 80);
        Drawing drawing(200, 100);
        EXPECT_TRUE(vis.Paint(drawing.layer));
        EXPECT_EQ(drawing.At(10, 5), 0u);
        // The composite covers x 20..169 and y 10..89 of the drawing, so (10, 5) lies above and to
        // the left of it and (185, 50) lies to its right. (22, 88) is inside, near its bottom-left
        // corner: every view except Blank fills it with the background.
        EXPECT_EQ(drawing.At(22, 88), view == TuneVis::Blank ? 0u : kBackground);
        EXPECT_EQ(drawing.At(185, 50), 0u);
    }
}

TEST(TuneVis, DegenerateInputsDrawEveryViewWithoutFault)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Every view, at sizes that include zero, negative and one-pixel sides, must paint and return
    // true for each pairing of these targets and measurements: NaN, infinities, zero and
    // negatives. This holds with a two-note table and with an empty table.
    const float targets[] = {440.0f, 0.0f, nan, inf, -440.0f};
    const float measurements[] = {440.0f, -1.0f, nan, inf, -inf, 0.0f};
    struct Size {
        int width, height;
    } sizes[] = {{200, 125}, {0, 0}, {-5, 10}, {10, -5}, {1, 1}, {3, 200}};
    XmlDocument notes("notes.xml");
    notes.Parse("<Notes><Note Name=\"A4\" Frequency=\"440\" /><Note Name=\"B4\" Frequency=\"493.88\" /></Notes>");
    for (bool emptyTable : {false, true}) {
        // The table is built in AppConfigInstance, outside the composite, and the loop leaves the
        // empty table in place.
        AppConfigInstance().NoteTable.Build(emptyTable ? NoteStore() : NoteStore(notes.RootElement()));
        for (int view = TuneVis::CentsDial; view < TuneVis::ViewCount; ++view)
            for (const Size& size : sizes) {
                Tuner tuner(view);
                TuneVis& vis = tuner.Make();
                // The composite is first built at 200 x 125 by Make and only then given the
                // degenerate size.
                vis.Resize(size.width, size.height);
                for (float target : targets)
                    for (float measured : measurements) {
                        SCOPED_TRACE(testing::Message() << "view " << view << " " << size.width << "x" << size.height
                                                        << " target " << target << " measured " << measured);
                        tuner.target = target;
                        tuner.measured = measured;
                        // The drawing is 20 x 20, smaller than most of the sizes, so most views
                        // reach past the surface.
                        Drawing drawing(20, 20);
                        EXPECT_TRUE(vis.Paint(drawing.layer));
                    }
            }
    }
}

TEST(TuneVis, MissingChildElementsAreXmlErrorsAndStoreNothing)
{
    for (const char* child : {"Hertz", "Cents", "Meter", "SlidingMeter", "Fret"}) {
        SCOPED_TRACE(child);
        // The setting is 3 before each build. After the throw it still reads 3, so a failed build
        // writes nothing back.
        Tuner tuner(3);
        // Child returns the first element with the tag, so the fixture must contain each of the
        // five.
        tuner.xml.Root()->RemoveChild(tuner.xml.Child(child));
        EXPECT_THROW(tuner.Make(), XMLLoadSave::XMLLoadSaveException);
        EXPECT_EQ(ProfileSettingsInstance().GetInt(kKey, -7), 3);
    }
}

TEST(TuneVis, IsCreatedByItsRegisteredName)
{
    // Registration must come before the factory can map the root element's name to TuneVis. The
    // stored SlidingScale checks that the factory path also restores the stored view.
    RegisterTuneVis();
    Tuner tuner(TuneVis::SlidingScale);
    const boost::shared_ptr<Orv::GuiObject> object =
        DllGlobalObjectFactoryInstance().CreateObjectFromElement(tuner.xml.Root());
    auto* vis = dynamic_cast<TuneVis*>(object.get());
    ASSERT_NE(vis, nullptr);
    EXPECT_EQ(vis->GetCurrentIndex(), TuneVis::SlidingScale);
    // Only checks that these calls run on a composite the factory made; nothing is asserted after
    // them.
    vis->AddFretNote(Note("E2", 82.4f));
    vis->ClearFretNotes();
}

TEST(TuneValueFunctor, MeasuresMinusOneToOneAcrossFiftyCents)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float target, measured, expected;
    } cases[] = {
        {440, 440, 0.0f},
        {440, 446.4467f, 0.5f},
        {440, 433.5533f, -0.5f},
        {440, 460, 1.0f},
        {440, -1, -1.0f},         // no pitch
        {440, nan, -1.0f},        // treated as no pitch
        {0, 440, 0.0f},           // no target
        {nan, 440, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " " << c.measured);
        TuneValueFunctor<CentsPolicy> value([&] { return c.measured; }, [&] { return c.target; });
        EXPECT_NEAR(value(), c.expected, 1e-4);
    }
}

TEST(TuneSqrAbsValueFunctor, FullOnTheTargetFallingAsTheSquareToNothingAtFiftyCents)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float measured, expected;
    } cases[] = {
        {440, 1.0f},
        {446.4467f, 0.25f},   // half way to +50 cents
        {433.5533f, 0.25f},
        {460, 0.0f},          // beyond +50 cents
        {420, 0.0f},
        {-1, 0.0f},           // no pitch
        {nan, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measured);
        TuneSqrAbsValueFunctor<CentsPolicy> closeness([&] { return c.measured; }, [] { return 440.0f; });
        EXPECT_NEAR(closeness(), c.expected, 1e-4);
    }
}
