/*
 * Tests the composite display base through SwatchVis, a composite of coloured swatches. The tests
 * cover which child is shown given the stored setting, how a click steps to the next child and
 * wraps, when the composite asks for a repaint, how a resize reaches the children, and the index
 * written back on destruction. Each Swatch fills its rectangle in a red equal to its number, so
 * Composite::Shown reads a pixel's red byte to tell which child painted. The SwatchVis constructor
 * appends the children, sets index 0, loads the composite and then restores the stored child, in
 * that order.
 */
#include "vis/Vis.h"

#include "framework/Signals.h"
#include "model/ProfileSettings.h"
#include "tests/vis/VisDrawing.h"
#include "vis/VisBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vis_test;

namespace {

const char* const kKey = "TestVis";

// Fills the rectangle it is given in a red of its own and remembers its resizes.
class Swatch : public VisBase {
public:
    // Built with no XML element; its red value and the shared log are all it keeps.
    Swatch(int red, std::vector<std::string>* log) : VisBase(nullptr), m_red(red), m_log(log) {}
    using VisBase::Draw;
    bool Draw(GdiplusGfxLayer& g, int x, int y, int width, int height) override
    {
        // The alpha is 255 and the red is m_red, so a pixel's red byte names the swatch that
        // painted it.
        return g.FillRect({x, y, width, height}, Color(255, m_red, 0, 0));
    }
    bool HasNewPicture() override { return false; }   // a swatch never changes
    bool Resize(int width, int height) override
    {
        m_log->push_back("child " + std::to_string(m_red) + " " + std::to_string(width) + "x" + std::to_string(height));
        return VisBase::Resize(width, height);
    }

private:
    int m_red;
    std::vector<std::string>* m_log;
};

// A composite of count swatches, red 1 .. count, built in the composites' order.
class SwatchVis : public Vis {
public:
    SwatchVis(TiXmlElement* element, int count) : Vis(element)
    {
        // m_swatches owns the children while AppendChild only passes raw pointers. m_swatches is
        // declared after log, so the swatches are destroyed before the log they write to.
        for (int i = 1; i <= count; ++i)
            m_swatches.push_back(std::make_unique<Swatch>(i, &log));
        for (auto& swatch : m_swatches)
            AppendChild(swatch.get());
        SetCurrentIndex(0);
        LoadComposite(element, kKey);
        // The tests expect a stored value outside the list to leave index 0 shown.
        RestoreCurrentChild();
    }
    // Saving happens on destruction. With no children, the test reads -1 from the setting
    // afterwards.
    ~SwatchVis() override { SaveCurrentChild(); }
    bool Resize(int width, int height) override
    {
        const bool result = Vis::Resize(width, height);
        // Logged after Vis::Resize returns, which is why the log lists every child before the
        // composite.
        log.push_back("composite " + std::to_string(GetWidth()) + "x" + std::to_string(GetHeight()));
        return result;
    }

    std::vector<std::string> log;

private:
    std::vector<std::unique_ptr<Swatch>> m_swatches;
};

struct Composite {
    Composite(int count, int stored)
    {
        // Written before construction because the SwatchVis constructor reads it.
        ProfileSettingsInstance().SetInt(kKey, stored);
        document.Parse("<TestVis />");
        vis = std::make_unique<SwatchVis>(document.RootElement(), count);
        vis->SetPosition(10, 5);
        vis->Resize(40, 20);
    }
    // The red of the swatch drawn inside the composite's rectangle; 0 when nothing was drawn.
    int Shown()
    {
        Drawing drawing(60, 40);
        vis->Paint(drawing.layer);
        // The composite spans x 10..49 and y 5..24, so (5, 2) lies above and to the left of it.
        EXPECT_EQ(drawing.At(5, 2), 0u);   // nothing outside the rectangle
        // (30, 15) is inside the rectangle; shifting by 16 and masking with 0xFF takes the red
        // byte.
        return static_cast<int>((drawing.At(30, 15) >> 16) & 0xFF);
    }
    void Click()
    {
        Orv::Signal::MouseClick click(20, 10);
        vis->Emit(click);
    }
    XmlDocument document{"composite.xml"};
    std::unique_ptr<SwatchVis> vis;
};

} // namespace

