#include "app/ComboBox.h"

#include "app/ComboPopulator.h"
#include "framework/GridLayout.h"
#include "framework/LayoutObject.h"
#include "framework/Signals.h"
#include "tests/app/MenuTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Orv::GuiObject;

constexpr float kTolerance = 1e-5f;

// ComboHost.xml: the window at (100, 50) holds a 200 by 100 panel at (20, 30), and in it the combo
// box "Styles" at (10, 10), 100 wide, with rows 0.05 of the panel's height each.
class ComboBoxTest : public AppMenuTest {
protected:
    void SetUp() override
    {
        SetUpMenus(RegisterComboBox);
        hostElement = Load("ComboHost.xml");
        window = std::make_unique<Orv::Window>(hostElement);
        auto* panel = window->GetXMLObject<Orv::GridLayout>("Panel");
        ASSERT_NE(panel, nullptr);
        combo = panel->GetXMLObject<ComboBox>("Styles");
        ASSERT_NE(combo, nullptr);
    }

    void Fill(const std::vector<std::string>& names)
    {
        populator.Clear();
        for (const std::string& name : names)
            populator.AddName(name);
        combo->Populate(populator);
    }

    // The names of the combo box's rows, top to bottom, checking that they are equal full rows.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> names;
        const std::vector<GuiObject*>& children = combo->GetChildren();
        const float count = static_cast<float>(children.size() - 1);
        for (std::size_t i = 1; i < children.size(); ++i) {
            Orv::LayoutObject row;
            EXPECT_TRUE(combo->GetLayoutObject(children[i], row));
            EXPECT_NEAR(row.y.GetFraction(), (i - 1) / count, kTolerance);
            EXPECT_NEAR(row.height.GetFraction(), 1 / count, kTolerance);
            EXPECT_EQ(row.width.GetFraction(), 1);
            names.push_back(children[i]->GetName());
        }
        return names;
    }

    TiXmlElement* hostElement = nullptr;
    std::unique_ptr<Orv::Window> window;
    ComboBox* combo = nullptr;
    ComboPopulator populator;
};

TEST_F(ComboBoxTest, EachNameBecomesAnEqualRowOverTheBackground)
{
    EXPECT_EQ(combo->GetObjectXMLPath(), "Entry.xml");
    EXPECT_EQ(combo->GetEntryHeight(), 0.05f);
    EXPECT_FALSE(combo->IsVisible());

    Fill({"Guitar", "Violin", "Bass"});
    ASSERT_EQ(combo->GetChildren().size(), 4u);
    EXPECT_TRUE(dynamic_cast<Orv::Image*>(combo->GetChildren()[0]));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Guitar", "Violin", "Bass"}));
}

TEST_F(ComboBoxTest, ARefillReplacesTheRows)
{
    Fill({"Guitar", "Violin", "Bass"});
    Fill({"Standard", "Drop D"});
    EXPECT_EQ(combo->GetChildren().size(), 3u);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Standard", "Drop D"}));

    // Even when the same populator is filled again without clearing it, the box shows one set.
    populator.AddName("Open G");
    combo->Populate(populator);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Standard", "Drop D", "Open G"}));

    Fill({});
    EXPECT_EQ(combo->GetChildren().size(), 1u);
}

TEST_F(ComboBoxTest, OpeningFitsTheRowsAndPlacesTheBoxWhereItStandsInTheWindow)
{
    Fill({"Guitar", "Violin", "Bass"});
    combo->TogglePopup();
    ASSERT_TRUE(combo->IsVisible());
    // Four children of 0.05 of the panel's 100 pixels; the panel's corner (20, 30) plus the box's
    // own place (10, 10) in it, on a window at (100, 50).
    EXPECT_EQ(Native(*combo).WindowRect(), (RectI{130, 90, 100, 20}));

    combo->TogglePopup();
    EXPECT_FALSE(combo->IsVisible());
    combo->TogglePopup();
    EXPECT_EQ(Native(*combo).WindowRect(), (RectI{130, 90, 100, 20}));
}

// Writes the name of every entry chosen, as the screens' combo handlers identify the entry.
class ChoiceRecorder : public GuiObject {
public:
    ChoiceRecorder() : GuiObject(1, 0) {}
    void OnChosen(Orv::Signal::Base*, GuiObject* entry) { chosen.push_back(entry->GetName()); }
    std::vector<std::string> chosen;
};

TEST_F(ComboBoxTest, ClickingAnEntryNamesItToTheHandlerAndClosesTheBox)
{
    Fill({"Guitar", "Violin", "Bass"});
    ChoiceRecorder recorder;
    // The background answers clicks too; the screens' handlers skip it by its name.
    for (GuiObject* entry : combo->GetChildren())
        if (entry->GetName() != "Background")
            Orv::ConnectSignal<Orv::Signal::Activate>(entry, &ChoiceRecorder::OnChosen, &recorder, nullptr);
    combo->TogglePopup();
    ASSERT_TRUE(combo->IsVisible());

    // The rows are 7 pixels high: "Violin" covers y 7 to 13.
    Manager(*combo).OnLeftButtonDown(50, 10);
    Manager(*combo).OnLeftButtonUp(50, 10);
    EXPECT_EQ(recorder.chosen, (std::vector<std::string>{"Violin"}));
    EXPECT_FALSE(combo->IsVisible());
}

TEST_F(ComboBoxTest, AnEntryThatCannotBeMadeIsLeftOut)
{
    {
        std::ofstream unknown(folder.Path() + "/Entry.xml", std::ios::trunc);
        unknown << "<Test::NoSuchEntry/>";
    }
    LogCapture log;
    Fill({"Guitar"});
    EXPECT_EQ(combo->GetChildren().size(), 1u);
    EXPECT_TRUE(populator.GetEntries().empty());
}

TEST_F(ComboBoxTest, TheEntryDocumentAndTheBackgroundAreRequired)
{
    LogCapture log;
    for (const char* name : {"ComboWithoutImage.xml", "ComboWithoutEntries.xml"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ComboBox(Load(name, hostElement)), XMLLoadSave::XMLLoadSaveException);
    }
}

} // namespace
