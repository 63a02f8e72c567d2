/*
 * Exercises the three AppMenuButton classes as loaded from a test document. It covers the label
 * text in the pressed, normal and selected looks, and selection spreading to the inner button and
 * label when the pointer passes over. It also covers how a focus button sizes its label font
 * against the window height and its own width, and restarting the animations through a signal
 * named in XML. SetUp registers the three classes with the menu fixture before loading the
 * document, so each test starts from a freshly built window.
 */
#include "app/AppMenuButton.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/Signals.h"
#include "framework/widgets/ImageButton.h"
#include "framework/widgets/Text.h"
#include "tests/app/MenuTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Orv::GuiObject;

// MenuButtons.xml: in a window 600 pixels high, a MenuButton "OK", a ComboMenuButton "STYLE" and
// a FocusMenuButton "A4", each with a "Button" and a three-label "ButtonText".
class AppMenuButtonTest : public AppMenuTest {
protected:
    void SetUp() override
    {
        // Registration comes before Load so that the document's elements are made as these three
        // classes.
        SetUpMenus([] {
            RegisterComboMenuButton();
            RegisterFocusMenuButton();
            RegisterMenuButton();
        });
        window = std::make_unique<Orv::Window>(Load("MenuButtons.xml"));
    }

    template <class T>
    T* Button(const std::string& name)
    {
        T* button = window->GetXMLObject<T>(name);
        EXPECT_NE(button, nullptr) << name;
        return button;
    }

    static std::vector<std::string> LabelTexts(AppMenuButton& button)
    {
        // Reads the Text shown in each of the ButtonText image button's three looks, in pressed,
        // normal, selected order; the dynamic_cast to a reference throws if a look is not a Text.
        auto* label = button.GetXMLObject<Orv::ImageButton>("ButtonText");
        std::vector<std::string> texts;
        for (GuiObject* look : {label->GetPressedObject(), label->GetNormalObject(), label->GetSelectedObject()})
            texts.push_back(dynamic_cast<Orv::Text&>(*look).GetText());
        return texts;
    }

    std::unique_ptr<Orv::Window> window;
};

TEST_F(AppMenuButtonTest, EachClassShowsItsOwnNameInAllThreeLooksAndTakesANewLabel)
{
    // Buttons of all three classes are handled through their common AppMenuButton base.
    AppMenuButton* buttons[] = {Button<MenuButton>("OK"), Button<ComboMenuButton>("STYLE"),
                                Button<FocusMenuButton>("A4")};
    for (AppMenuButton* button : buttons) {
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(button->GetName());
        const std::string name = button->GetName();
        // Before any change, each label shows the button's own XML name in every look.
        EXPECT_EQ(LabelTexts(*button), (std::vector<std::string>{name, name, name}));
        EXPECT_FALSE(button->IsNotSelectable());
        button->SetButtonText("Drop D");
        EXPECT_EQ(button->GetButtonText(), "Drop D");
        EXPECT_EQ(LabelTexts(*button), (std::vector<std::string>{"Drop D", "Drop D", "Drop D"}));
    }
}

TEST_F(AppMenuButtonTest, TheButtonAndItsLabelAreSelectedWithIt)
{
    MenuButton* ok = Button<MenuButton>("OK");
    auto* part = ok->GetXMLObject<GuiObject>("Button");
    auto* label = ok->GetXMLObject<GuiObject>("ButtonText");
    window->SetVisible(true);
    // (50, 20) falls on the OK button, which selects it; moving to (300, 500), elsewhere in the
    // 600-pixel window, clears the selection from the button, its part and its label alike.
    Manager(*window).OnMouseMove(50, 20, true);
    EXPECT_TRUE(ok->IsSelected());
    EXPECT_TRUE(part->IsSelected());
    EXPECT_TRUE(label->IsSelected());

    Manager(*window).OnMouseMove(300, 500, true);
    EXPECT_FALSE(ok->IsSelected());
    EXPECT_FALSE(part->IsSelected());
    EXPECT_FALSE(label->IsSelected());
}

