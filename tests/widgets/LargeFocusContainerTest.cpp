/*
 * Checks a container that lays out a row or a column of objects and enlarges the focused one while
 * shrinking the others step by step. It moves between layouts over animation steps driven by timer
 * signals. Each object sits in an aspect-keeping wrapper, and each layout is read back as grid
 * fractions from the record the container keeps for that wrapper. The fixture builds a container
 * from a one-element XML document and fills it with fresh objects. It drives time with a fake
 * clock and delivers one timer signal per tick. The animation tests use a single object and call
 * AnimateTo directly, the wrapper tests check the fitted rectangle alone, and the last tests load
 * from XML.
 */
#include "framework/widgets/LargeFocusContainer.h"

#include "framework/GridLayout.h"
#include "framework/Signals.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "framework/xml/DocMap.h"
#include "platform/Clock.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Orv::AspectPreservingContainer;
using Orv::GuiObject;
using Orv::LargeFocusContainer;
using Orv::LayoutObject;

// Shares are float sums of thirds, fifths and ninths, so exact comparisons would fail on rounding.
constexpr float kTolerance = 1e-5f;

// Position and length along the main axis, both as fractions of the container's length.
struct Placement {
    float offset;  // along the main axis
    float size;
};

class LargeFocusContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Unsets QUORIL_EDIT_XML so no test depends on the environment it runs in.
        unsetenv("QUORIL_EDIT_XML");
        DllDocMapInstance().SetLibraryRoot(TUNER_DATA_DIR "/lib/ORV/XML");
        // Registers the framework types so that XML element names such as Orv::LargeFocusContainer
        // can be resolved when documents are loaded.
        RegisterFrameworkClasses();
    }

    // The document is a fixture member that is cleared and reparsed on each call, so a test that
    // makes several containers reuses it. The container is only resized after it has been built.
    std::unique_ptr<LargeFocusContainer> Make(const std::string& attributes, int width, int height)
    {
        document.Clear();
        document.Parse(("<Orv::LargeFocusContainer " + attributes + "/>").c_str());
        EXPECT_FALSE(document.Error());
        auto container = std::make_unique<LargeFocusContainer>(document.RootElement());
        container->Resize(width, height);
        return container;
    }

    // std::to_string on a float writes six decimals, so a ratio of 1 becomes "1.000000". All five
    // attributes are always written, so the required-attribute test can remove each of them in
    // turn.
    static std::string Attributes(int period, int steps, float ratio, bool vertical)
    {
        return "AnimationPeriod=\"" + std::to_string(period) + "\" AnimationSteps=\"" + std::to_string(steps) +
               "\" AspectRatio=\"" + std::to_string(ratio) + "\" Orientation=\"" +
               (vertical ? "Vertical" : "Horizontal") + "\" ObjectXML=\"XML/Entry.xml\"";
    }

    // Returns the shared pointers, which keep the objects alive and let the tests reach each
    // wrapper through GetParent.
    static std::vector<boost::shared_ptr<GuiObject>> Fill(LargeFocusContainer& container, int count)
    {
        std::vector<boost::shared_ptr<GuiObject>> objects;
        for (int i = 0; i < count; ++i) {
            objects.push_back(boost::make_shared<GuiObject>(1, 0));
            objects.back()->SetName("Entry" + std::to_string(i));
            // Each object is added with its index and the total count. Adding a second set this
            // way drops the first one, as ANewSetReplacesTheOldOne expects.
            container.AddObject(objects.back(), i, count);
        }
        return objects;
    }

    void Tick(LargeFocusContainer& container, std::int64_t ms)
    {
        // The clock is advanced before the signal is sent, so the container sees the new time.
        clock.Advance(ms);
        Deliver(container);
    }

    void Deliver(LargeFocusContainer& container)
    {
        // The timer signal is stamped with the clock's current time. Delivering without advancing
        // lets two containers see the same moment.
        Orv::Signal::Timer timer(clock.Now());
        container.Emit(timer);
    }

    static LayoutObject Record(LargeFocusContainer& container, GuiObject* object)
    {
        LayoutObject record;
        // Records are looked up by wrapper, so the object's parent is passed. A missing record
        // fails the test and returns a default-built LayoutObject.
        EXPECT_TRUE(container.GetLayoutObject(object->GetParent(), record));
        return record;
    }

    static Placement MainAxis(LargeFocusContainer& container, GuiObject* object)
    {
        const LayoutObject record = Record(container, object);
        // Picks y and height for a vertical container and x and width otherwise, so the layout
        // checks run unchanged in both orientations.
        if (container.IsVertical())
            return {record.y.GetFraction(), record.height.GetFraction()};
        return {record.x.GetFraction(), record.width.GetFraction()};
    }

    FakeClock clock{1000};
    TiXmlDocument document;
};

