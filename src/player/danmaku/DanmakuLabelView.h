#pragma once

#include "platform/render/CachedDrawing.h"
#include "platform/ui/Label.h"

class DanmakuLabel;

// The view that shows one comment on the overlay: a one-line label with a clear background.
// While its comment label is alive it draws through DanmakuLabel::drawTextInRect (outlined text,
// the user's own comment underlined); otherwise as a plain label.
class DanmakuLabelView : public ui::Label {
public:
    DanmakuLabelView();
    const char* className() const override { return "DanmakuLabel"; }

    bool underLineEnable = false;
    // The label whose drawing this view shows; cleared by that label when it goes.
    const DanmakuLabel* owner = nullptr;

    bool drawRect(cairo_t* context, const ui::Rect& rect) const override;

private:
    // An outlined text costs far more to draw than to place, and a comment crosses the screen
    // over hundreds of frames unchanged.
    mutable render::CachedDrawing m_drawing;
};
