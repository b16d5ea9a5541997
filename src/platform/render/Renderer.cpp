/*
 * Turns a view or window into pixels. draw sizes a Cairo image surface from the screen or view
 * size times the scale. paint then fills it through a Painter, which first indexes the tree's
 * masks and then draws from the root; for a window it also asks every registered overlay source,
 * in the order added, for overlays to lay on top. The render and image methods differ only in
 * target and in whether a PNG path is given, while drawWindow paints straight onto a caller's
 * context. Overlay sources live in one process-wide list shared by every Renderer.
 */
#include "platform/render/Renderer.h"

#include "platform/render/Drawing.h"
#include "platform/render/OverlayDrawing.h"
#include "platform/render/Painter.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace render {

namespace {

// A function-local static is built on its first call, so a source added during another file's
// static initialisation finds the list ready; entries stay in insertion order, which is the order
// their overlays are drawn.
std::vector<std::pair<int, Renderer::OverlaySource>>& overlaySources()
{
    static std::vector<std::pair<int, Renderer::OverlaySource>> sources;
    return sources;
}

}

// Empty text returns before a layout is made, so neither the surface nor the path changes. The
// layout's top left sits at the point set by cairo_move_to. In path mode the glyph outlines are
// only appended to the current path, for the caller to fill or stroke. The layout is released
// either way.
void showTextLine(cairo_t* cr, const std::string& text, const ui::Font& font, ui::Point topLeft, bool pathOnly)
{
    if (text.empty())
        return;
    PangoLayout* layout = newLayout(font);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    cairo_move_to(cr, topLeft.x, topLeft.y);
    if (pathOnly)
        pango_cairo_layout_path(cr, layout);
    else
        pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

Renderer::Renderer(double scale)
{
    // Goes through setScale, so a zero or negative scale becomes 1 here as it would later.
    setScale(scale);
}

int Renderer::addOverlaySource(OverlaySource source)
{
    // Tokens start at 1, grow by one per call and are never reused, so removing one token cannot
    // take out a source added after it.
    static int next = 1;
    int token = next++;
    overlaySources().emplace_back(token, std::move(source));
    return token;
}

void Renderer::removeOverlaySource(int token)
{
    // A token that is unknown or already removed matches nothing and changes nothing.
    auto& sources = overlaySources();
    std::erase_if(sources, [token](const auto& entry) { return entry.first == token; });
}

void Renderer::drawOverlay(cairo_t* cr, const Overlay& overlay, ui::Size screen)
{
    // Saved and restored around the whole overlay, so the dim colour and whatever a draw function
    // sets do not carry into the next overlay; the dim is 40% black over the full screen in
    // points, under the box.
    cairo_save(cr);
    if (overlay.dimsBackground) {
        cairo_rectangle(cr, 0, 0, screen.width, screen.height);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
        cairo_fill(cr);
    }
    switch (overlay.kind) {
    case Overlay::Kind::Alert:
        drawAlert(cr, overlay, screen);
        break;
    case Overlay::Kind::ActionSheet:
        drawActionSheet(cr, overlay, screen);
        break;
    case Overlay::Kind::Toast:
        drawToast(cr, overlay, screen);
        break;
    case Overlay::Kind::Progress:
        drawProgress(cr, overlay, screen);
        break;
    }
    cairo_restore(cr);
}

// Lays out, sizes a surface, paints, then either writes a PNG to `path` or, with an empty path,
// wraps the surface in an Image. `written` is true for an empty path and otherwise only when the
// PNG write succeeds; the returned image is null whenever a path was given. Example: a 375×667
// point screen at scale 2 gives a 750×1334 pixel surface.
std::shared_ptr<ui::Image> Renderer::draw(const ui::View& view, Target target, const std::string& path, bool* written) const
{
    // What is on the screen is what the loop laid out at the end of its turn; do that now.
    const_cast<ui::View&>(view).layoutIfNeeded();
    // A window is drawn at the main screen's size whatever its own frame; a view at its own
    // bounds.
    Size size = target == Target::Window ? ui::Screen::main().bounds().size : view.bounds().size;
    // Cairo's surfaces stop at 32767 pixels a side; a view that large is a layout fault, and the
    // picture keeps its top left part rather than failing.
    auto pixels = [this](double points) {
        // Rounds up so a fractional edge keeps its last pixel: 100.2 points at scale 2 is 200.4,
        // drawn as 201. Zero, negative, infinite and NaN sizes all become 1 pixel, so the surface
        // always gets a positive size.
        double p = std::ceil(points * m_scale);
        return std::isfinite(p) ? static_cast<int>(std::clamp(p, 1.0, 16384.0)) : 1;
    };
    int w = pixels(size.width), h = pixels(size.height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    paint(view, target, size, cr);
    // The context is destroyed before the surface is flushed and read, so every drawing operation
    // has reached the pixels before they are written or wrapped.
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (written)
        *written = path.empty() || cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    std::shared_ptr<ui::Image> image = path.empty() ? ui::Image::fromCairoSurface(surface) : nullptr;
    cairo_surface_destroy(surface);
    return image;
}

void Renderer::drawWindow(const ui::Window& window, cairo_t* cr) const
{
    const_cast<ui::Window&>(window).layoutIfNeeded();
    // The save and restore undo the cairo_scale that paint applies, so a context reused from frame
    // to frame is not scaled again on each call.
    cairo_save(cr);
    paint(window, Target::Window, ui::Screen::main().bounds().size, cr);
    cairo_restore(cr);
}

void Renderer::paint(const ui::View& view, Target target, Size size, cairo_t* cr) const
{
    if (target == Target::Window) {
        // An empty window shows the black of the glass.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    // From here on the Painter and the overlays work in points; `size`, used for the overlays, is
    // in points too.
    cairo_scale(cr, m_scale, m_scale);
    // Cleared for each picture so missingPictures() reports only the latest one; t_missingPictures
    // points at the list only while the tree is drawn, and is reset before the overlays.
    m_missingPictures.clear();
    t_missingPictures = &m_missingPictures;
    Painter painter(cr);
    // index runs before drawView because drawView uses the mask set it fills to draw a masking
    // view only as its layer's mask.
    painter.index(view);
    painter.drawView(view, true);
    t_missingPictures = nullptr;
    if (target == Target::Window) {
        auto& window = static_cast<const ui::Window&>(view);
        // A copy: a source may add or remove sources while it is asked.
        auto sources = overlaySources();
        for (const auto& [token, source] : sources) {
            (void)token;
            for (const auto& overlay : source(window))
                drawOverlay(cr, overlay, size);
        }
    }
}

bool Renderer::renderWindow(const ui::Window& window, const std::string& path) const
{
    bool written = false;
    draw(window, Target::Window, path, &written);
    return written;
}

bool Renderer::renderView(const ui::View& view, const std::string& path) const
{
    bool written = false;
    draw(view, Target::View, path, &written);
    return written;
}

std::shared_ptr<ui::Image> Renderer::imageOfWindow(const ui::Window& window) const
{
    return draw(window, Target::Window, {}, nullptr);
}

std::shared_ptr<ui::Image> Renderer::imageOfView(const ui::View& view) const
{
    return draw(view, Target::View, {}, nullptr);
}

}
