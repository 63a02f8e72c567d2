#include "app/ComboBox.h"

#include "app/ComboPopulator.h"
#include "framework/GlobalObjectFactory.h"
#include "framework/GridLayout.h"
#include "framework/LayoutObject.h"

#include <tinyxml.h>

namespace {

constexpr const char* kImageTag = "Orv::Image";

// The background's element, required.
TiXmlElement* ImageElement(XMLLoadSave& reader, TiXmlElement* element)
{
    return reader.GetChild(element, kImageTag);
}

} // namespace

ComboBox::ComboBox(TiXmlElement* element)
    : PopupMenuWindow(element), m_image(ImageElement(*this, element))
{
    Orv::ConnectXMLLoader(element, this, &ComboBox::LoadXML);
}

ComboBox::~ComboBox() = default;

bool ComboBox::LoadXML(TiXmlElement* element)
{
    SetNotSelectable(0);
    if (m_loaded)
        return true;
    GetAttribute(m_objectXml, element, "ObjectXML", true);
    GetAttribute(m_entryHeight, element, "EntryHeight", true);
    m_loaded = true;
    return true;
}

void ComboBox::Populate(ComboPopulator& populator)
{
    // A refill replaces the rows: the tuner fills its lists again when the instrument changes.
    for (const auto& entry : m_entries)
        if (!entry.second.expired())
            RemoveChild(entry.first, false);
    m_entries.clear();
    AddObject(&m_image, ImageElement(*this, GetXmlElement()), nullptr);
    const int count = static_cast<int>(populator.GetNames().size());
    populator.ForEachEntry(m_objectXml, [this, count](const boost::shared_ptr<Orv::GuiObject>& entry, int index) {
        AddEntryAt(entry, index, count);
    });
}

void ComboBox::AddEntryAt(const boost::shared_ptr<Orv::GuiObject>& entry, int index, int count)
{
    if (!entry || count <= 0)
        return;
    const float row = 1.0f / static_cast<float>(count);
    AddObjectFractions(entry.get(), 0, static_cast<float>(index) * row, 1, row, nullptr, nullptr);
    m_entries.emplace_back(entry.get(), entry->GetLifeToken());
}

bool ComboBox::FitHeight()
{
    auto* parent = dynamic_cast<Orv::GridLayout*>(GetParent());
    Orv::LayoutObject placement;
    if (!parent || !parent->GetLayoutObject(this, placement))
        return false;
    // The placement's own x, y and width: while open, the box's geometry is in its window's
    // coordinates, not its parent's.
    const float rows = static_cast<float>(GetChildren().size());
    return parent->UpdateObjectPlacement(this, placement.x, placement.y, placement.width,
                                         Orv::GridVal(0, rows * m_entryHeight), false);
}

void ComboBox::TogglePopup()
{
    // Popups are placed in the application window's coordinates; the layout placed the box in
    // its parent's.
    if (FitHeight()) {
        GuiObject* parent = GetParent();
        SetPosition(parent->GetAbsoluteX() + GetX(), parent->GetAbsoluteY() + GetY());
    }
    PopupMenuWindow::TogglePopup();
}

void RegisterComboBox()
{
    Orv::RegisterClass<ComboBox>("ComboBox", "", [](TiXmlElement* element) { return new ComboBox(element); });
}
