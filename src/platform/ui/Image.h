#pragma once

#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

// Immutable pixels (8-bit RGBA, straight alpha, rows top to bottom, no padding), or a named
// placeholder standing for a bundle image that is missing. One pixel is one point. Every
// operation is safe from any thread: uploads scale pictures off the main thread.
class Image {
public:
    // Looks in Settings::shared().resources_dir for `name`, `name.png`, then `name.jpg`. A missing
    // or unreadable file gives a placeholder that keeps the name, so a screen still shows where
    // the picture belongs and tests can tell which one was asked for.
    static std::shared_ptr<Image> named(const std::string& name);
    // A placeholder of zero size (what a missing bundle image is).
    static std::shared_ptr<Image> placeholder(const std::string& name);
    // nullptr when the sizes are not positive or the buffer is not w * h * 4 bytes.
    static std::shared_ptr<Image> fromRGBA(int w, int h, std::vector<uint8_t> rgba);
    // PNG or JPEG; nullptr if neither, broken, or larger than the pixel limit. The size is read
    // from the header first, so a picture past the limit is refused before anything is decoded.
    static std::shared_ptr<Image> fromData(const std::vector<uint8_t>& bytes);
    static std::shared_ptr<Image> fromFile(const std::string& path);
    // As fromData, but only the header is read now: the pixels are decoded the first time they
    // are asked for (drawn, encoded). Data that turns out broken then gives no pixels, and the
    // picture draws as nothing.
    static std::shared_ptr<Image> decodedWhenDrawn(std::vector<uint8_t> bytes);
    // The width and height a PNG or JPEG header declares (as shown, after a camera's turn), or
    // nothing when the bytes are neither or the header is broken. Decodes no pixels.
    struct Header {
        int width = 0;
        int height = 0;
    };
    static std::optional<Header> readHeader(const std::vector<uint8_t>& bytes);
    // Whether a picture of this size may be held: larger ones are refused.
    static bool acceptableSize(int64_t width, int64_t height);
    // Copies an ARGB32 or RGB24 surface; nullptr for other formats or an empty surface.
    static std::shared_ptr<Image> fromCairoSurface(cairo_surface_t* surface);

    Size size() const { return { static_cast<double>(m_width), static_cast<double>(m_height) }; }
    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }
    // Empty for a placeholder, and for data that turned out broken when decoded late.
    const std::vector<uint8_t>& rgba() const;
    // Whether the pixels are held already (a late picture that has not been drawn has none).
    bool isDecoded() const;
    bool isPlaceholder() const { return m_placeholder; }
    // The bundle name for named images and placeholders, else empty.
    const std::string& name() const { return m_name; }

    // Empty for a placeholder.
    std::vector<uint8_t> pngData() const;
    // quality from 0 (smallest) to 1 (best), as the phone takes it. Empty for a placeholder.
    std::vector<uint8_t> jpegData(double quality) const;

    // A new ARGB32 surface with these pixels (premultiplied, as Cairo draws them); the caller
    // destroys it. A placeholder gives a 1 x 1 transparent surface so callers need no special case.
    cairo_surface_t* newCairoSurface() const;

private:
    struct Private {
        explicit Private() = default;
    };

public:
    explicit Image(Private) { }

private:
    int m_width = 0;
    int m_height = 0;
    // A picture decoded late keeps its data until then; the lock guards both.
    mutable std::mutex m_decodeLock;
    mutable std::vector<uint8_t> m_encoded;
    mutable std::vector<uint8_t> m_rgba;
    bool m_placeholder = false;
    std::string m_name;
};

}