TEST(Vis, ShowsTheStoredViewAndCyclesOnClicks)
{
    Composite composite(6, 5);
    EXPECT_EQ(composite.vis->GetTypeName(), kKey);
    // Six children with 5 stored shows the last swatch, red 6. A click wraps to red 1 and the next
    // click moves to index 1, which destruction stores.
    EXPECT_EQ(composite.Shown(), 6);
    composite.Click();
    EXPECT_EQ(composite.Shown(), 1);
    composite.Click();
    EXPECT_EQ(composite.vis->GetCurrentIndex(), 1);
    composite.vis.reset();
    EXPECT_EQ(ProfileSettingsInstance().GetInt(kKey, -7), 1);
}

TEST(Vis, AsksForARepaintWhenAnotherViewIsShown)
{
    Composite composite(3, 0);
    // True before any paint. After a paint the answer is the shown swatch's own false, and a click
    // makes it true again until the next paint.
    EXPECT_TRUE(composite.vis->HasNewPicture()) << "never painted";
    composite.Shown();
    EXPECT_FALSE(composite.vis->HasNewPicture()) << "the shown view's own answer";
    composite.Click();
    EXPECT_TRUE(composite.vis->HasNewPicture());
    EXPECT_EQ(composite.Shown(), 2);
    EXPECT_FALSE(composite.vis->HasNewPicture());
}

TEST(Vis, StoredIndexOutsideTheListShowsTheFirst)
{
    // 6 is one past the last of six children.
    for (int stored : {6, 7, -1, -5}) {
        SCOPED_TRACE(stored);
        Composite composite(6, stored);
        EXPECT_EQ(composite.vis->GetCurrentIndex(), 0);
        EXPECT_EQ(composite.Shown(), 1);
    }
}

TEST(Vis, WithoutChildrenPaintsNothingAndStoresNone)
{
    Composite composite(0, 3);
    Drawing drawing(60, 40);
    // With no children, Paint returns false, a click leaves kNoChild and index 0 is refused. The
    // stored 3 becomes -1; the default of 9 shows that a value was written.
    EXPECT_FALSE(composite.vis->Paint(drawing.layer));
    EXPECT_EQ(drawing.At(30, 15), 0u);
    composite.Click();
    EXPECT_EQ(composite.vis->GetCurrentIndex(), Vis::kNoChild);
    EXPECT_FALSE(composite.vis->SetCurrentIndex(0));
    composite.vis.reset();
    EXPECT_EQ(ProfileSettingsInstance().GetInt(kKey, 9), -1);
}

TEST(Vis, ResizeReachesEveryChildBeforeTheComposite)
{
    Composite composite(3, 0);
    composite.vis->log.clear();
    composite.vis->Resize(200, 100);
    const std::vector<std::string> expected = {"child 1 200x100", "child 2 200x100", "child 3 200x100",
                                               "composite 200x100"};
    EXPECT_EQ(composite.vis->log, expected);
}

TEST(Vis, SetCurrentIndexRefusesIndicesOutsideTheList)
{
    Composite composite(3, 0);
    // 3 is one past the last of three, and -1 lies before the first.
    EXPECT_FALSE(composite.vis->SetCurrentIndex(3));
    EXPECT_FALSE(composite.vis->SetCurrentIndex(-1));
    EXPECT_TRUE(composite.vis->SetCurrentIndex(2));
    EXPECT_EQ(composite.Shown(), 3);
}

TEST(VisBase, DrawnByTheFrameworkItFillsItsOwnRectangle)
{
    std::vector<std::string> log;
    Swatch swatch(9, &log);
    // These are the flags a VisBase has without any XML element.
    EXPECT_EQ(swatch.IsNotSelectable(), 1);
    EXPECT_EQ(swatch.IsSizeFixed(), 0);
    swatch.SetPosition(10, 5);
    swatch.Resize(20, 10);
    Drawing drawing(60, 40);
    Orv::GuiObject& object = swatch;
    // Called through a GuiObject reference, the one-argument Draw paints the swatch in its own
    // rectangle, x 10..29 and y 5..14. 0xFF090000 is red 9, and the points checked sit just inside
    // and just outside the corners.
    EXPECT_TRUE(object.Draw(drawing.layer));
    EXPECT_EQ(drawing.At(10, 5), 0xFF090000u);
    EXPECT_EQ(drawing.At(29, 14), 0xFF090000u);
    EXPECT_EQ(drawing.At(30, 15), 0u);
    EXPECT_EQ(drawing.At(9, 5), 0u);
}
