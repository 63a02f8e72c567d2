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

// Builds an AboutWindow from the "AboutWindow" child of the root of screen's document, freshly
// read so that its connections are made anew each time, and runs it modally over screen's window.
void RunAboutWindow(Orv::GuiObject* screen);

// Registers the type "AboutWindow" and its two slots.
void RegisterAboutWindow();
