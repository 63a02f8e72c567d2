/*
 * Checks the Signal types one by one: each names itself, reports whether it is positional and
 * broadcast, starts with no sender and no targets, and has a type id of its own shared by all its
 * objects. Copying and ClearTargets are checked on two types with extra fields. Creation by
 * registered name through the global factory is checked to give a signal with its default payload.
 */
#include "framework/Signals.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/GuiObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Orv::Signal;

TEST(Signals, NamesKindsAndBroadcastFlags)
{
    struct Case {
        // Every type is held through the common _Base pointer so that one table covers them all.
        std::shared_ptr<_Base> signal;
        const char* name;
        bool positional;
        bool broadcast;
    } cases[] = {
        {std::make_shared<Base>(GetId<Base>(), true), "Base", false, true},
        {std::make_shared<Positional>(GetId<Positional>(), 1, 2, false), "Positional", true, false},
        {std::make_shared<Hide>(), "Signal::Hide", false, true},
        {std::make_shared<Show>(), "Signal::Show", false, true},
        {std::make_shared<Orv::TextValidate::Validate>(), "Orv::TextValidator::Validate", false, false},
        {std::make_shared<LeftButtonDown>(), "LeftButtonDown", true, false},
        {std::make_shared<RightButtonDown>(), "RightButtonDown", true, false},
        {std::make_shared<Activate>(), "Activate", false, false},
        {std::make_shared<String>(), "String", false, false},
        {std::make_shared<ScreenActivation>(), "ScreenActivation", false, true},
        {std::make_shared<ObjectSelected>(), "ObjectSelected", false, false},
        {std::make_shared<ObjectDeselected>(), "ObjectDeselected", false, false},
        {std::make_shared<ObjectVisibilityChange>(), "ObjectVisibilityChange", false, true},
        {std::make_shared<EditBoxSignal>(), "EditBoxSignal", false, false},
        {std::make_shared<ObjectReady>(), "Signal::ObjectReady", false, true},
        {std::make_shared<MouseMove>(0, 0), "MouseMove", true, false},
        {std::make_shared<MouseWheel>(0, 0, -120), "MouseWheel", true, false},
        {std::make_shared<MouseClick>(0, 0), "MouseClick", true, false},
        {std::make_shared<LeftButtonUp>(0, 0), "LeftButtonUp", true, false},
        {std::make_shared<RightButtonUp>(0, 0), "RightButtonUp", true, false},
        {std::make_shared<LeftButtonDblClk>(0, 0), "LeftButtonDblClk", true, false},
        {std::make_shared<RightButtonDblClk>(0, 0), "RightButtonDblClk", true, false},
        {std::make_shared<KeyPress>(0x80000026u), "KeyPress", false, false},
        {std::make_shared<Timer>(10), "Timer", false, true},
        {std::make_shared<FocusChange>(1), "FocusChange", false, true},
        {std::make_shared<WindowActivated>(0), "WindowActivated", false, true},
        {std::make_shared<WindowSized>(1, 2), "WindowSized", false, true},
        {std::make_shared<DropFile>(0, 0, "a.wav"), "DropFile", true, false},
        {std::make_shared<HostWindowMoved>(1, 2), "HostWindowMoved", false, true},
        {std::make_shared<GuiBuilderActivate>(), "GuiBuilderActivate", false, true},
        {std::make_shared<GuiBuilderPosition>(1, 0, 10, 0), "GuiBuilderPosition", false, true},
        {std::make_shared<GuiBuilderSelect>(0, 0), "GuiBuilderSelect", true, true},
        {std::make_shared<SelectObject>(0, 0, nullptr), "SelectObject", true, false},
        {std::make_shared<SelectNextObject>(SelectNextObject::Down), "SelectNextObject", false, false},
        {std::make_shared<ShowToolTip>(0, 0), "ShowToolTip", true, false},
        {std::make_shared<ConnectXMLSlots>(), "Signal::ConnectXMLSlots", false, true},
        {std::make_shared<ObjectSliderSignal>(5), "ObjectSliderSignal", false, false},
        {std::make_shared<ScrollObjectSignal>(1, 2, 3, true), "ScrollObjectSignal", false, false},
    };
    std::set<unsigned> ids;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The GetName text is compared as it stands, which for some types carries a prefix and for
        // others not, so the expected text is written out per type.
        EXPECT_STREQ(c.signal->GetName(), c.name);
        EXPECT_EQ(c.signal->IsPositional(), c.positional);
        EXPECT_EQ(c.signal->IsBroadcast(), c.broadcast);
        // A newly made signal has no sender and no targets.
        EXPECT_EQ(c.signal->GetSender(), nullptr);
        EXPECT_TRUE(c.signal->GetTargets().empty());
        EXPECT_GE(c.signal->GetTypeId(), 2u);
        // Each id goes into a set; a type sharing another's id would leave the set smaller than
        // the table.
        ids.insert(c.signal->GetTypeId());
    }
    EXPECT_EQ(ids.size(), std::size(cases));  // one id per type
}

