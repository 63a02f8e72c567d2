/*
 * Registers the framework's named slots, signal types and object types, then gives the GUI builder
 * its add-object dialog runner. A slot pairs a member function with the signal type it takes, and
 * a signal is a type under a string name. A class is a name, the path of a default XML document
 * and a factory lambda that builds the object from an element. The GridLayout and GuiObject slots
 * are registered before GuiLock is called, the signals and classes after it, and the remaining
 * slots last, after the classes whose members they name.
 */
#include "framework/widgets/FrameworkRegistration.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/GridLayout.h"
#include "framework/GuiLock.h"
#include "framework/Image.h"
#include "framework/Screen.h"
#include "framework/Signals.h"
#include "framework/TitleWindow.h"
#include "framework/Window.h"
#include "framework/XmlObjectHolder.h"
#include "framework/widgets/AddObjectDialog.h"
#include "framework/widgets/AnimatedImage.h"
#include "framework/widgets/EditBox.h"
#include "framework/widgets/ImageButton.h"
#include "framework/widgets/LargeFocusContainer.h"
#include "framework/widgets/MenuButton.h"
#include "framework/widgets/NewListBox.h"
#include "framework/widgets/NewScrolledListBox.h"
#include "framework/widgets/ObjectSlider.h"
#include "framework/widgets/PackedLayout.h"
#include "framework/widgets/PopupMenuWindow.h"
#include "framework/widgets/ProgressBar.h"
#include "framework/widgets/ScrollText.h"
#include "framework/widgets/Text.h"
#include "framework/widgets/Text2.h"
#include "framework/widgets/TextValidate.h"
#include "framework/widgets/ToggleButton.h"
#include "framework/widgets/ToolTip.h"