// ---- layouts -------------------------------------------------------------------------------------

TEST_F(LargeFocusContainerTest, AFullSetIsPlacedEvenlyAtOnce)
{
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical);
        // The main axis is four times the cross axis, so with ratio 1 each of the four slots is
        // 100 x 100 and starts at 100 * i pixels.
        auto container = Make(Attributes(30, 4, 1, vertical), vertical ? 100 : 400, vertical ? 400 : 100);
        const auto objects = Fill(*container, 4);
        // No tick is delivered before these checks, so a full set of equal shares is placed
        // directly rather than animated.
        ASSERT_EQ(container->GetChildren().size(), 4u);
        for (int i = 0; i < 4; ++i) {
            const Placement placement = MainAxis(*container, objects[i].get());
            EXPECT_NEAR(placement.offset, i / 4.0f, kTolerance);
            EXPECT_NEAR(placement.size, 0.25f, kTolerance);
            GuiObject* wrapper = objects[i]->GetParent();
            EXPECT_EQ(vertical ? wrapper->GetY() : wrapper->GetX(), 100 * i);
            EXPECT_EQ(wrapper->GetWidth(), 100);
            EXPECT_EQ(wrapper->GetHeight(), 100);
        }
        EXPECT_EQ(container->GetWrappedObjects(),
                  (std::vector<GuiObject*>{objects[0].get(), objects[1].get(), objects[2].get(), objects[3].get()}));
    }
}

