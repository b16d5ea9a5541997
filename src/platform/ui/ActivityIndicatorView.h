#pragma once

#include "platform/ui/View.h"

#include <optional>

namespace ui {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
    const char* className() const override { return "ActivityIndicatorView"; }

    ActivityIndicatorStyle style;
    std::optional<Color> color;
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

private:
    bool m_hidesWhenStopped = true;
    bool m_animating = false;
};

}
