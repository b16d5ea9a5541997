#pragma once

#include "platform/ui/Control.h"

#include <optional>

namespace ui {

// The platform's on/off switch (51 x 31). A user's tap toggles it and sends ValueChanged;
// setOn() from code sends nothing.
class Switch : public Control {
public:
    Switch();
    explicit Switch(const Rect& frame);
    const char* className() const override { return "Switch"; }

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    std::optional<Color> onTintColor;
    std::optional<Color> thumbTintColor;

    Size sizeThatFits(Size) const override { return { 51, 31 }; }

protected:
    void didTapInside(const Touch&) override;

private:
    bool m_on = false;
};

}