TEST_F(LargeFocusContainerTest, FocusLayoutsKeepTheirShares)
{
    struct Case {
        const char* name;
        int count;
        int focus;
        int width;
        int height;
        float ratio;
        bool vertical;
        // start is where the row begins. The row is centred, so start is half of what the shares
        // leave free: in the first case, (1 - 29/45) / 2 = 8/45.
        float start;
        std::vector<float> shares;
    };
    // f0 is the cross-axis length times the ratio over the main-axis length: 100 * 1 / 500 = 1/5
    // for a 500 x 100 row, and 200 / 1000 in the ratio-two case. Neighbours get 2/3 of f0 in the
    // uncapped cases.
    const Case cases[] = {
        // f0 = 1/5: neighbours 2/15, the rest capped at 4/45; 29/45 in all, centred.
        {"middle of five", 5, 2, 500, 100, 1, false, 8 / 45.0f,
         {4 / 45.0f, 2 / 15.0f, 1 / 5.0f, 2 / 15.0f, 4 / 45.0f}},
        // One neighbour at the row's end: 27/45 in all, centred from 9/45.
        {"first of five", 5, 0, 500, 100, 1, false, 9 / 45.0f,
         {1 / 5.0f, 2 / 15.0f, 4 / 45.0f, 4 / 45.0f, 4 / 45.0f}},
        {"middle of five, vertical", 5, 2, 100, 500, 1, true, 8 / 45.0f,
         {4 / 45.0f, 2 / 15.0f, 1 / 5.0f, 2 / 15.0f, 4 / 45.0f}},
        {"last of five", 5, 4, 500, 100, 1, false, 9 / 45.0f,
         {4 / 45.0f, 4 / 45.0f, 4 / 45.0f, 2 / 15.0f, 1 / 5.0f}},
        {"single object", 1, 0, 500, 100, 1, false, 0.4f, {0.2f}},
        // f0 = 0.4 is cut to 2/7: neighbour 4/21, the rest 8/63; 38/63 in all.
        {"fitted share 0.4", 3, 0, 250, 100, 1, false, 25 / 126.0f, {2 / 7.0f, 4 / 21.0f, 8 / 63.0f}},
        // f0 = 0.6 is cut to 1/2; the neighbours are not enlarged: 2/9 each, 17/18 in all.
        {"fitted share 0.6", 3, 1, 500, 300, 1, false, 1 / 36.0f, {2 / 9.0f, 1 / 2.0f, 2 / 9.0f}},
        // Twelve objects: the small share 8/135 stays below its cap and the row fills the container.
        {"twelve objects", 12, 5, 500, 100, 1, false, 0,
         {8 / 135.0f, 8 / 135.0f, 8 / 135.0f, 8 / 135.0f, 2 / 15.0f, 1 / 5.0f, 2 / 15.0f, 8 / 135.0f, 8 / 135.0f,
          8 / 135.0f, 8 / 135.0f, 8 / 135.0f}},
        // Aspect ratio 2 in 1000 x 100: f0 = 1/5 as in the first case.
        {"ratio two", 5, 2, 1000, 100, 2, false, 8 / 45.0f,
         {4 / 45.0f, 2 / 15.0f, 1 / 5.0f, 2 / 15.0f, 4 / 45.0f}},
    };
    // Four steps of 30 per move, so four ticks of 30 finish the move before any share is read.
    constexpr int kSteps = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto container = Make(Attributes(30, kSteps, c.ratio, c.vertical), c.width, c.height);
        const auto objects = Fill(*container, c.count);
        container->SetFocusObject(objects[c.focus].get());
        for (int step = 0; step < kSteps; ++step)
            Tick(*container, 30);
        // Offsets are added up from the shares, so each slot must start where the one before it
        // ends.
        float offset = c.start;
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            const Placement placement = MainAxis(*container, objects[i].get());
            EXPECT_NEAR(placement.offset, offset, kTolerance);
            EXPECT_NEAR(placement.size, c.shares[i], kTolerance);
            offset += c.shares[i];

            // The wrapped object keeps the ratio inside its slot, centred.
            GuiObject* wrapper = objects[i]->GetParent();
            GuiObject* object = objects[i].get();
            // Pixel sizes are integers, so the ratio is checked to within 0.1. For centring, 2x +
            // w may differ from the wrapper's width by one pixel of rounding between the two
            // margins.
            const float shown = static_cast<float>(object->GetWidth()) / static_cast<float>(object->GetHeight());
            EXPECT_NEAR(shown, c.ratio, 0.1f);
            EXPECT_LE(std::abs(2 * object->GetX() + object->GetWidth() - wrapper->GetWidth()), 1);
            EXPECT_LE(std::abs(2 * object->GetY() + object->GetHeight() - wrapper->GetHeight()), 1);
        }
    }
}

TEST_F(LargeFocusContainerTest, LayoutEvenlyAnimatesBackToEqualShares)
{
    auto container = Make(Attributes(30, 4, 1, false), 500, 100);
    const auto objects = Fill(*container, 4);
    container->SetFocusObject(objects[1].get());
    for (int step = 0; step < 4; ++step)
        Tick(*container, 30);
    // The focused object has reached f0 = 100 / 500 before the container is asked to lay out
    // evenly again.
    ASSERT_NEAR(MainAxis(*container, objects[1].get()).size, 0.2f, kTolerance);

    // LayoutEvenly starts a move rather than jumping, so four more ticks are needed before the
    // shares are back at 0.25.
    container->LayoutEvenly();
    for (int step = 0; step < 4; ++step)
        Tick(*container, 30);
    for (int i = 0; i < 4; ++i) {
        const Placement placement = MainAxis(*container, objects[i].get());
        EXPECT_NEAR(placement.offset, i / 4.0f, kTolerance);
        EXPECT_NEAR(placement.size, 0.25f, kTolerance);
    }
}

