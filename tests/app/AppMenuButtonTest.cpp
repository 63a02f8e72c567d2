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
    AppMenuButton* buttons[] = {Button<MenuButton>("OK"), Button<ComboMenuButton>("STYLE"),
                                Button<FocusMenuButton>("A4")};
    for (AppMenuButton* button : buttons) {
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(button->GetName());
        const std::string name = button->GetName();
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
    Manager(*window).OnMouseMove(50, 20, true);
    EXPECT_TRUE(ok->IsSelected());
    EXPECT_TRUE(part->IsSelected());
    EXPECT_TRUE(label->IsSelected());

    Manager(*window).OnMouseMove(300, 500, true);
    EXPECT_FALSE(ok->IsSelected());
    EXPECT_FALSE(part->IsSelected());
    EXPECT_FALSE(label->IsSelected());
}

TEST_F(AppMenuButtonTest, AFocusButtonsLabelsFollowItsHeightInTheWindow)
{
    FocusMenuButton* a4 = Button<FocusMenuButton>("A4");
    EXPECT_TRUE(a4->Resize(100, 60));
    EXPECT_EQ(a4->GetHeight(), 60);
    auto* label = a4->GetXMLObject<Orv::ImageButton>("ButtonText");
    for (GuiObject* look : {label->GetPressedObject(), label->GetNormalObject(), label->GetSelectedObject()})
        EXPECT_EQ(dynamic_cast<Orv::Text&>(*look).GetFont()->GetSize(), 3.0f);

    // Without a window to measure against, the resize is refused.
    FocusMenuButton alone(Load("FocusAlone.xml"));
    EXPECT_FALSE(alone.Resize(100, 30));
    EXPECT_EQ(alone.GetHeight(), 0);
}

TEST_F(AppMenuButtonTest, TheStartAnimationSignalRestartsTheButtonsAnimations)
{
    MenuButton* ok = Button<MenuButton>("OK");
    auto* part = ok->GetXMLObject<GuiObject>("Button");
    EXPECT_EQ(part->GetAlpha(), 0.5f);
    clock.Advance(600);
    ok->StepAnimations(false);
    EXPECT_EQ(part->GetAlpha(), 1.0f);

    // Named by XML as the registered signal.
    const auto signal = DllGlobalObjectFactoryInstance().CreateSignal("MenuButton::SignalStartAnimation");
    ASSERT_NE(signal, nullptr);
    ok->Emit(static_cast<Orv::Signal::Base&>(*signal));
    EXPECT_EQ(part->GetAlpha(), 0.5f);

    // Another class's signal leaves it alone.
    ComboMenuButton::SignalStartAnimation other;
    clock.Advance(600);
    ok->StepAnimations(false);
    ok->Emit(other);
    EXPECT_EQ(part->GetAlpha(), 1.0f);
}

} // namespace
