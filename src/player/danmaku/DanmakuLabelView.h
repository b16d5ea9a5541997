#pragma once

#include "platform/ui/Label.h"

// The view that shows one comment on the overlay: a one-line label with a clear background.
// The screen renderer draws it as a label; the outline and the underline of the comment are
// described by DanmakuLabel::drawTextInRect.
class DanmakuLabelView : public ui::Label {
public:
    DanmakuLabelView();
    const char* className() const override { return "DanmakuLabel"; }

    bool underLineEnable = false;
};
