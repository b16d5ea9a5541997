#pragma once

#include <cairo.h>

#include <functional>
#include <string>

namespace render {

// A view's drawing kept as pixels between frames, as a phone keeps a layer's backing store: what
// does not change is drawn once and then only placed, at the nearest whole device pixel. Only for
// a context that scales and moves but does not turn or skew; elsewhere the drawing is simply
// made. Main thread only, like all drawing.
class CachedDrawing {
public:
    CachedDrawing() = default;
    ~CachedDrawing();
    CachedDrawing(const CachedDrawing&) = delete;
    CachedDrawing& operator=(const CachedDrawing&) = delete;

    // Draws what `draw` draws in the context's current coordinates. The pixels kept are drawn
    // again when `key` (everything the drawing depends on, besides the device scale) changed.
    void draw(cairo_t* context, const std::string& key, const std::function<void(cairo_t*)>& draw);
    // Lets the kept pixels go.
    void clear();

private:
    // Records the drawing for `key` at the scale and keeps its pixels.
    void keep(const std::string& key, double scaleX, double scaleY, const std::function<void(cairo_t*)>& draw);

    bool m_kept = false;                  // for m_key and the scale; no surface when nothing was inked
    bool m_direct = false;                // too large to keep: drawn each time
    cairo_surface_t* m_surface = nullptr;
    std::string m_key;
    double m_scaleX = 0;
    double m_scaleY = 0;
    // Where the pixels' top left lies from the drawing's origin, in device pixels.
    int m_left = 0;
    int m_top = 0;
};

}
