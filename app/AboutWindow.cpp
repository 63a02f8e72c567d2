#include "app/AboutWindow.h"

#include "app/ShellLaunch.h"
#include "framework/GlobalObjectFactory.h"
#include "framework/Signals.h"
#include "framework/widgets/MessageBoxA.h"
#include "framework/widgets/Text.h"
#include "framework/xml/DocMap.h"
#include "model/AppConfig.h"

#include <tinyxml.h>

namespace {

constexpr const char* kElementName = "AboutWindow";
constexpr const char* kNoHelp = "No help file available";

} // namespace

AboutWindow::AboutWindow(TiXmlElement* element)
    : Orv::AppWindow(element)
{
    if (auto* version = GetXMLObject<Orv::Text>("Version"))
        version->SetText(version->GetText() + " v" + AppConfigInstance().Version);
}

void AboutWindow::CloseClickedSlot(Orv::Signal::Base*, Orv::GuiObject*)
{
    Close();
}

void AboutWindow::HelpActiveSlot(Orv::Signal::Base*, Orv::GuiObject*)
{
    ShowTopic("Help");
}

void AboutWindow::ShowTopic(const std::string& topic)
{
    TiXmlElement* element = GetChild(GetXmlElement(), topic.c_str());
    std::string data;
    GetAttribute(data, element, "Data", true);
    if (data.empty()) {
        Orv::ShowMessageBox(this, kNoHelp, "");
        return;
    }
    // Relative to the program's folder, where the documents are installed.
    const std::string path = data.front() == '/' || data.find(':') != std::string::npos
                                 ? data
                                 : DllDocMapInstance().GetApplicationRoot() + "/" + data;
    const ShellLaunchResult result = ShellLaunch(path);
    if (!result.success)
        Orv::ShowMessageBox(this, "error: " + path + " - " + *result.message, "");
}

void RunAboutWindow(Orv::GuiObject* screen)
{
    TiXmlDocument* document = screen->GetXmlElement() ? screen->GetXmlElement()->GetDocument() : nullptr;
    if (document == nullptr)
        return;
    // The window's connections are marked as made in the element they come from: an element that
    // was used once would leave the second window with a close button that closes nothing.
    TiXmlElement* root = screen->LoadXMLFileOrThrow(document->Value(), screen->GetXmlElement(), true);
    TiXmlElement* element = screen->GetChild(root, kElementName);
    {
        AboutWindow about(element);
        about.DoModal(dynamic_cast<Orv::Window*>(screen->GetHostWindowObject()));
        about.SetVisible(false);
    }
    DllDocMapInstance().ReleaseDocument(root->GetDocument());
}

void RegisterAboutWindow()
{
    using Orv::Signal::Activate;
    Orv::RegisterClass<AboutWindow>(kElementName, "", [](TiXmlElement* element) { return new AboutWindow(element); });
    Orv::RegisterSlot<AboutWindow, Activate>("AboutWindow::CloseClickedSlot", &AboutWindow::CloseClickedSlot);
    Orv::RegisterSlot<AboutWindow, Activate>("AboutWindow::HelpActiveSlot", &AboutWindow::HelpActiveSlot);
}
