#pragma once

#include "vis/VisBase.h"

class TiXmlElement;

// The empty view of a composite: draws nothing.
class BlankVis : public VisBase {
public:
    explicit BlankVis(TiXmlElement* element);
    ~BlankVis() override;

    using VisBase::Draw;
    bool Draw(GdiplusGfxLayer& g, int x, int y, int width, int height) override;

private:
    bool ReadNothing(TiXmlElement* element);
};