void RegisterFrameworkClasses()
{
    using namespace Orv;
    namespace S = Orv::Signal;

    // RegisterSlot's first template argument is the class that owns the member and the second is
    // the signal type the slot takes. This restart slot takes ScreenActivation, where most slots
    // here take Signal::Base.
    RegisterSlot<GridLayout, S::ScreenActivation>("Orv::GridLayout::SlotRestartAnimation",
                                                  &GridLayout::SlotRestartAnimation);
    // Show and hide are registered once, on GuiObject itself, not for each subclass.
    RegisterSlot<GuiObject, S::Base>("Orv::GuiObject::SlotShow", &GuiObject::SlotShow);
    RegisterSlot<GuiObject, S::Base>("Orv::GuiObject::SlotHide", &GuiObject::SlotHide);

    // Its result is not kept; the call comes after the first three slots and before any signal or
    // class registration.
    GuiLock();

    // Each signal type is registered under a string that spells its qualified C++ name. XML names
    // a signal by that string, so changing a string here breaks any document that uses the old
    // one.
    RegisterSignal<S::Hide>("Orv::Signal::Hide");
    RegisterSignal<S::Show>("Orv::Signal::Show");
    // TextValidate::Validate is a signal type nested in TextValidate; the Float and Int validate
    // slots registered below take it as their signal type.
    RegisterSignal<TextValidate::Validate>("Orv::TextValidate::Validate");
    RegisterSignal<S::LeftButtonDown>("Orv::Signal::LeftButtonDown");
    RegisterSignal<S::RightButtonDown>("Orv::Signal::RightButtonDown");
    RegisterSignal<S::Activate>("Orv::Signal::Activate");
    RegisterSignal<S::String>("Orv::Signal::String");
    RegisterSignal<S::ScreenActivation>("Orv::Signal::ScreenActivation");
    RegisterSignal<S::ObjectSelected>("Orv::Signal::ObjectSelected");
    RegisterSignal<S::ObjectDeselected>("Orv::Signal::ObjectDeselected");
    RegisterSignal<S::ObjectVisibilityChange>("Orv::Signal::ObjectVisibilityChange");
    RegisterSignal<S::EditBoxSignal>("Orv::Signal::EditBoxSignal");
    // The animation signals are nested in AnimatedImage and registered under that nested path, as
    // are the window signals that follow.
    RegisterSignal<AnimatedImage::SignalAnimateForwards>("Orv::AnimatedImage::SignalAnimateForwards");
    RegisterSignal<AnimatedImage::SignalAnimateBackwards>("Orv::AnimatedImage::SignalAnimateBackwards");
    RegisterSignal<Window::CloseSignal>("Orv::Window::CloseSignal");
    RegisterSignal<Window::VisibleSignal>("Orv::Window::VisibleSignal");
    RegisterSignal<S::ObjectReady>("Orv::Signal::ObjectReady");

    // Each class registration gives the name XML uses, the path of the type's default document and
    // a lambda that builds the object with new; each lambda only forwards the element to the
    // type's element constructor.
    RegisterClass<NewListBox>("Orv::NewListBox", "$ORV/Objects/NewListBox/NewListBox.xml",
                              [](TiXmlElement* element) { return new NewListBox(element); });
    RegisterClass<NewScrolledListBox>("Orv::NewScrolledListBox",
                                      "$ORV/Objects/NewScrolledListBox/NewScrolledListBox.xml",
                                      [](TiXmlElement* element) { return new NewScrolledListBox(element); });
    RegisterClass<AddObjectDialog>("Orv::AddObjectDialog", "$ORV/AddObjectWindow/AddObjectDialog.xml",
                                   [](TiXmlElement* element) { return new AddObjectDialog(element); });
    RegisterClass<Screen>("Orv::Screen", "$ORV/Objects/Screen/Screen.xml",
                          [](TiXmlElement* element) { return new Screen(element); });
    RegisterClass<Text>("Orv::Text", "$ORV/Objects/Text/Text.xml",
                        [](TiXmlElement* element) { return new Text(element); });
    RegisterClass<ToggleButton>("Orv::ToggleButton", "$ORV/Objects/ToggleButton/ToggleButton.xml",
                                [](TiXmlElement* element) { return new ToggleButton(element); });
    RegisterClass<Window>("Orv::Window", "$ORV/Objects/Window/Window.xml",
                          [](TiXmlElement* element) { return new Window(element); });
    // GridLayout and PackedLayout take a second constructor argument, passed as true here, as the
    // GridLayout-based widgets of this framework pass it too.
    RegisterClass<GridLayout>("Orv::GridLayout", "$ORV/Objects/GridLayout/GridLayout.xml",
                              [](TiXmlElement* element) { return new GridLayout(element, true); });
    RegisterClass<PackedLayout>("Orv::PackedLayout", "$ORV/Objects/PackedLayout/PackedLayout.xml",
                                [](TiXmlElement* element) { return new PackedLayout(element, true); });
    RegisterClass<Text2>("Orv::Text2", "$ORV/Objects/Text2/Text2.xml",
                         [](TiXmlElement* element) { return new Text2(element); });
    RegisterClass<ToolTip>("Orv::ToolTip", "$ORV/Objects/ToolTip/ToolTip.xml",
                           [](TiXmlElement* element) { return new ToolTip(element); });
    RegisterClass<PopupMenuWindow>("Orv::PopupMenuWindow", "$ORV/Objects/PopupMenuWindow/PopupMenuWindow.xml",
                                   [](TiXmlElement* element) { return new PopupMenuWindow(element); });
    RegisterClass<ScrollText>("Orv::ScrollText", "$ORV/Objects/ScrollText/ScrollText.xml",
                              [](TiXmlElement* element) { return new ScrollText(element); });
    RegisterClass<EditBox>("Orv::EditBox", "$ORV/Objects/EditBox/EditBox.xml",
                           [](TiXmlElement* element) { return new EditBox(element); });
    RegisterClass<ProgressBar>("Orv::ProgressBar", "$ORV/Objects/ProgressBar/ProgressBar.xml",
                               [](TiXmlElement* element) { return new ProgressBar(element); });
    // The validators are nested classes, registered under their full nested names.
    RegisterClass<TextValidate::Float>("Orv::TextValidate::Float",
                                       "$ORV/Objects/TextValidateFloat/TextValidateFloat.xml",
                                       [](TiXmlElement* element) { return new TextValidate::Float(element); });
    RegisterClass<TextValidate::Int>("Orv::TextValidate::Int", "$ORV/Objects/TextValidateInt/TextValidateInt.xml",
                                     [](TiXmlElement* element) { return new TextValidate::Int(element); });
    RegisterClass<AnimatedImage>("Orv::AnimatedImage", "$ORV/Objects/AnimatedImage/AnimatedImage.xml",
                                 [](TiXmlElement* element) { return new AnimatedImage(element); });
    RegisterClass<ObjectSlider>("Orv::ObjectSlider", "$ORV/Objects/ObjectSlider/ObjectSlider.xml",
                                [](TiXmlElement* element) { return new ObjectSlider(element); });
    RegisterClass<Image>("Orv::Image", "$ORV/Objects/Image/Image.xml",
                         [](TiXmlElement* element) { return new Image(element); });
    RegisterClass<LargeFocusContainer>("Orv::LargeFocusContainer",
                                       "$ORV/Objects/LargeFocusContainer/LargeFocusContainer.xml",
                                       [](TiXmlElement* element) { return new LargeFocusContainer(element); });
    // ImageButton's element constructor makes its three looks from its child elements, each of
    // which must name a registered type.
    RegisterClass<ImageButton>("Orv::ImageButton", "$ORV/Objects/ImageButton/ImageButton.xml",
                               [](TiXmlElement* element) { return new ImageButton(element); });
    RegisterClass<MenuButton>("Orv::MenuButton", "$ORV/Objects/MenuButton/MenuButton.xml",
                              [](TiXmlElement* element) { return new MenuButton(element); });
    RegisterClass<TitleWindow>("Orv::TitleWindow", "$ORV/Objects/TitleWindow/TitleWindow.xml",
                               [](TiXmlElement* element) { return new TitleWindow(element); });

    // These slots come after the class registrations; each registered name follows the qualified
    // member name exactly.
    RegisterSlot<PopupMenuWindow, S::Base>("Orv::PopupMenuWindow::SlotPopup", &PopupMenuWindow::SlotPopup);
    RegisterSlot<PopupMenuWindow, S::Base>("Orv::PopupMenuWindow::SlotPopupAtCursor",
                                           &PopupMenuWindow::SlotPopupAtCursor);
    RegisterSlot<Screen, S::Base>("Orv::Screen::SlotScreenBack", &Screen::SlotScreenBack);
    RegisterSlot<Screen, S::Base>("Orv::Screen::SlotResetBackStack", &Screen::SlotResetBackStack);
    // The validate slots take TextValidate::Validate rather than Signal::Base.
    RegisterSlot<TextValidate::Float, TextValidate::Validate>("Orv::TextValidate::Float::SlotValidate",
                                                              &TextValidate::Float::SlotValidate);
    RegisterSlot<TextValidate::Int, TextValidate::Validate>("Orv::TextValidate::Int::SlotValidate",
                                                            &TextValidate::Int::SlotValidate);
    RegisterSlot<AnimatedImage, S::Base>("Orv::AnimatedImage::SlotStopAnimating", &AnimatedImage::SlotStopAnimating);
    RegisterSlot<AnimatedImage, S::Base>("Orv::AnimatedImage::SlotAnimateForwards",
                                         &AnimatedImage::SlotAnimateForwards);
    RegisterSlot<AnimatedImage, S::Base>("Orv::AnimatedImage::SlotAnimateBackwards",
                                         &AnimatedImage::SlotAnimateBackwards);
    // Window's slot members are spelt with Slot last, and the registered names keep that spelling.
    RegisterSlot<Window, S::Base>("Orv::Window::CloseSlot", &Window::CloseSlot);
    RegisterSlot<Window, S::Base>("Orv::Window::HideSlot", &Window::HideSlot);
    RegisterSlot<Window, S::Base>("Orv::Window::MinimizeSlot", &Window::MinimizeSlot);
    RegisterSlot<Window, S::Base>("Orv::Window::MaxRestoreSlot", &Window::MaxRestoreSlot);
    RegisterSlot<Window, S::Base>("Orv::Window::ToggleVisibilitySlot", &Window::ToggleVisibilitySlot);
    // The dialog's OK slot takes Activate and its string slot takes String; both signal types are
    // registered above.
    RegisterSlot<AddObjectDialog, S::Activate>("Orv::AddObjectDialog::OKSlot", &AddObjectDialog::OKSlot);
    RegisterSlot<AddObjectDialog, S::String>("Orv::AddObjectDialog::StringSlot", &AddObjectDialog::StringSlot);
    RegisterSlot<ToggleButton, S::Base>("Orv::ToggleButton::SlotToggle", &ToggleButton::SlotToggle);

    // The GUI builder asks for a new object's name with the framework's own dialog window.
    SetAddObjectDialogRunner(&RunAddObjectDialogWindow);
}
