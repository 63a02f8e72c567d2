#pragma once

// Private to the platform layer: how TextFont and CairoCanvas lay out text with Pango, so that
// measured and drawn text agree.

#include "platform/TextFont.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

namespace pango_text {

// A layout of the text in the font on the given context, with the font options that keep text
// the same on every machine. The caller unrefs it.
PangoLayout* MakeLayout(cairo_t* cr, const TextFont& font, const std::string& narrow);

// A text context for cr with those font options; the caller unrefs it, and brings it up to date
// with pango_cairo_update_context before each use (the transform may have changed).
PangoContext* MakeContext(cairo_t* cr);
// A layout of the text in the font on a context from MakeContext. The caller unrefs it.
PangoLayout* MakeLayout(PangoContext* context, const TextFont& font, const std::string& narrow);

} // namespace pango_text
