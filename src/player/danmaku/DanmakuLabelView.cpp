#include "player/danmaku/DanmakuLabelView.h"

#include "player/danmaku/DanmakuCairoPainter.h"
#include "player/danmaku/DanmakuLabel.h"

#include <cstring>

namespace {

void appendNumbers(std::string& key, std::initializer_list<double> numbers)
{
    for (double number : numbers) {
        char bytes[sizeof number];
        std::memcpy(bytes, &number, sizeof number);
        key.append(bytes, sizeof bytes);
    }
}

// Everything the label's drawing depends on.
std::string drawingKey(const DanmakuLabel& label, const ui::Rect& rect)
{
    std::string key = label.text() ? *label.text() : std::string();
    const ui::Color& color = label.textColor();
    appendNumbers(key, { label.fontSize(), color.red, color.green, color.blue, color.alpha, label.underLineEnable ? 1.0 : 0.0,
                         label.frame().width(), label.frame().height(), rect.x(), rect.y(), rect.width(), rect.height() });
    return key;
}

}

DanmakuLabelView::DanmakuLabelView()
{
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
    setNumberOfLines(1);
    // The frame is the measured width of the text: nothing to truncate.
    setLineBreakMode(ui::LineBreakMode::Clip);
}

bool DanmakuLabelView::drawRect(cairo_t* context, const ui::Rect& rect) const
{
    if (!owner)
        return false;
    m_drawing.draw(context, drawingKey(*owner, rect), [&](cairo_t* target) {
        DanmakuCairoPainter painter(target);
        owner->drawTextInRect(rect, painter);
    });
    return true;
}
