#pragma once

#include "framework/Image.h"
#include "framework/widgets/PopupMenuWindow.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>
#include <utility>
#include <vector>

class ComboPopulator;
class TiXmlElement;

// A drop-down list: a popup menu window over a background image, holding one entry per choice as
// equal full-width rows, made by a ComboPopulator from the combo box's entry document. Opening it
// sizes it to its rows and places it where it stands in its window. GUI thread only.
class ComboBox : public Orv::PopupMenuWindow {
public:
    // Reads "ObjectXML", "EntryHeight" (fraction of the parent's height per row) and the child
    // element "Orv::Image", the background; any of them missing throws.
    explicit ComboBox(TiXmlElement* element);
    ~ComboBox() override;

    // Replaces the entries of an earlier Populate by one row per name of populator.
    void Populate(ComboPopulator& populator);
    void AddEntryAt(const boost::shared_ptr<Orv::GuiObject>& entry, int index, int count);
    // Height: one entry height per child (the background counts too), in the parent's layout;
    // false when the box has no place there.
    bool FitHeight();
    // Sized to its rows and placed in its window's coordinates first.
    void TogglePopup() override;

    const std::string& GetObjectXMLPath() const { return m_objectXml; }
    float GetEntryHeight() const { return m_entryHeight; }

private:
    bool LoadXML(TiXmlElement* element);

    Orv::Image m_image;
    std::string m_objectXml;
    bool m_loaded = false;
    float m_entryHeight = 0.1f;
    // The rows of the last Populate; an entry may die with its populator first.
    std::vector<std::pair<Orv::GuiObject*, boost::weak_ptr<void>>> m_entries;
};

// Registers the type "ComboBox" (no default document).
void RegisterComboBox();
