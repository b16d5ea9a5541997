#pragma once

#include "common/XXBasicViewController.h"

#include "platform/ui/ImageView.h"

#include <memory>

namespace ui {
class Image;
class PickedImage;
}

// The avatar, large, with "更换" to replace it.
class VDHeadImageViewController : public XXBasicViewController {
public:
    const char* className() const override { return "VDHeadImageViewController"; }

    void viewDidLoad() override;

    // The avatar's bounds: the screen's width less 10, as high as the picture's proportions
    // make it; a picture without a width has no height rather than an undefined one.
    static ui::Rect boundsForImage(const ui::Image* image, double screenWidth);

private:
    std::shared_ptr<ui::ImageView> imageView;

    void chageHeadImageButtonClick();
    void picked(const std::shared_ptr<const ui::PickedImage>& picked);
    void show(const std::shared_ptr<ui::Image>& image);
};
