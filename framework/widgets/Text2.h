#pragma once

#include "framework/widgets/Text.h"

class TiXmlElement;

namespace Orv {

// A label whose text may run over several lines: it is wrapped at "MaxWidth" pixels (none when
// below 0), the block is always centred vertically in the label's rectangle, and the label can size
// itself to its text. Built from XML only. GUI thread only.
class Text2 : public Text {
public:
    // Throws XMLLoadSave::XMLLoadSaveException when the element lacks what a label needs.
    explicit Text2(TiXmlElement* element);
    ~Text2() override;

    // Draws even without area; the result is the text drawing's.
    bool Draw(GdiplusGfxLayer& g) override;

    // Without a maximum width: one line, plus the measured origin and 5 pixels each way. With one:
    // that width, and the wrapped block's height plus its origin and 5 pixels.
    void SizeToText();

    int GetMaxWidth() const { return m_maxWidth; }

private:
    bool LoadFromXML(TiXmlElement* element);

    int m_maxWidth = -1;  // pixels; below 0 none
};

} // namespace Orv
