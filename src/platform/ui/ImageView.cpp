#include "platform/ui/ImageView.h"

#include "platform/ui/Image.h"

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

}
