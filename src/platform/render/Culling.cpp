#include "platform/render/Culling.h"

#include "platform/ui/Layer.h"

#include <algorithm>

namespace render {

// Whether nothing of `r` (in the current user space) can show through the current clip.
bool clippedAway(cairo_t* cr, const Rect& r)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    return r.maxX() <= x1 || r.minX() >= x2 || r.maxY() <= y1 || r.minY() >= y2;
}

// Where a clipping view's drawing can land, in its own coordinates: its bounds and its shadow.
Rect reach(const ui::Layer& layer, const Size& size)
{
    Rect r { 0, 0, size.width, size.height };
    if (layer.shadowOpacity <= 0)
        return r;
    const double grow = std::max(0.0, layer.shadowRadius);
    const Rect shadow = r.offsetBy(layer.shadowOffset.width, layer.shadowOffset.height).insetBy(-grow, -grow);
    const double x0 = std::min(r.minX(), shadow.minX()), y0 = std::min(r.minY(), shadow.minY());
    return { x0, y0, std::max(r.maxX(), shadow.maxX()) - x0, std::max(r.maxY(), shadow.maxY()) - y0 };
}

}