TEST_F(LargeFocusContainerTest, FocusIsFoundByWrapperOrByWrappedObject)
{
    // One step per move, so a single period moves both containers all the way.
    auto byObject = Make(Attributes(30, 1, 1, false), 500, 100);
    auto byWrapper = Make(Attributes(30, 1, 1, false), 500, 100);
    const auto objects = Fill(*byObject, 5);
    const auto wrapped = Fill(*byWrapper, 5);
    byObject->SetFocusObject(objects[3].get());
    byWrapper->SetFocusObject(wrapped[3]->GetParent());
    // The clock is advanced once and the same moment is delivered to both containers, so neither
    // is a tick ahead of the other.
    clock.Advance(30);
    Deliver(*byObject);
    Deliver(*byWrapper);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Placement expected = MainAxis(*byObject, objects[i].get());
        const Placement actual = MainAxis(*byWrapper, wrapped[i].get());
        EXPECT_NEAR(actual.offset, expected.offset, kTolerance);
        EXPECT_NEAR(actual.size, expected.size, kTolerance);
    }
    // Focusing the wrapper gives its object the full share f0 = 1/5, just as focusing the object
    // does.
    EXPECT_NEAR(MainAxis(*byWrapper, wrapped[3].get()).size, 0.2f, kTolerance);

    // Neither an object of another container nor the container itself moves anything.
    auto untouched = Make(Attributes(30, 1, 1, false), 500, 100);
    const auto evenly = Fill(*untouched, 5);
    // The first call names an object held by another container, the second the container itself,
    // and the third null.
    untouched->SetFocusObject(objects[3].get());
    untouched->SetFocusObject(untouched.get());
    untouched->SetFocusObject(nullptr);
    Tick(*untouched, 30);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(MainAxis(*untouched, evenly[i].get()).size, 0.2f, kTolerance);
    // The layout stays even at 0.2 per object, so the fourth object keeps its offset of 3 * 0.2.
    EXPECT_NEAR(MainAxis(*untouched, evenly[3].get()).offset, 0.6f, kTolerance);
}

TEST_F(LargeFocusContainerTest, SelectingAnObjectFocusesItUnlessSwitchedOff)
{
    auto container = Make(Attributes(30, 1, 1, false), 500, 100);
    const auto objects = Fill(*container, 5);

    // With focus on selection switched off, selecting an object leaves the even layout at 0.2 per
    // object.
    container->SetFocusOnSelection(false);
    objects[1]->SetSelected(true);
    Tick(*container, 30);
    EXPECT_NEAR(MainAxis(*container, objects[0].get()).size, 0.2f, kTolerance);
    // The selection is cleared before the switch is turned on, so the next call selects the object
    // afresh.
    objects[1]->SetSelected(false);

    // Focus on the second of five: the first is its neighbour, 2/15 from 8/45.
    container->SetFocusOnSelection(true);
    objects[1]->SetSelected(true);
    Tick(*container, 30);
    EXPECT_NEAR(MainAxis(*container, objects[0].get()).offset, 8 / 45.0f, kTolerance);
    EXPECT_NEAR(MainAxis(*container, objects[0].get()).size, 2 / 15.0f, kTolerance);
    EXPECT_NEAR(MainAxis(*container, objects[1].get()).size, 0.2f, kTolerance);
}

TEST_F(LargeFocusContainerTest, ANewSetReplacesTheOldOne)
{
    auto container = Make(Attributes(30, 4, 1, false), 500, 100);
    const auto first = Fill(*container, 5);
    // Only one of four steps toward this focus is played before the set is replaced.
    container->SetFocusObject(first[0].get());
    Tick(*container, 30);

    // Installed without RemoveAllObjects: the old wrappers and their queued frames go.
    const auto second = Fill(*container, 2);
    EXPECT_EQ(container->GetChildren().size(), 2u);
    EXPECT_EQ(container->GetWrappedObjects(), (std::vector<GuiObject*>{second[0].get(), second[1].get()}));
    for (int step = 0; step < 4; ++step)
        Tick(*container, 30);
    // Two objects laid out evenly: the second starts halfway, and no frame left over from the old
    // focus moves it.
    EXPECT_NEAR(MainAxis(*container, second[1].get()).offset, 0.5f, kTolerance);

    // After this, focusing an object the container no longer holds, laying out and ticking an
    // empty container must all run without failing. Nothing else is checked.
    container->RemoveAllObjects();
    EXPECT_TRUE(container->GetChildren().empty());
    EXPECT_TRUE(container->GetWrappedObjects().empty());
    container->SetFocusObject(second[0].get());
    container->LayoutEvenly();
    Tick(*container, 30);
}

