#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

class DanmakuLabel;

// The view that shows one comment on the overlay.
class DanmakuLabelView : public ui::View {
public:
    DanmakuLabelView();
    const char* className() const override { return "DanmakuLabel"; }

    std::shared_ptr<const std::string> text;
    double fontSize = 17;
    ui::Color textColor = ui::Color::black();
    bool underLineEnable = false;
};
