#include "platform/render/CachedDrawing.h"

#include <cmath>

namespace render {

namespace {

// Larger kept pixels than this a side are not kept: such a drawing is made each time.
constexpr int maxSide = 16384;

}

CachedDrawing::~CachedDrawing()
{
    clear();
}

void CachedDrawing::clear()
{
    if (m_surface)
        cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    m_kept = false;
    m_direct = false;
    m_key.clear();
}

void CachedDrawing::keep(const std::string& key, double scaleX, double scaleY, const std::function<void(cairo_t*)>& draw)
{
    clear();
    m_kept = true;
    m_key = key;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    // The drawing's ink may reach past any box it was given (an outline, a glyph's overhang):
    // record it first and keep exactly what it covers.
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* recorder = cairo_create(recording);
    cairo_scale(recorder, scaleX, scaleY);
    draw(recorder);
    cairo_destroy(recorder);
    double x = 0, y = 0, width = 0, height = 0;
    cairo_recording_surface_ink_extents(recording, &x, &y, &width, &height);
    const int left = static_cast<int>(std::floor(x));
    const int top = static_cast<int>(std::floor(y));
    const int right = static_cast<int>(std::ceil(x + width));
    const int bottom = static_cast<int>(std::ceil(y + height));
    if (right > left && bottom > top) {
        cairo_surface_t* surface = nullptr;
        if (right - left <= maxSide && bottom - top <= maxSide) {
            surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, right - left, bottom - top);
            cairo_t* painter = cairo_create(surface);
            cairo_set_source_surface(painter, recording, -left, -top);
            cairo_paint(painter);
            cairo_destroy(painter);
        }
        if (surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
            m_surface = surface;
            m_left = left;
            m_top = top;
        } else {
            if (surface)
                cairo_surface_destroy(surface);
            m_direct = true;
        }
    }
    cairo_surface_destroy(recording);
}

void CachedDrawing::draw(cairo_t* context, const std::string& key, const std::function<void(cairo_t*)>& draw)
{
    cairo_matrix_t matrix;
    cairo_get_matrix(context, &matrix);
    if (matrix.xy != 0 || matrix.yx != 0 || !(matrix.xx > 0) || !(matrix.yy > 0)) {
        clear();
        draw(context);
        return;
    }
    if (!m_kept || key != m_key || matrix.xx != m_scaleX || matrix.yy != m_scaleY)
        keep(key, matrix.xx, matrix.yy, draw);
    if (m_direct) {
        draw(context);
        return;
    }
    if (!m_surface)
        return;
    // The origin in device pixels, rounded, so that the kept pixels land on whole pixels and are
    // copied rather than resampled.
    double originX = 0, originY = 0;
    cairo_user_to_device(context, &originX, &originY);
    cairo_save(context);
    cairo_identity_matrix(context);
    cairo_set_source_surface(context, m_surface, std::round(originX) + m_left, std::round(originY) + m_top);
    cairo_paint(context);
    cairo_restore(context);
}

}