// ---- animation -----------------------------------------------------------------------------------

class FocusAnimationTest : public LargeFocusContainerTest {
protected:
    // Builds one object in an 800 x 100 row; its wrapper starts at x 0 with the full width, as the
    // first checks show.
    void Build(int period, int steps)
    {
        container = Make(Attributes(period, steps, 1, false), 800, 100);
        objects = Fill(*container, 1);
        // The cast relies on Fill's objects being wrapped in an AspectPreservingContainer.
        wrapper = static_cast<AspectPreservingContainer*>(objects[0]->GetParent());
    }

    // x fraction x, half the width.
    LayoutObject Target(float x) const
    {
        // Only x, width and height are set; y is left as the LayoutObject is default-built.
        LayoutObject target;
        target.object = wrapper;
        target.x = Orv::GridVal(0, x);
        target.width = Orv::GridVal(0, 0.5f);
        target.height = Orv::GridVal(0, 1);
        return target;
    }

    float X() { return Record(*container, objects[0].get()).x.GetFraction(); }

    std::unique_ptr<LargeFocusContainer> container;
    std::vector<boost::shared_ptr<GuiObject>> objects;
    AspectPreservingContainer* wrapper = nullptr;
};

TEST_F(FocusAnimationTest, AMoveIsPlayedOneStepPerPeriod)
{
    Build(30, 4);
    container->AnimateTo(wrapper, Target(0.5f));
    // 29 is short of one period, so nothing moves; the next tick of 1 completes the period and
    // plays the first step.
    Tick(*container, 29);
    EXPECT_EQ(X(), 0);
    EXPECT_EQ(wrapper->GetX(), 0);

    // 0.125 of 800 is 100 pixels; the width goes from 1 to 0.5 in eighths.
    const int pixels[] = {100, 200, 300, 400};
    const int widths[] = {700, 600, 500, 400};
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        Tick(*container, step == 0 ? 1 : 30);
        EXPECT_NEAR(X(), 0.125f * (step + 1), kTolerance);
        EXPECT_EQ(wrapper->GetX(), pixels[step]);
        EXPECT_EQ(wrapper->GetWidth(), widths[step]);
        // The wrapped object is re-fitted on every step: square, centred.
        EXPECT_EQ(objects[0]->GetWidth(), 100);
        EXPECT_EQ(objects[0]->GetX(), (widths[step] - 100) / 2);
    }
    // A tick after the last step leaves x exactly at the target.
    Tick(*container, 30);
    EXPECT_EQ(X(), 0.5f);
}

TEST_F(FocusAnimationTest, ASecondMoveStartsWhereTheFirstHasGot)
{
    Build(30, 4);
    container->AnimateTo(wrapper, Target(0.5f));
    Tick(*container, 30);
    Tick(*container, 30);
    ASSERT_NEAR(X(), 0.25f, kTolerance);

    // The new move starts from 0.25 and covers what is left in four steps of 0.0625, rather than
    // starting again from 0.5 or from 0.
    container->AnimateTo(wrapper, Target(0));
    for (const float expected : {0.1875f, 0.125f, 0.0625f, 0.0f}) {
        Tick(*container, 30);
        EXPECT_NEAR(X(), expected, kTolerance);
    }
    Tick(*container, 30);
    EXPECT_EQ(X(), 0);
}

