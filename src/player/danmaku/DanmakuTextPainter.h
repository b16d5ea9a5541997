#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <string>

// The drawing calls a bullet-comment label makes for its outlined text; a canvas that draws
// pixels implements them on its graphics context.
class DanmakuTextPainter {
public:
    enum class TextMode { Stroke, Fill };

    virtual ~DanmakuTextPainter() = default;
    virtual void setLineWidth(double width) = 0;
    virtual void setRoundLineJoin() = 0;
    virtual void setTextDrawingMode(TextMode mode) = 0;
    virtual void drawText(const std::string& text, double fontSize, const ui::Color& color, const ui::Rect& rect) = 0;
    virtual void setStrokeColor(const ui::Color& color) = 0;
    virtual void strokeLine(ui::Point from, ui::Point to) = 0;
};
