#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace ui {

class Image;

class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const Rect& frame);
    explicit ImageView(std::shared_ptr<Image> image);
    const char* className() const override { return "ImageView"; }

    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(std::shared_ptr<Image> image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // The image on screen now.
    std::shared_ptr<Image> currentImage() const;

    std::vector<std::shared_ptr<Image>> animationImages;
    double animationDuration = 0;
    void startAnimating() { m_animating = !animationImages.empty(); }
    void stopAnimating() { m_animating = false; }
    bool isAnimating() const { return m_animating; }

    Size sizeThatFits(Size size) const override;

    // Where a picture of `picture` points lands in a box of `box` for a content mode.
    static Rect imageRect(ContentMode mode, Size box, Size picture);
    // The part of a picture of `picture` points that this view shows now, in the picture's points:
    // all of it, unless the view clips it to its bounds (as an aspect fill of another shape is).
    Rect shownPart(Size picture) const;

private:
    std::shared_ptr<Image> m_image;
    std::shared_ptr<Image> m_highlightedImage;
    bool m_highlighted = false;
    bool m_animating = false;
};

}
