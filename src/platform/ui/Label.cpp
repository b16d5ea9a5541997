#include "platform/ui/Label.h"

#include <algorithm>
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
    if (m_lineSpacing != 0) {
        m_lineSpacing = 0;
        setNeedsDisplay();
    }
    if (text == m_text)
        return;
    m_text = std::move(text);
    setNeedsDisplay();
}

void Label::setAttributedText(std::string text, std::vector<TextAttributeRun> runs, double lineSpacing)
{
    m_text = std::move(text);
    m_runs = std::move(runs);
    m_lineSpacing = std::max(0.0, lineSpacing);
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
    const LineBreakMode mode = m_numberOfLines == 1 ? LineBreakMode::Clip : LineBreakMode::WordWrap;
    Size measured = TextMetrics::measure(m_text, m_font, box, mode, m_numberOfLines);
    if (m_lineSpacing > 0 && m_numberOfLines != 1) {
        const size_t lines = TextMetrics::lines(m_text, m_font, box, mode, m_numberOfLines).size();
        if (lines > 1)
            measured.height += m_lineSpacing * static_cast<double>(lines - 1);
    }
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
    if (m_lineSpacing <= 0)
        return TextMetrics::lines(m_text, m_font, box, m_lineBreakMode, m_numberOfLines);
    // The spacing lies between the lines: as many whole lines as fit the height with it, at
    // least one, the last shortened the way the break mode says.
    auto lines = TextMetrics::lines(m_text, m_font, { box.width, 0 }, m_lineBreakMode, m_numberOfLines);
    if (box.height <= 0)
        return lines;
    const double pitch = TextMetrics::lineHeight(m_font) + m_lineSpacing;
    const auto fit = static_cast<size_t>(std::max(1.0, std::floor((box.height + m_lineSpacing + 0.01) / pitch)));
    if (fit >= lines.size())
        return lines;
    return TextMetrics::lines(m_text, m_font, { box.width, 0 }, m_lineBreakMode, static_cast<int>(fit));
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
