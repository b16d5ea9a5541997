#include "platform/media/PlayerLayer.h"

#include "platform/media/Player.h"
#include "platform/ui/Image.h"

#include <cairo.h>

#include <algorithm>

namespace media {

std::shared_ptr<PlayerLayer> PlayerLayer::withPlayer(std::shared_ptr<Player> player)
{
    auto layer = std::make_shared<PlayerLayer>();
    layer->player = std::move(player);
    return layer;
}

ui::Rect PlayerLayer::videoRect(ui::Size picture) const
{
    const double w = frame.width(), h = frame.height();
    if (picture.width <= 0 || picture.height <= 0 || videoGravity == VideoGravity::Resize)
        return { 0, 0, w, h };
    const double sx = w / picture.width, sy = h / picture.height;
    const double s = videoGravity == VideoGravity::ResizeAspectFill ? std::max(sx, sy) : std::min(sx, sy);
    return { (w - picture.width * s) / 2, (h - picture.height * s) / 2, picture.width * s, picture.height * s };
}

void PlayerLayer::drawInContext(cairo_t* cr) const
{
    if (!player || !player->currentItem())
        return;
    auto image = player->currentItem()->pictureAt(player->currentTime());
    if (!image || image->isPlaceholder() || image->pixelWidth() <= 0 || image->pixelHeight() <= 0)
        return;
    const ui::Rect r = videoRect(image->size());
    if (r.isEmpty())
        return;
    cairo_surface_t* surface = image->newCairoSurface();
    cairo_rectangle(cr, 0, 0, frame.width(), frame.height());
    cairo_clip(cr);
    cairo_translate(cr, r.x(), r.y());
    cairo_scale(cr, r.width() / image->pixelWidth(), r.height() / image->pixelHeight());
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, image->pixelWidth(), image->pixelHeight());
    cairo_fill(cr);
    cairo_surface_destroy(surface);
}

}
