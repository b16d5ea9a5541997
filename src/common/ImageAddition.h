#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <memory>
#include <string>

// Image helpers. One image point is one pixel here, so "at the screen's scale" sizes are points.
namespace ImageAddition {

// A picture to be stretched: the corners of these sizes stay, the middle stretches.
struct StretchableImage {
    std::shared_ptr<ui::Image> image;
    int leftCapWidth = 0;
    int topCapHeight = 0;
};

// "<name>.png" / "<name>.jpg" of the bundle, read afresh; nullptr when there is no such file.
std::shared_ptr<ui::Image> loadPngImageWithName(const std::string& name);
std::shared_ptr<ui::Image> loadJpgImageWithName(const std::string& name);
// The named image with caps of the integer part of `left` x its width and `top` x its height.
StretchableImage resizedImageWithName(const std::string& name, double left, double top);
// A picture of `size` filled with the colour; nullptr for an empty size.
std::shared_ptr<ui::Image> imageWithColor(ui::Color color, ui::Size size);
// The image's shape in the colour with its shading multiplied in, at twice its size; nullptr for
// a missing (placeholder) image.
std::shared_ptr<ui::Image> colorizeImage(const std::shared_ptr<ui::Image>& image, ui::Color color);
// Cut about the centre to the aspect ratio of `size`; nullptr for an empty size or image.
std::shared_ptr<ui::Image> cropImageWithSize(const ui::Image& image, ui::Size size);
// A 1 x 1 picture of the colour.
std::shared_ptr<ui::Image> createImageWithColor(ui::Color color);

}
