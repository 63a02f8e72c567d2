#include "app/AboutWindow.h"

#include "app/ShellLaunch.h"
#include "framework/GlobalObjectFactory.h"
#include "framework/Signals.h"
#include "framework/widgets/MessageBoxA.h"
#include "framework/widgets/Text.h"
#include "framework/xml/DocMap.h"
#include "model/AppConfig.h"

#include <tinyxml.h>

#include <vector>

namespace {

constexpr const char* kElementName = "AboutWindow";
constexpr const char* kNoHelp = "No help file available";

// The element of copy that stands where element stands in original, a reading of the same file:
// the same position among its parent's children at every level. Null when copy has none.
TiXmlElement* FindSameElement(const TiXmlDocument& original, const TiXmlElement& element, TiXmlDocument& copy)
{
    std::vector<int> positions;
    for (const TiXmlNode* node = &element; node && node != &original; node = node->Parent()) {
        int position = 0;
        for (const TiXmlNode* before = node->PreviousSibling(); before; before = before->PreviousSibling())
            ++position;
        positions.push_back(position);
    }
    TiXmlNode* found = &copy;
    for (auto position = positions.rbegin(); found && position != positions.rend(); ++position) {
        found = found->FirstChild();
        for (int i = 0; found && i < *position; ++i)
            found = found->NextSibling();
    }
    return found ? found->ToElement() : nullptr;
}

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

void RunAboutWindow(Orv::GuiObject* screen, AboutWindowPlace place)
{
    TiXmlElement* own = screen->GetXmlElement();
    TiXmlDocument* document = own ? own->GetDocument() : nullptr;
    if (document == nullptr)
        return;
    // The window's connections are marked as made in the element they come from: an element that
    // was used once would leave the second window with a close button that closes nothing.
    TiXmlElement* root = screen->LoadXMLFileOrThrow(document->Value(), own, true);
    const struct Release {
        TiXmlDocument* document;
        ~Release() { DllDocMapInstance().ReleaseDocument(document); }
    } release{root->GetDocument()};

    TiXmlElement* holder = root;
    if (place == AboutWindowPlace::ScreenElement) {
        holder = FindSameElement(*document, *own, *root->GetDocument());
        if (holder == nullptr)
            XMLLoadSave::ReportXMLError(own, kElementName);
    }
    TiXmlElement* element = screen->GetChild(holder, kElementName);
    AboutWindow about(element);
    about.DoModal(dynamic_cast<Orv::Window*>(screen->GetHostWindowObject()));
    about.SetVisible(false);
}

void RegisterAboutWindow()
{
    using Orv::Signal::Activate;
    Orv::RegisterClass<AboutWindow>(kElementName, "", [](TiXmlElement* element) { return new AboutWindow(element); });
    Orv::RegisterSlot<AboutWindow, Activate>("AboutWindow::CloseClickedSlot", &AboutWindow::CloseClickedSlot);
    Orv::RegisterSlot<AboutWindow, Activate>("AboutWindow::HelpActiveSlot", &AboutWindow::HelpActiveSlot);
}