TEST_F(FocusAnimationTest, AMoveToWhereTheWrapperStandsLeavesTheQueuedOneInPlace)
{
    Build(30, 4);
    const LayoutObject here = Record(*container, objects[0].get());
    container->AnimateTo(wrapper, Target(0.5f));
    // here is the wrapper's current record, so this asks for no move, and the move to 0.5 that is
    // already queued goes on.
    container->AnimateTo(wrapper, here);
    for (const float expected : {0.125f, 0.25f}) {
        Tick(*container, 30);
        EXPECT_NEAR(X(), expected, kTolerance);
    }
    // Where it has got by now: the rest of the move is still queued.
    container->AnimateTo(wrapper, Record(*container, objects[0].get()));
    // The two steps still queued bring x to 0.5, which is 400 of 800 pixels, with width 400.
    Tick(*container, 30);
    Tick(*container, 30);
    EXPECT_EQ(X(), 0.5f);
    EXPECT_EQ(wrapper->GetX(), 400);
    EXPECT_EQ(wrapper->GetWidth(), 400);
}

TEST_F(FocusAnimationTest, AskingAgainForTheMoveUnderWayLetsItArrive)
{
    Build(30, 4);
    // Asked again every second step, as an update asks more often than a move takes.
    for (int step = 0; step < 4; ++step) {
        if (step % 2 == 0)
            container->AnimateTo(wrapper, Target(0.5f));
        Tick(*container, 30);
    }
    // Asking again for the same target does not restart the move, so after four ticks the move has
    // arrived.
    EXPECT_EQ(X(), 0.5f);
    EXPECT_EQ(wrapper->GetX(), 400);
}

TEST_F(FocusAnimationTest, PeriodsOfASecondOrMoreAreReached)
{
    Build(1000, 2);
    container->AnimateTo(wrapper, Target(0.5f));
    // With two steps, each one covers half of the 0.5 move, so the first step gives 0.25.
    Tick(*container, 999);
    EXPECT_EQ(X(), 0);
    Tick(*container, 1);
    EXPECT_NEAR(X(), 0.25f, kTolerance);
    // A long stall is still one step.
    Tick(*container, 2500);
    EXPECT_NEAR(X(), 0.5f, kTolerance);
}

TEST_F(FocusAnimationTest, NoStepsQueueNothingAndTheWrapperStays)
{
    for (const int steps : {0, -2}) {
        SCOPED_TRACE(steps);
        // Zero or negative steps: after three periods the wrapper still has x 0 and the full 800
        // width.
        Build(30, steps);
        container->AnimateTo(wrapper, Target(0.5f));
        for (int tick = 0; tick < 3; ++tick)
            Tick(*container, 30);
        EXPECT_EQ(X(), 0);
        EXPECT_EQ(wrapper->GetX(), 0);
        EXPECT_EQ(wrapper->GetWidth(), 800);
    }
}

// ---- the wrapper and zero sizes ------------------------------------------------------------------

TEST(AspectPreservingContainer, FitsTheLargestCentredRectangle)
{
    struct Case {
        float ratio;
        int width;
        int height;
        float x, y, w, h;
    };
    // Ratio 2 in 100 x 100 is limited by the width, giving a fit of 100 x 50, that is height 0.5
    // and y 0.25. In 300 x 100 the height limits it: 200 x 100, that is width 2/3 and x 1/6.
    const Case cases[] = {
        {2, 100, 100, 0, 0.25f, 1, 0.5f},
        {2, 300, 100, 1 / 6.0f, 0, 2 / 3.0f, 1},
        {2, 200, 100, 0, 0, 1, 1},
        {0.5f, 100, 100, 0.25f, 0, 0.5f, 1},
        // Nothing to fit in, or no ratio to keep: the whole area, never NaN.
        {2, 0, 100, 0, 0, 1, 1},
        {2, 100, 0, 0, 0, 1, 1},
        {2, 0, 0, 0, 0, 1, 1},
        {2, -5, 100, 0, 0, 1, 1},
        {0, 100, 100, 0, 0, 1, 1},
        {-1, 100, 100, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ratio << " " << c.width << "x" << c.height);
        AspectPreservingContainer wrapper(boost::make_shared<GuiObject>(0, 0), c.ratio);
        const LayoutObject fit = wrapper.FitRect(c.width, c.height);
        EXPECT_NEAR(fit.x.GetFraction(), c.x, kTolerance);
        EXPECT_NEAR(fit.y.GetFraction(), c.y, kTolerance);
        EXPECT_NEAR(fit.width.GetFraction(), c.w, kTolerance);
        EXPECT_NEAR(fit.height.GetFraction(), c.h, kTolerance);
        // The fit is given in fractions only; its pixel parts add up to zero.
        EXPECT_EQ(fit.x.GetPixels() + fit.y.GetPixels() + fit.width.GetPixels() + fit.height.GetPixels(), 0);
    }
}

