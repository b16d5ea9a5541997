#pragma once

#include "platform/ui/DecodeError.h"
#include "platform/ui/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

// Immutable pixels (8-bit RGBA, straight alpha, rows top to bottom, no padding), or a named
// placeholder standing for a bundle image that is missing. One pixel is one point, except for a
// picture decoded smaller than it is (to the size it is drawn at): its size stays the picture's,
// and it holds fewer pixels. Every operation is safe from any thread: uploads scale pictures off
// the main thread.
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
    // The bytes of a picture's file, in one piece of its size; empty when it cannot be read.
    static std::vector<uint8_t> fileBytes(const std::string& path);

    struct DecodeOptions {
        // The pixels wanted (as shown, after a camera's turn), at most the picture's own; 0 for
        // the picture's own. The picture is shrunk as it is read, never held whole.
        int width = 0;
        int height = 0;
        // Asked now and then while decoding: true stops it.
        std::function<bool()> shouldStop = {};
        // The most memory the decode may take (its decoder's buffers and the pixels); 0 for no
        // bound but the pixel limit. A picture that would need more is refused as too large
        // before that memory is taken.
        size_t memoryLimit = 0;
        // The part of the picture that is shown, in its points (as shown); empty for all of it.
        // Only the pixels of that part (at the size above) are decoded and kept, each as the whole
        // picture would have it, with a few around it for drawing's sake.
        Rect part = {};
    };
    struct Decoded {
        std::shared_ptr<Image> image;
        DecodeError error = DecodeError::None;
    };
    // As fromData, with the reason of a failure. A picture that does not decode whole (cut short,
    // corrupt) or whose decoding would take unbounded time (a progressive file whose scans
    // together cover too many blocks) is refused.
    static Decoded decode(std::span<const uint8_t> bytes, const DecodeOptions& options);
    static Decoded decode(std::span<const uint8_t> bytes);
    // As fromData, but only the header is read now: the pixels (`width` × `height` of them, as in
    // DecodeOptions) are decoded the first time they are asked for (drawn, encoded). Data that
    // turns out broken then gives no pixels, and the picture draws as nothing.
    static std::shared_ptr<Image> decodedWhenDrawn(std::vector<uint8_t> bytes, int width = 0, int height = 0);
    // The width and height a PNG or JPEG header declares (as shown, after a camera's turn), or
    // nothing when the bytes are neither or the header is broken. Decodes no pixels.
    struct Header {
        int width = 0;
        int height = 0;
        // Whether decoding holds a buffer as large as the whole picture, whatever size it is
        // decoded at: a progressive (or otherwise multi-scan) JPEG, an interlaced PNG.
        bool wholeBuffer = false;
    };
    static std::optional<Header> readHeader(std::span<const uint8_t> bytes);
    // Whether a picture of this size may be held: larger ones are refused.
    static bool acceptableSize(int64_t width, int64_t height);
    // Copies an ARGB32 or RGB24 surface; nullptr for other formats or an empty surface.
    static std::shared_ptr<Image> fromCairoSurface(cairo_surface_t* surface);

    Size size() const { return { static_cast<double>(m_pointWidth), static_cast<double>(m_pointHeight) }; }
    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }
    // The part of the picture the pixels cover, in its points: all of it, unless it was decoded
    // for a view that shows only part of it.
    Rect part() const;
    // Where the pixels land when the whole picture is drawn in `whole`.
    Rect partIn(const Rect& whole) const;
    // Empty for a placeholder, and for data that turned out broken when decoded late.
    const std::vector<uint8_t>& rgba() const;
    // Whether the pixels are held already (a late picture that has not been drawn has none).
    bool isDecoded() const;
    bool isPlaceholder() const { return m_placeholder; }
    // The bytes this picture holds: its pixels, or the data it will decode them from too.
    size_t cost() const;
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
    int m_pointWidth = 0;
    int m_pointHeight = 0;
    // Empty for the whole picture.
    Rect m_part;
    // A picture decoded late keeps its data until then; the lock guards both.
    mutable std::mutex m_decodeLock;
    mutable std::vector<uint8_t> m_encoded;
    mutable std::vector<uint8_t> m_rgba;
    bool m_placeholder = false;
    std::string m_name;
};

}
