#pragma once

#include "platform/ui/Geometry.h"

namespace ui {
class Image;
class View;
}

namespace outside {

// What a view needs of a picture to draw it: the pixels a side of the whole picture, and the part
// of it that it shows, in the picture's points. A view that clips (an aspect fill of another
// shape) shows a part; one that does not, or a caller without a view, the whole.
struct PictureNeed {
    int width = 0;
    int height = 0;
    // Empty: the whole picture.
    ui::Rect part;

    // What `view` needs of a picture of `picture` points (nullptr, or a view not laid out yet:
    // anywhere on the screen).
    static PictureNeed of(const ui::View* view, ui::Size picture);
    // What serves both.
    PictureNeed with(const PictureNeed& other) const;
    // Whether `image` holds the pixels of `part` of the picture.
    static bool covers(const ui::Image& image, const ui::Rect& part);
    // Whether `image` serves this need: it holds the part, with as many pixels (or the picture's
    // own, when it was kept whole).
    bool servedBy(const ui::Image& image) const;
};

}