TEST_F(AppMenuButtonTest, AFocusButtonsLabelsFollowItsHeightInTheWindowAndKeepClearOfItsSides)
{
    struct Case {
        const char* text;
        int width;
        int height;
        bool heightBound;  // 44 points per window height of the button's height: 4.4 for 60 of 600
    };
    const Case cases[] = {
        {"A4", 100, 60, true},
        {"MODERATO", 60, 24, false},  // a tempo's button when it is small
        {"MODERATO", 146, 56, false},  // and when it has the focus
    };
    // For the A4 case the font must equal 44 × 60 / 600 = 4.4; for MODERATO at height 24 it must
    // stay below 1.76.
    constexpr int kWindowHeight = 600;
    FocusMenuButton* a4 = Button<FocusMenuButton>("A4");
    auto* label = a4->GetXMLObject<Orv::ImageButton>("ButtonText");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        a4->SetButtonText(c.text);
        EXPECT_TRUE(a4->Resize(c.width, c.height));
        EXPECT_EQ(a4->GetHeight(), c.height);
        for (GuiObject* look : {label->GetPressedObject(), label->GetNormalObject(), label->GetSelectedObject()}) {
            const GdiplusGfxLayer::Font& font = *dynamic_cast<Orv::Text&>(*look).GetFont();
            const float size = font.GetSize();
            if (c.heightBound) {
                EXPECT_FLOAT_EQ(size, 44.0f * c.height / kWindowHeight);
                continue;
            }
            EXPECT_LT(size, 44.0f * c.height / kWindowHeight);
            // The font size is in hundredths of the window height, so it is scaled by 0.01 × 600
            // to pixels before measuring: a size of 1.5 becomes 9 pixels.
            const GdiplusGfxLayer::Font drawn(font.GetFamily(), size * 0.01f * kWindowHeight, font.GetStyle(),
                                              GdiplusGfxLayer::Font::Pixels, nullptr);
            // The text must fit within 80% of the button's width plus one pixel of slack: 49
            // pixels for width 60, 117.8 for width 146.
            EXPECT_LE(drawn.MeasureString(c.text).width, 0.8 * c.width + 1) << "the label reaches the sides";
        }
    }

    // Without a window to measure against, the resize is refused.
    FocusMenuButton alone(Load("FocusAlone.xml"));
    EXPECT_FALSE(alone.Resize(100, 30));
    EXPECT_EQ(alone.GetHeight(), 0);
}

TEST_F(AppMenuButtonTest, TheStartAnimationSignalRestartsTheButtonsAnimations)
{
    MenuButton* ok = Button<MenuButton>("OK");
    auto* part = ok->GetXMLObject<GuiObject>("Button");
    // Alpha starts at 0.5 and reaches 1 once the fake clock moves 600 ms and the animations are
    // stepped.
    EXPECT_EQ(part->GetAlpha(), 0.5f);
    clock.Advance(600);
    ok->StepAnimations(false);
    EXPECT_EQ(part->GetAlpha(), 1.0f);

    // Named by XML as the registered signal.
    const auto signal = DllGlobalObjectFactoryInstance().CreateSignal("MenuButton::SignalStartAnimation");
    ASSERT_NE(signal, nullptr);
    // The factory hands back a base pointer; the button must still recognise it as its own class's
    // signal, and resetting the animation brings alpha back to 0.5.
    ok->Emit(static_cast<Orv::Signal::Base&>(*signal));
    EXPECT_EQ(part->GetAlpha(), 0.5f);

    // Another class's signal leaves it alone.
    ComboMenuButton::SignalStartAnimation other;
    clock.Advance(600);
    ok->StepAnimations(false);
    // ComboMenuButton's signal is a different type, so the alpha reached after stepping stays at
    // 1.
    ok->Emit(other);
    EXPECT_EQ(part->GetAlpha(), 1.0f);
}

} // namespace
