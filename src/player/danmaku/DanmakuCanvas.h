#pragma once

#include "platform/ui/Geometry.h"

#include <cstddef>
#include <memory>

class DanmakuLabel;

// Where the renderer puts its labels: the overlay view itself in the app, a recorder in tests.
class DanmakuCanvas {
public:
    virtual ~DanmakuCanvas() = default;

    // The size of the canvas frame.
    virtual ui::Size canvasSize() const = 0;
    // The overlay's frame changed to this size (a canvas that is the view itself ignores it).
    virtual void setCanvasSize(ui::Size size) { (void)size; }
    // A new label with a clear background, not yet on the canvas.
    virtual std::unique_ptr<DanmakuLabel> makeLabel() = 0;
    // Puts the label among the canvas's subviews at `index` (at the end when fewer are there).
    virtual void insertLabel(DanmakuLabel& label, std::size_t index) = 0;
};
