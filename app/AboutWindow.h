#pragma once

#include "framework/AppWindow.h"

#include <string>

class TiXmlElement;

// The small modal window that the screens' help buttons open: the program's version after the
// text of its "Version" label, a close button and the help documents named by its child elements
// ("Help" with the attribute "Data"), opened with the desktop's handler. GUI thread only.
class AboutWindow : public Orv::AppWindow {
public:
    explicit AboutWindow(TiXmlElement* element);

    void CloseClickedSlot(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    void HelpActiveSlot(Orv::Signal::Base* signal, Orv::GuiObject* sender);
    // Opens the document of the child element named topic; tells the user when there is none or
    // it cannot be opened. A missing element or "Data" throws XMLLoadSave::XMLLoadSaveException.
    void ShowTopic(const std::string& topic);
};

// Which element of a screen's document holds the screen's "AboutWindow" child.
enum class AboutWindowPlace {
    DocumentRoot,   // the root of the document
    ScreenElement,  // the screen's own element
};

// Builds an AboutWindow from the "AboutWindow" child that place names, in a fresh reading of
// screen's document so that its connections are made anew each time, and runs it modally over
// screen's window. A missing child throws XMLLoadSave::XMLLoadSaveException.
void RunAboutWindow(Orv::GuiObject* screen, AboutWindowPlace place);

// Registers the type "AboutWindow" and its two slots.
void RegisterAboutWindow();
