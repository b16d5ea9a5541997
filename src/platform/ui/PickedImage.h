#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace ui {

// A still picture the image picker hands over: its file and the size it comes at, read from the
// header. None of it is decoded when it is picked: a photo can hold tens of megapixels, and the
// one taking it knows the size it needs, so it decodes the picture at that size, off the main
// thread, within its budget.
class PickedImage {
public:
    // The picture in the file at `path` as taken; with `bound`, as an editing picker hands it
    // over: fitted within `bound` × `bound` pixels (never enlarged). nullptr when the file is no
    // PNG or JPEG whose header reads.
    static std::shared_ptr<PickedImage> fromFile(const std::string& path, int bound = 0);

    const std::string& path() const { return m_path; }
    // The size it comes at (as shown, after a camera's turn).
    Size size() const { return { static_cast<double>(m_width), static_cast<double>(m_height) }; }

    // Decodes the picture at no more than `width` × `height` pixels (0: its size), taking at most
    // `memoryLimit` bytes, the file's included: a file or a decode that would need more is refused
    // as too large before that memory is taken. An edited picture comes as a picture of the pixels
    // decoded. Blocking; for a worker thread. `shouldStop` is asked now and then.
    Image::Decoded decode(int width, int height, size_t memoryLimit, const std::function<bool()>& shouldStop = {}) const;

private:
    std::string m_path;
    int m_width = 0;
    int m_height = 0;
    bool m_edited = false;
};

}
