#pragma once

// Alerts, action sheets, toasts and progress overlays kept as data, drawn over the screen.

#include "platform/render/Drawing.h"
#include "platform/render/Renderer.h"

namespace render {

void drawAlert(cairo_t* cr, const Overlay& overlay, const Size& screen);
void drawActionSheet(cairo_t* cr, const Overlay& overlay, const Size& screen);
void drawToast(cairo_t* cr, const Overlay& overlay, const Size& screen);
void drawProgress(cairo_t* cr, const Overlay& overlay, const Size& screen);

}
