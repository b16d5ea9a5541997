#pragma once

#include "platform/ui/Control.h"

#include <map>
#include <memory>
#include <optional>

namespace ui {

class Image;

// A horizontal slider: the thumb follows the finger along the track, each move sends
// ValueChanged, lifting the finger TouchUpInside or TouchUpOutside.
class Slider : public Control {
public:
    Slider() = default;
    explicit Slider(const Rect& frame) : Control(frame) { }
    const char* className() const override { return "Slider"; }

    float value() const { return m_value; }
    // Clamped to the minimum and maximum.
    void setValue(float value, bool animated = false);
    float minimumValue() const { return m_minimum; }
    float maximumValue() const { return m_maximum; }
    void setMinimumValue(float value);
    void setMaximumValue(float value);
    // Whether moves send ValueChanged while the finger is down (else once, when it lifts).
    bool continuous = true;

    std::optional<Color> minimumTrackTintColor;
    std::optional<Color> maximumTrackTintColor;
    void setThumbImage(std::shared_ptr<Image> image, ControlState state);
    std::shared_ptr<Image> thumbImage(ControlState state) const;
    std::shared_ptr<Image> currentThumbImage() const;

    // The share of the track left of the thumb, 0...1.
    double fraction() const;

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;

private:
    float m_value = 0;
    float m_minimum = 0;
    float m_maximum = 1;
    std::map<ControlState, std::shared_ptr<Image>> m_thumbs;
    bool m_movedSinceDown = false;
};

}
