/*
 * Gives a composite an empty view: its XML loader reads nothing and each draw paints nothing and
 * reports success.
 */
#include "vis/BlankVis.h"

BlankVis::BlankVis(TiXmlElement* element) : VisBase(element)
{
    Orv::ConnectXMLLoader(element, this, &BlankVis::ReadNothing);
}

BlankVis::~BlankVis() = default;

bool BlankVis::Draw(GdiplusGfxLayer&, int, int, int, int)
{
    return true;
}

bool BlankVis::ReadNothing(TiXmlElement*)
{
    return true;
}
