#include "platform/render/CachedDrawing.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A picture to draw into and compare: premultiplied ARGB, transparent at first.
struct Canvas {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;

    Canvas(int width, int height)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
        , cr(cairo_create(surface))
    {
    }
    ~Canvas()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }

    std::vector<std::uint8_t> pixels() const
    {
        cairo_surface_flush(surface);
        const int height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const auto* data = cairo_image_surface_get_data(surface);
        return { data, data + static_cast<std::size_t>(height) * stride };
    }
};

// An outlined square whose outline reaches a point past the box it is given, as a comment's
// outline reaches past its label.
void outlinedSquare(cairo_t* cr, double red)
{
    cairo_rectangle(cr, 0, 0, 10, 10);
    cairo_set_source_rgba(cr, red, 0.5, 0.2, 1);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_stroke(cr);
}

}

// What is placed is what drawing there gives, at the nearest whole device pixel: a comment
// moving by a fraction of a pixel is not resampled.
TEST(CachedDrawing, PlacesTheSamePixelsAsDrawingAtTheNearestWholeDevicePixel)
{
    struct Case {
        double scale;
        double x, y;
        double wholeX, wholeY;   // the nearest whole device pixel, in points
    };
    for (const Case& c : { Case { 1, 5, 7, 5, 7 }, Case { 2, 5, 7.5, 5, 7.5 }, Case { 2, 5.2, 7.3, 5, 7.5 },
                           Case { 3, 4.4, 2, 13.0 / 3, 2 } }) {
        Canvas direct(80, 80), cached(80, 80);
        render::CachedDrawing drawing;
        cairo_scale(direct.cr, c.scale, c.scale);
        cairo_translate(direct.cr, c.wholeX, c.wholeY);
        cairo_scale(cached.cr, c.scale, c.scale);
        cairo_translate(cached.cr, c.x, c.y);
        outlinedSquare(direct.cr, 1);
        drawing.draw(cached.cr, "square", [](cairo_t* cr) { outlinedSquare(cr, 1); });
        EXPECT_EQ(cached.pixels(), direct.pixels()) << "scale " << c.scale;
    }
}

TEST(CachedDrawing, DrawsAgainOnlyWhenTheKeyOrTheScaleChanges)
{
    render::CachedDrawing drawing;
    int draws = 0;
    auto square = [&](double red) {
        return [&draws, red](cairo_t* cr) {
            ++draws;
            outlinedSquare(cr, red);
        };
    };
    Canvas canvas(100, 100);
    cairo_translate(canvas.cr, 10, 10);
    drawing.draw(canvas.cr, "red", square(1));
    for (double x : { 1.0, 2.25, 30.5 }) {
        cairo_translate(canvas.cr, x, 0);
        drawing.draw(canvas.cr, "red", square(1));
    }
    EXPECT_EQ(draws, 1);

    // A new key shows the new drawing, not the kept one.
    Canvas again(40, 40), direct(40, 40);
    cairo_translate(again.cr, 5, 5);
    cairo_translate(direct.cr, 5, 5);
    drawing.draw(again.cr, "green", square(0));
    outlinedSquare(direct.cr, 0);
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(again.pixels(), direct.pixels());

    cairo_scale(again.cr, 2, 2);
    drawing.draw(again.cr, "green", square(0));
    EXPECT_EQ(draws, 3);
}

TEST(CachedDrawing, ATurnedContextIsDrawnDirectly)
{
    Canvas direct(60, 60), cached(60, 60);
    render::CachedDrawing drawing;
    int draws = 0;
    for (Canvas* canvas : { &direct, &cached }) {
        cairo_translate(canvas->cr, 30, 30);
        cairo_rotate(canvas->cr, 0.5);
    }
    outlinedSquare(direct.cr, 1);
    for (int i = 0; i < 2; ++i)
        drawing.draw(cached.cr, "turned", [&](cairo_t* cr) {
            ++draws;
            if (i == 1)
                outlinedSquare(cr, 1);
        });
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(cached.pixels(), direct.pixels());
}

TEST(CachedDrawing, NothingInkedPlacesNothingAndIsKept)
{
    Canvas canvas(20, 20);
    const auto blank = canvas.pixels();
    render::CachedDrawing drawing;
    int draws = 0;
    for (int i = 0; i < 3; ++i)
        drawing.draw(canvas.cr, "", [&](cairo_t*) { ++draws; });
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(canvas.pixels(), blank);
}

// Ink wider than any kept picture may be is drawn as it is each time, and recorded only once.
TEST(CachedDrawing, ADrawingTooLargeToKeepIsDrawnEachTimeAndRecordedOnce)
{
    Canvas direct(40, 40), cached(40, 40);
    auto wide = [](cairo_t* cr) {
        cairo_rectangle(cr, -10000, 5, 20000, 10);
        cairo_set_source_rgba(cr, 0.2, 0.4, 0.6, 1);
        cairo_fill(cr);
    };
    wide(direct.cr);
    render::CachedDrawing drawing;
    int draws = 0;
    for (int i = 0; i < 3; ++i)
        drawing.draw(cached.cr, "wide", [&](cairo_t* cr) {
            ++draws;
            wide(cr);
        });
    EXPECT_EQ(draws, 4);
    EXPECT_EQ(cached.pixels(), direct.pixels());
}
