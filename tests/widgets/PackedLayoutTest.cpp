/*
 * Checks PackedLayout built from elements of Packed.xml, with Block children whose natural size
 * comes from their W and H attributes. The fixture registers Block with the object factory before
 * the document fixture's SetUp, so layouts constructed with true can create Block children. Make
 * keeps each layout's raw pointer so that TearDown can hand it to the factory's DropScope. The
 * tests compare child rectangles, tab stop order, and the packing and expanding settings read from
 * each element.
 */
#include "framework/widgets/PackedLayout.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/xml/XMLLoadSave.h"
#include "tests/support/LogCapture.h"
#include "tests/widgets/DocumentFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Orv::GuiObject;
using Orv::PackedLayout;
using Orv::Rect;

// A child with a natural size ("W" by "H") that it takes when asked to fit its content.
class Block : public GuiObject {
public:
    explicit Block(TiXmlElement* element) : GuiObject(element, 0, 0)
    {
        GetAttribute(m_width, element, "W", true);
        GetAttribute(m_height, element, "H", true);
    }
    // The sizes the tests expect, such as 30 x 10 and 40 x 12 in Row, come from answering a fit
    // request with the W and H read here.
    void FitToContent() override { Resize(m_width, m_height); }

private:
    int m_width = 0;
    int m_height = 0;
};

// The layouts of Packed.xml, built as the object factory builds them.
class PackedLayoutTest : public widget_document::DocumentTest {
protected:
    PackedLayoutTest() : DocumentTest("Packed.xml") {}

    void SetUp() override
    {
        // Registration comes first so that the factory already knows Test::Block by the time any
        // document element naming it is used.
        Orv::RegisterClass<Block>("Test::Block", "", [](TiXmlElement* e) { return new Block(e); });
        DocumentTest::SetUp();
    }

    std::unique_ptr<PackedLayout> Make(const std::string& name)
    {
        // The second argument true has the layout create its child objects; a later test shows
        // that false makes construction throw.
        auto layout = std::make_unique<PackedLayout>(Element(name), true);
        made.push_back(layout.get());
        return layout;
    }

    void TearDown() override
    {
        for (GuiObject* layout : made)
            DllGlobalObjectFactoryInstance().DropScope(layout);
    }

    static Rect RectOf(GuiObject* object)
    {
        Rect rect;
        return object->GetRect(rect);
    }

    std::vector<GuiObject*> made;
};

TEST_F(PackedLayoutTest, AHorizontalLayoutPutsItsChildrenSideBySideWithTabStopsInThatOrder)
{
    auto row = Make("Row");
    const std::vector<GuiObject*>& children = row->GetChildren();
    ASSERT_EQ(children.size(), 3u);
    // Each child starts where the one before it ends, at 0 + 30 = 30 and 30 + 40 = 70, and each
    // keeps its natural height of 10, 12 or 8.
    EXPECT_EQ(RectOf(children[0]), (Rect{0, 0, 30, 10}));
    EXPECT_EQ(RectOf(children[1]), (Rect{30, 0, 40, 12}));
    EXPECT_EQ(RectOf(children[2]), (Rect{70, 0, 50, 8}));
    const auto& stops = row->GetTabStops();
    ASSERT_EQ(stops.size(), 3u);
    // In a horizontal layout the tab stops run along x: stop i has tabX i and tabY 0, in child
    // order.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stops[i].object, children[i]);
        EXPECT_EQ(stops[i].tabX, i);
        EXPECT_EQ(stops[i].tabY, 0);
    }
    // Placed again by their records: a new size of the layout does not move them.
    row->SetPosition(5, 5);
    row->Resize(300, 40);
    row->Layout();
    EXPECT_EQ(RectOf(children[2]), (Rect{70, 0, 50, 8}));
}

TEST_F(PackedLayoutTest, AVerticalLayoutStacksItsChildrenAndTheyFillItsWidth)
{
    auto column = Make("Column");
    const std::vector<GuiObject*>& children = column->GetChildren();
    ASSERT_EQ(children.size(), 2u);
    // The children are stacked: the second starts at 10, the height of the first.
    EXPECT_EQ(children[0]->GetY(), 0);
    EXPECT_EQ(children[1]->GetY(), 10);
    EXPECT_EQ(children[1]->GetHeight(), 20);
    // In a column the tab stops run along y instead.
    EXPECT_EQ(column->GetTabStops()[1].tabX, 0);
    EXPECT_EQ(column->GetTabStops()[1].tabY, 1);

    // Its parent sizes it only after it packed: the children take the width it is given.
    column->Resize(80, 100);
    column->Layout();
    EXPECT_EQ(RectOf(children[0]), (Rect{0, 0, 80, 10}));
    EXPECT_EQ(RectOf(children[1]), (Rect{0, 10, 80, 20}));
}

TEST_F(PackedLayoutTest, ExpandingBothWaysTheLayoutTakesItsLargestChildsWidthAndHeight)
{
    auto grows = Make("Grows");
    // The layout takes 30 x 15, the widest child's width and the tallest child's height; the
    // second child is 20 x 15 at x 30.
    EXPECT_EQ(grows->GetWidth(), 30);
    EXPECT_EQ(grows->GetHeight(), 15);
    EXPECT_EQ(RectOf(grows->GetChildren()[1]), (Rect{30, 0, 20, 15}));

    auto down = Make("GrowsDown");
    EXPECT_EQ(down->GetWidth(), 30);
    EXPECT_EQ(down->GetHeight(), 15);
    // Packed downwards, each child is widened to the layout's 30.
    EXPECT_EQ(RectOf(down->GetChildren()[0]), (Rect{0, 0, 30, 10}));
    EXPECT_EQ(RectOf(down->GetChildren()[1]), (Rect{0, 10, 30, 15}));
}

TEST_F(PackedLayoutTest, AnUnknownOrMissingExpandingTypeExpandsNothing)
{
    // An unrecognised expanding type falls back to ExpandNone instead of failing.
    EXPECT_EQ(Make("Sideways")->GetExpanding(), PackedLayout::ExpandNone);
    auto defaulted = Make("Defaulted");
    EXPECT_EQ(defaulted->GetExpanding(), PackedLayout::ExpandNone);
    // With neither attribute given, packing defaults to Horizontal, and GetTypeName reports
    // Orv::PackedLayout.
    EXPECT_EQ(defaulted->GetPacking(), PackedLayout::Horizontal);
    EXPECT_EQ(defaulted->GetTypeName(), "Orv::PackedLayout");
}

TEST_F(PackedLayoutTest, WithoutCreatingItsObjectsOrAPackingTypeItCannotBeBuilt)
{
    LogCapture log;
    // Row builds fine with true, so only the false flag makes this construction throw.
    EXPECT_THROW(PackedLayout(Element("Row"), false), XMLLoadSave::XMLLoadSaveException);
    // NoPacking lacks a packing type, which throws even with object creation on.
    EXPECT_THROW(PackedLayout(Element("NoPacking"), true), XMLLoadSave::XMLLoadSaveException);
}

} // namespace
