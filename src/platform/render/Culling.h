#pragma once

// Whether a view's drawing can show at all: a view out of the clip of its ancestors is skipped,
// so a list of a hundred thousand rows costs what shows.

#include "platform/render/Drawing.h"

namespace render {

bool clippedAway(cairo_t* cr, const Rect& r);
Rect reach(const ui::Layer& layer, const Size& size);

}
