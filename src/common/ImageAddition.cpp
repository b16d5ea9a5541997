#include "common/ImageAddition.h"

#include "platform/foundation/Bundle.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace ImageAddition {

namespace {

std::shared_ptr<ui::Image> loadResource(const std::string& name, const std::string& type)
{
    auto path = fnd::Bundle::main().pathForResource(name, type);
    if (!path)
        return nullptr;
    return ui::Image::fromFile(*path);
}

uint8_t channel(double v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

}

std::shared_ptr<ui::Image> loadPngImageWithName(const std::string& name)
{
    return loadResource(name, "png");
}

std::shared_ptr<ui::Image> loadJpgImageWithName(const std::string& name)
{
    return loadResource(name, "jpg");
}

StretchableImage resizedImageWithName(const std::string& name, double left, double top)
{
    StretchableImage result;
    result.image = ui::Image::named(name);
    ui::Size size = result.image->size();
    result.leftCapWidth = static_cast<int>(size.width * left);
    result.topCapHeight = static_cast<int>(size.height * top);
    return result;
}

std::shared_ptr<ui::Image> imageWithColor(ui::Color color, ui::Size size)
{
    int w = static_cast<int>(std::ceil(size.width)), h = static_cast<int>(std::ceil(size.height));
    if (w <= 0 || h <= 0)
        return nullptr;
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i)
        rgba.insert(rgba.end(), { channel(color.red), channel(color.green), channel(color.blue), channel(color.alpha) });
    return ui::Image::fromRGBA(w, h, std::move(rgba));
}

std::shared_ptr<ui::Image> createImageWithColor(ui::Color color)
{
    return imageWithColor(color, { 1, 1 });
}

std::shared_ptr<ui::Image> colorizeImage(const std::shared_ptr<ui::Image>& image, ui::Color color)
{
    if (!image || image->isPlaceholder() || image->pixelWidth() <= 0 || image->pixelHeight() <= 0)
        return nullptr;
    int w = image->pixelWidth(), h = image->pixelHeight();
    cairo_surface_t* source = image->newCairoSurface();
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * w, 2 * h);
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, 2, 2);
    // Edge pixels keep their own colour when doubled rather than fading into the outside.
    cairo_pattern_t* picture = cairo_pattern_create_for_surface(source);
    cairo_pattern_set_extend(picture, CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    // The colour where the image is, then the image's shading multiplied over it.
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    cairo_mask(cr, picture);
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_set_source(cr, picture);
    cairo_paint(cr);
    cairo_pattern_destroy(picture);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    auto result = ui::Image::fromCairoSurface(target);
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);
    return result;
}

std::shared_ptr<ui::Image> cropImageWithSize(const ui::Image& image, ui::Size size)
{
    double w = image.size().width, h = image.size().height;
    if (image.isPlaceholder() || w <= 0 || h <= 0 || !(size.width > 0) || !(size.height > 0))
        return nullptr;
    double ratio = static_cast<float>(w / h);
    double target = size.width / size.height;
    double x = 0, y = 0, cw = w, ch = h;
    if (ratio > target) {
        cw = size.width * h / size.height;
        x = (w - cw) / 2;
    } else {
        ch = size.height * (w / size.width);
        y = (h - ch) / 2;
    }
    // Whole pixels that cover the rectangle, inside the picture.
    int x0 = std::clamp(static_cast<int>(std::floor(x)), 0, image.pixelWidth());
    int y0 = std::clamp(static_cast<int>(std::floor(y)), 0, image.pixelHeight());
    int x1 = std::clamp(static_cast<int>(std::ceil(x + cw)), 0, image.pixelWidth());
    int y1 = std::clamp(static_cast<int>(std::ceil(y + ch)), 0, image.pixelHeight());
    if (x1 <= x0 || y1 <= y0)
        return nullptr;
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(x1 - x0) * (y1 - y0) * 4);
    const auto& pixels = image.rgba();
    for (int row = y0; row < y1; ++row) {
        auto begin = pixels.begin() + (static_cast<ptrdiff_t>(row) * image.pixelWidth() + x0) * 4;
        rgba.insert(rgba.end(), begin, begin + static_cast<ptrdiff_t>(x1 - x0) * 4);
    }
    return ui::Image::fromRGBA(x1 - x0, y1 - y0, std::move(rgba));
}

}