TEST(AspectPreservingContainer, ResizePlacesTheObjectInPixels)
{
    const auto object = boost::make_shared<GuiObject>(0, 0);
    AspectPreservingContainer wrapper(object, 2);
    // Resize applies the fit in pixels. 100 x 100 puts a 100 x 50 object at y 25, and 300 x 100
    // puts a 200 x 100 object at x 50.
    EXPECT_TRUE(wrapper.Resize(100, 100));
    EXPECT_EQ(object->GetX(), 0);
    EXPECT_EQ(object->GetY(), 25);
    EXPECT_EQ(object->GetWidth(), 100);
    EXPECT_EQ(object->GetHeight(), 50);
    EXPECT_TRUE(wrapper.Resize(300, 100));
    EXPECT_EQ(object->GetX(), 50);
    EXPECT_EQ(object->GetY(), 0);
    EXPECT_EQ(object->GetWidth(), 200);
    EXPECT_EQ(object->GetHeight(), 100);
    EXPECT_EQ(wrapper.GetWrapped(), object.get());
}

TEST_F(LargeFocusContainerTest, AnEmptyContainerLaysOutWithoutNaN)
{
    // Zero-sized containers with a focus and two ticks must still give finite fractions and pixel
    // widths that are not negative.
    for (const auto& size : {std::pair<int, int>{0, 0}, {0, 100}, {500, 0}}) {
        SCOPED_TRACE(testing::Message() << size.first << "x" << size.second);
        auto container = Make(Attributes(30, 2, 1, false), size.first, size.second);
        const auto objects = Fill(*container, 3);
        container->SetFocusObject(objects[1].get());
        Tick(*container, 30);
        Tick(*container, 30);
        for (const auto& object : objects) {
            const LayoutObject record = Record(*container, object.get());
            for (const Orv::GridVal* value : {&record.x, &record.y, &record.width, &record.height})
                EXPECT_TRUE(std::isfinite(value->GetFraction()));
            EXPECT_GE(object->GetParent()->GetWidth(), 0);
            EXPECT_GE(object->GetWidth(), 0);
        }
    }
}

// ---- XML -----------------------------------------------------------------------------------------

TEST_F(LargeFocusContainerTest, IsBuiltFromItsDefaultDocument)
{
    // Only Orientation is written here. The other required attributes must come from the default
    // document, and its object path is empty.
    document.Parse("<Orv::GridLayout><CreateObject Name=\"Notes\" XPos=\"0\" YPos=\"0\" Width=\"1\" Height=\"1\">"
                   "<Orv::LargeFocusContainer BaseXML=\"default\" Orientation=\"Vertical\"/>"
                   "</CreateObject></Orv::GridLayout>");
    ASSERT_FALSE(document.Error());
    Orv::GridLayout screen(document.RootElement(), true);
    auto* container = screen.GetXMLObject<LargeFocusContainer>("Notes");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetTypeName(), "Orv::LargeFocusContainer");
    EXPECT_TRUE(container->IsVertical());
    EXPECT_EQ(container->GetObjectXMLPath(), "");
}

TEST_F(LargeFocusContainerTest, EveryAttributeIsRequired)
{
    LogCapture log;
    for (const char* missing : {"AnimationPeriod", "AnimationSteps", "AspectRatio", "Orientation", "ObjectXML"}) {
        SCOPED_TRACE(missing);
        std::string attributes = Attributes(30, 4, 1, false);
        const std::size_t start = attributes.find(missing);
        // Erases from the attribute's name through its closing quote, found as the second quote
        // after the name. The space in front of it stays.
        attributes.erase(start, attributes.find('"', attributes.find('"', start) + 1) + 1 - start);
        EXPECT_THROW(Make(attributes, 10, 10), XMLLoadSave::XMLLoadSaveException);
    }
}

} // namespace
