#include "platform/outside/PictureNeed.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace outside {

namespace {

bool scalesToBounds(ui::ContentMode mode)
{
    return mode == ui::ContentMode::ScaleToFill || mode == ui::ContentMode::ScaleAspectFit
        || mode == ui::ContentMode::ScaleAspectFill || mode == ui::ContentMode::Redraw;
}

ui::Rect unite(const ui::Rect& a, const ui::Rect& b)
{
    const double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    return { x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0 };
}

}

PictureNeed PictureNeed::of(const ui::View* view, ui::Size picture)
{
    if (picture.width <= 0 || picture.height <= 0)
        return {};
    const auto& screen = ui::Screen::main();
    const double screenWidth = screen.bounds().width() * screen.scale, screenHeight = screen.bounds().height() * screen.scale;
    double boxWidth = screenWidth, boxHeight = screenHeight;
    bool scales = true;
    const bool laidOut = view && view->bounds().width() > 0 && view->bounds().height() > 0;
    if (laidOut) {
        boxWidth = std::min(view->bounds().width() * screen.scale, screenWidth);
        boxHeight = std::min(view->bounds().height() * screen.scale, screenHeight);
        scales = scalesToBounds(view->contentMode());
    }
    PictureNeed need;
    // Only an image view clips what it shows; the part is the whole when it shows all of it.
    if (const auto* imageView = laidOut ? dynamic_cast<const ui::ImageView*>(view) : nullptr) {
        const ui::Rect shown = imageView->shownPart(picture);
        if (shown.width() < picture.width || shown.height() < picture.height)
            need.part = shown;
    }
    // Covering the box serves every mode that scales (an aspect fill needs the most); a mode that
    // does not scale draws the picture as it is.
    double scale = std::min(1.0, scales ? std::max(boxWidth / picture.width, boxHeight / picture.height) : 1.0);
    const double most = 2 * screenWidth * screenHeight;
    if (picture.width * picture.height * scale * scale > most) {
        scale = std::sqrt(most / (picture.width * picture.height));
        need.width = std::max(1, static_cast<int>(picture.width * scale));
        need.height = std::max(1, static_cast<int>(picture.height * scale));
        return need;
    }
    need.width = std::max(1, static_cast<int>(std::ceil(picture.width * scale - 1e-6)));
    need.height = std::max(1, static_cast<int>(std::ceil(picture.height * scale - 1e-6)));
    return need;
}

PictureNeed PictureNeed::with(const PictureNeed& other) const
{
    PictureNeed both;
    both.width = std::max(width, other.width);
    both.height = std::max(height, other.height);
    // A need of the whole picture (or none yet) leaves no part out.
    if (!part.isEmpty() && !other.part.isEmpty())
        both.part = unite(part, other.part);
    else if (width == 0)
        both.part = other.part;
    else if (other.width == 0)
        both.part = part;
    return both;
}

bool PictureNeed::covers(const ui::Image& image, const ui::Rect& part)
{
    const ui::Rect kept = image.part();
    const ui::Rect wanted = part.isEmpty() ? ui::Rect { 0, 0, image.size().width, image.size().height } : part;
    const double slack = 1e-6;
    return wanted.minX() >= kept.minX() - slack && wanted.minY() >= kept.minY() - slack
        && wanted.maxX() <= kept.maxX() + slack && wanted.maxY() <= kept.maxY() + slack;
}

bool PictureNeed::servedBy(const ui::Image& image) const
{
    if (!covers(image, part))
        return false;
    const ui::Rect kept = image.part();
    // The pixels a side of the whole picture at the size it was decoded at.
    const double keptWidth = image.pixelWidth() * image.size().width / kept.width();
    const double keptHeight = image.pixelHeight() * image.size().height / kept.height();
    const bool whole = keptWidth >= image.size().width - 0.5 && keptHeight >= image.size().height - 0.5;
    return whole || (keptWidth >= width - 0.5 && keptHeight >= height - 0.5);
}

}
