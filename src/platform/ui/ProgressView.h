#pragma once

#include "platform/ui/View.h"

#include <optional>

namespace ui {

class ProgressView : public View {
public:
    ProgressView() = default;
    explicit ProgressView(const Rect& frame) : View(frame) { }
    const char* className() const override { return "ProgressView"; }

    double progress() const { return m_progress; }
    // Clamped to 0...1.
    void setProgress(double progress, bool animated = false);
    std::optional<Color> progressTintColor;
    std::optional<Color> trackTintColor;

private:
    double m_progress = 0;
};

}
