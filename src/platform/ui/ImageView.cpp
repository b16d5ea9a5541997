#include "platform/ui/ImageView.h"

#include "platform/ui/Image.h"

#include <algorithm>

namespace ui {

ImageView::ImageView()
{
    // Images only show; they take touches when a screen says so.
    setUserInteractionEnabled(false);
    setBackgroundColor(std::nullopt);
}

ImageView::ImageView(const Rect& frame)
    : ImageView()
{
    setFrame(frame);
}

ImageView::ImageView(std::shared_ptr<Image> image)
    : ImageView()
{
    m_image = std::move(image);
    if (m_image)
        setFrame({ { 0, 0 }, m_image->size() });
}

void ImageView::setImage(std::shared_ptr<Image> image)
{
    m_image = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(std::shared_ptr<Image> image)
{
    m_highlightedImage = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

std::shared_ptr<Image> ImageView::currentImage() const
{
    if (m_highlighted && m_highlightedImage)
        return m_highlightedImage;
    return m_image;
}

Size ImageView::sizeThatFits(Size) const
{
    auto image = currentImage();
    return image ? image->size() : Size {};
}

Rect ImageView::imageRect(ContentMode mode, Size box, Size picture)
{
    if (picture.width <= 0 || picture.height <= 0)
        return { 0, 0, box.width, box.height };
    const double w = picture.width, h = picture.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return { 0, 0, box.width, box.height };
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        const double sx = box.width / w, sy = box.height / h;
        const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        return { (box.width - w * s) / 2, (box.height - h * s) / 2, w * s, h * s };
    }
    default:
        break;
    }
    double x = (box.width - w) / 2, y = (box.height - h) / 2;
    switch (mode) {
    case ContentMode::Top: y = 0; break;
    case ContentMode::Bottom: y = box.height - h; break;
    case ContentMode::Left: x = 0; break;
    case ContentMode::Right: x = box.width - w; break;
    case ContentMode::TopLeft: x = 0; y = 0; break;
    case ContentMode::TopRight: x = box.width - w; y = 0; break;
    case ContentMode::BottomLeft: x = 0; y = box.height - h; break;
    case ContentMode::BottomRight: x = box.width - w; y = box.height - h; break;
    default: break;
    }
    return { x, y, w, h };
}

Rect ImageView::shownPart(Size picture) const
{
    const Rect whole { 0, 0, picture.width, picture.height };
    const Size box = bounds().size;
    if (!clipsToBounds() || box.width <= 0 || box.height <= 0 || whole.isEmpty())
        return whole;
    const Rect landed = imageRect(contentMode(), box, picture);
    const Rect seen = landed.intersection({ 0, 0, box.width, box.height });
    if (landed.isEmpty() || seen.isEmpty())
        return whole;
    const double sx = picture.width / landed.width(), sy = picture.height / landed.height();
    return Rect { (seen.x() - landed.x()) * sx, (seen.y() - landed.y()) * sy, seen.width() * sx, seen.height() * sy }
        .intersection(whole);
}

}
