#pragma once

#include "framework/GridLayout.h"

class TiXmlElement;

namespace Orv {

// A grid layout that places the children it creates from XML one after the other, left to right
// ("PackingType" "Horizontal") or top to bottom (any other text), each at its own natural size,
// and gives each the next tab stop along the way, so the arrow keys move through them in packing
// order. A vertical layout's children take the layout's width. With "ExpandingType" "Both" the
// layout grows to its largest child after every child. Children are never repacked: placing one by
// the other add operations of a grid layout does not pack it. GUI thread only.
class PackedLayout : public GridLayout {
public:
    enum Packing { Horizontal = 0, Vertical = 1 };
    enum Expanding { ExpandHorizontal = 0, ExpandVertical = 1, ExpandBoth = 2, ExpandNone = 3 };

    // Without createObjects it cannot be built: throws XMLLoadSave::XMLLoadSaveException, as it
    // does for a missing "PackingType".
    PackedLayout(TiXmlElement* element, bool createObjects);
    ~PackedLayout() override;

    // Packs one child after the ones before it.
    bool AddObject(GuiObject* child, TiXmlElement* element, const Animation* animation) override;

    int GetPacking() const { return m_packing; }
    int GetExpanding() const { return m_expanding; }

private:
    bool LoadFromXML(TiXmlElement* element);

    bool m_createObjects;
    int m_packing = Horizontal;
    int m_expanding = ExpandNone;
    int m_offset = 0;  // pixels along the packing axis where the next child goes
    int m_tabColumn = 0;
    int m_tabRow = 0;
};

} // namespace Orv