TEST(Signals, EveryObjectOfATypeCarriesTheSameId)
{
    Activate first;
    Activate second;
    // The id belongs to the type, not to the object: two objects agree with each other and with
    // GetId<Activate>(), and differ from another type's id.
    EXPECT_EQ(first.GetTypeId(), second.GetTypeId());
    EXPECT_EQ(first.GetTypeId(), GetId<Activate>());
    EXPECT_NE(first.GetTypeId(), GetId<Show>());
}

TEST(Signals, ACopyKeepsEveryFieldIncludingTheTargets)
{
    SelectObject original(3, 4, nullptr);
    // Every field is changed from its constructed value so the copy can only match by copying it.
    original.GetTargets().push_back({nullptr, 1, 2});
    original.selectedIds.push_back(9);
    original.select = false;
    // The copy keeps the target list, selectedIds, select and the constructed x.
    SelectObject copy(original);
    EXPECT_EQ(copy.GetTargets().size(), 1u);
    EXPECT_EQ(copy.selectedIds, original.selectedIds);
    EXPECT_FALSE(copy.select);
    EXPECT_EQ(copy.x, 3);
}

TEST(Signals, ClearingTheTargetsOfANavigationSignalForgetsWhoHandledIt)
{
    SelectNextObject next(SelectNextObject::Left);
    Orv::GuiObject handler(0, 0);
    next.handled = &handler;
    next.GetTargets().push_back({nullptr, 0, 0});
    next.ClearTargets();
    EXPECT_TRUE(next.GetTargets().empty());
    // ClearTargets on this type also resets handled, while direction stays Left.
    EXPECT_EQ(next.handled, nullptr);
    EXPECT_EQ(next.direction, SelectNextObject::Left);
}

TEST(Signals, ARegisteredSignalIsCreatedByNameWithItsDefaultPayload)
{
    // The registration keys are the strings later passed to CreateSignal and GetSignalId;
    // GetName's text for Validate is a separate string, checked below as it stands.
    Orv::RegisterSignal<Orv::TextValidate::Validate>("Orv::TextValidate::Validate");
    Orv::RegisterSignal<ScreenActivation>("Orv::Signal::ScreenActivation");
    auto& factory = DllGlobalObjectFactoryInstance();
    const auto validate = factory.CreateSignal("Orv::TextValidate::Validate");
    // A missing result stops the test here, before it is dereferenced.
    ASSERT_TRUE(validate);
    EXPECT_STREQ(validate->GetName(), "Orv::TextValidator::Validate");
    EXPECT_EQ(validate->GetTypeId(), factory.GetSignalId("Orv::TextValidate::Validate"));
    // A signal made by name carries its default payload: valid and active are true, and
    // ScreenActivation stays broadcast.
    EXPECT_TRUE(static_cast<Orv::TextValidate::Validate&>(*validate).valid);
    const auto activation = factory.CreateSignal("Orv::Signal::ScreenActivation");
    EXPECT_TRUE(static_cast<ScreenActivation&>(*activation).active);
    EXPECT_TRUE(activation->IsBroadcast());
}
