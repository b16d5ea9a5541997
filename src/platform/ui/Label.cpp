#include "platform/ui/Label.h"

#include <cmath>

namespace ui {

Label::Label()
{
    setUserInteractionEnabled(false);
    setBackgroundColor(std::nullopt);
    setOpaque(false);
}

Label::Label(const Rect& frame)
    : Label()
{
    setFrame(frame);
}

void Label::setText(std::string text)
{
    m_runs.clear();
    if (text == m_text)
        return;
    m_text = std::move(text);
    setNeedsDisplay();
}

void Label::setAttributedText(std::string text, std::vector<TextAttributeRun> runs)
{
    m_text = std::move(text);
    m_runs = std::move(runs);
    setNeedsDisplay();
}

void Label::setFont(Font font)
{
    m_font = font;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines)
{
    m_numberOfLines = std::max(0, lines);
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreakMode = mode;
    setNeedsDisplay();
}

Size Label::sizeThatFits(Size size) const
{
    // A one-line label grows sideways; a multi-line one wraps within the given width.
    Size box = m_numberOfLines == 1 ? Size { 0, 0 } : Size { size.width, 0 };
    Size measured = TextMetrics::measure(m_text, m_font, box,
                                         m_numberOfLines == 1 ? LineBreakMode::Clip : LineBreakMode::WordWrap,
                                         m_numberOfLines);
    return { std::ceil(measured.width), std::ceil(measured.height) };
}

std::vector<std::string> Label::displayedLines() const
{
    Size box = bounds().size;
    // A one-line label never wraps: what does not fit is cut by the break mode.
    if (m_numberOfLines == 1) {
        auto mode = m_lineBreakMode;
        if (mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharWrap)
            mode = LineBreakMode::Clip;
        return TextMetrics::lines(m_text, m_font, { box.width, 0 }, mode, 1);
    }
    return TextMetrics::lines(m_text, m_font, box, m_lineBreakMode, m_numberOfLines);
}

Color Label::currentTextColor() const
{
    if (m_highlighted && highlightedTextColor)
        return *highlightedTextColor;
    if (!m_enabled)
        return m_textColor.withAlpha(m_textColor.alpha * 0.44);
    return m_textColor;
}

}
