#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

// A run of the text drawn in its own colour or font (UTF-16 range, as the phone counts).
struct TextAttributeRun {
    size_t location = 0;
    size_t length = 0;
    std::optional<Color> color;
    std::optional<Font> font;
};

class Label : public View {
public:
    Label();
    explicit Label(const Rect& frame);
    const char* className() const override { return "Label"; }

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    Color textColor() const { return m_textColor; }
    void setTextColor(Color color) { m_textColor = color; setNeedsDisplay(); }
    std::optional<Color> highlightedTextColor;
    const Font& font() const { return m_font; }
    void setFont(Font font);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment) { m_alignment = alignment; setNeedsDisplay(); }
    // 0 = as many lines as needed.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool adjustsFontSizeToFitWidth = false;
    double minimumScaleFactor = 0;
    // Colour and font runs over the text, and the paragraph's extra space between lines (points);
    // both cleared by setText.
    const std::vector<TextAttributeRun>& attributeRuns() const { return m_runs; }
    double lineSpacing() const { return m_lineSpacing; }
    void setAttributedText(std::string text, std::vector<TextAttributeRun> runs, double lineSpacing = 0);

    Size sizeThatFits(Size size) const override;
    // The lines as the label shows them in its bounds: wrapped, limited, truncated.
    std::vector<std::string> displayedLines() const;
    // The colour the text is drawn in now (highlighted or disabled).
    Color currentTextColor() const;

private:
    std::string m_text;
    Color m_textColor = Color::black();
    Font m_font = Font::system(17);
    TextAlignment m_alignment = TextAlignment::Natural;
    int m_numberOfLines = 1;
    LineBreakMode m_lineBreakMode = LineBreakMode::TruncateTail;
    bool m_highlighted = false;
    bool m_enabled = true;
    std::vector<TextAttributeRun> m_runs;
    double m_lineSpacing = 0;
};

}
