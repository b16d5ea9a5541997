#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>

// An on/off switch whose backgrounds, borders, thumb and corner shape the host chooses, with a
// text on each background; the thumb reads "弹幕". A tap on the thumb or the background, or a
// drag of the thumb, slides it over in 0.2 s and then sends ValueChanged (only when the state
// really changed).
class DVOColorSwitch : public ui::Control {
public:
    enum Shape { Round = 0, RoundedRectangle = 1, Square = 2 };

    // The look is built for this frame's size; later size changes do not move the parts.
    explicit DVOColorSwitch(const ui::Rect& frame);
    const char* className() const override { return "DVOColorSwitch"; }

    bool isOn() const { return m_on; }
    // At once, without animation or event.
    void setOn(bool on);

    bool shadow() const { return m_shadow; }
    void setShadow(bool shadow);
    int shape() const { return m_shape; }
    // 0 round, 1 rounded rectangle, 2 square; other values are stored and change nothing else.
    void setShape(int shape);

    const std::shared_ptr<ui::View>& onBackgroundView() const { return m_onBackgroundView; }
    const std::shared_ptr<ui::View>& offBackgroundView() const { return m_offBackgroundView; }
    const std::shared_ptr<ui::View>& thumbView() const { return m_thumbView; }
    const std::shared_ptr<ui::Label>& onBackLabel() const { return m_onBackLabel; }
    const std::shared_ptr<ui::Label>& offBackLabel() const { return m_offBackLabel; }

    const std::optional<ui::Color>& onTintColor() const { return m_onTintColor; }
    void setOnTintColor(std::optional<ui::Color> color);
    // The off background's colour (hides the view's inherited tint of the same name).
    const std::optional<ui::Color>& tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<ui::Color> color);
    const std::optional<ui::Color>& thumbTintColor() const { return m_thumbTintColor; }
    void setThumbTintColor(std::optional<ui::Color> color);
    // No colour removes the border.
    const std::optional<ui::Color>& onTintBorderColor() const { return m_onTintBorderColor; }
    void setOnTintBorderColor(std::optional<ui::Color> color);
    const std::optional<ui::Color>& tintBorderColor() const { return m_tintBorderColor; }
    void setTintBorderColor(std::optional<ui::Color> color);

    // Slides the thumb's centre to `destination` and fades the backgrounds for `on`; the state is
    // recorded when the slide finishes.
    void animateToDestination(ui::Point destination, double duration, bool on);
    void handleSwitchTap(ui::GestureRecognizer& recognizer);
    void handleBgTap(ui::GestureRecognizer& recognizer);
    void handlePan(ui::GestureRecognizer& recognizer);
    // Records the state; ValueChanged goes out only when it differs from the one before.
    void updateSwitch(bool on);

    // The thumb's centre x in each state.
    double offPosition() const;
    double onPosition() const;

private:
    void setupUI();
    void toggleByTap(ui::GestureRecognizer& recognizer);
    std::shared_ptr<DVOColorSwitch> self();

    bool m_on = false;
    bool m_shadow = false;
    int m_shape = 0;
    double m_width = 0;
    double m_height = 0;
    std::shared_ptr<ui::View> m_onBackgroundView;
    std::shared_ptr<ui::View> m_offBackgroundView;
    std::shared_ptr<ui::View> m_thumbView;
    std::optional<ui::Color> m_onTintColor;
    std::optional<ui::Color> m_tintColor;
    std::optional<ui::Color> m_thumbTintColor;
    std::optional<ui::Color> m_onTintBorderColor;
    std::optional<ui::Color> m_tintBorderColor;
    std::shared_ptr<ui::Label> m_onBackLabel;
    std::shared_ptr<ui::Label> m_offBackLabel;
};
