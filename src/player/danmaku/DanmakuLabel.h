#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

class DanmakuTextPainter;

// The label that draws one comment: outlined text, underlined for the user's own comments.
// It keeps what the renderer set on it; a canvas subclasses it to carry the changes over to
// whatever shows the text.
class DanmakuLabel {
public:
    DanmakuLabel() = default;
    virtual ~DanmakuLabel() = default;
    DanmakuLabel(const DanmakuLabel&) = delete;
    DanmakuLabel& operator=(const DanmakuLabel&) = delete;

    bool underLineEnable = false;

    const std::shared_ptr<const std::string>& text() const { return m_text; }
    double fontSize() const { return m_fontSize; }
    const ui::Color& textColor() const { return m_textColor; }
    double alpha() const { return m_alpha; }
    const ui::Rect& frame() const { return m_frame; }

    virtual void setText(std::shared_ptr<const std::string> text) { m_text = std::move(text); }
    virtual void setFontSize(double size) { m_fontSize = size; }
    virtual void setTextColor(const ui::Color& color) { m_textColor = color; }
    virtual void setAlpha(double alpha) { m_alpha = alpha; }
    virtual void setFrame(const ui::Rect& frame) { m_frame = frame; }
    // Moves the frame to `to` at an even speed over `duration` seconds, starting from where the
    // label shows now. The frame takes the end value at once, as a view animation does.
    virtual void animateFrame(const ui::Rect& to, double duration);
    // Where the label shows at this moment (the frame when nothing moves it).
    virtual ui::Rect presentationFrame() const { return m_frame; }
    virtual bool isAnimating() const { return false; }
    virtual void cancelAnimations() { }
    virtual void removeFromCanvas() { }

    // Draws the text twice, a dark outline under the coloured fill, so that it reads over any
    // picture; the user's own comment gets a red line along its bottom edge.
    void drawTextInRect(const ui::Rect& rect, DanmakuTextPainter& painter) const;

protected:
    std::shared_ptr<const std::string> m_text;
    double m_fontSize = 17;
    ui::Color m_textColor = ui::Color::black();
    double m_alpha = 1;
    ui::Rect m_frame;
};
