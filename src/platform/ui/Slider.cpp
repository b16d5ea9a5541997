#include "platform/ui/Slider.h"

#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace ui {

void Slider::setValue(float value, bool animated)
{
    (void)animated;
    if (!std::isfinite(value))
        value = m_minimum;
    m_value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
}

void Slider::setMinimumValue(float value)
{
    m_minimum = value;
    m_maximum = std::max(m_maximum, value);
    setValue(m_value);
}

void Slider::setMaximumValue(float value)
{
    m_maximum = value;
    m_minimum = std::min(m_minimum, value);
    setValue(m_value);
}

void Slider::setThumbImage(std::shared_ptr<Image> image, ControlState state)
{
    m_thumbs[state] = std::move(image);
}

std::shared_ptr<Image> Slider::thumbImage(ControlState state) const
{
    auto found = m_thumbs.find(state);
    return found == m_thumbs.end() ? nullptr : found->second;
}

std::shared_ptr<Image> Slider::currentThumbImage() const
{
    if (auto image = thumbImage(state()))
        return image;
    return thumbImage(ControlState::Normal);
}

double Slider::fraction() const
{
    const double range = m_maximum - m_minimum;
    return range > 0 ? (m_value - m_minimum) / range : 0;
}

void Slider::touchesBegan(const std::vector<Touch>& touches)
{
    m_movedSinceDown = false;
    Control::touchesBegan(touches);
}

void Slider::touchesMoved(const std::vector<Touch>& touches)
{
    if (!isTracking() || touches.empty())
        return Control::touchesMoved(touches);
    // The thumb moves with the finger: the track's length is the whole range.
    const Touch& touch = touches.front();
    const double dx = touch.locationIn(this).x - touch.previousLocationIn(this).x;
    const double track = bounds().width();
    if (track > 0 && dx != 0) {
        const float before = m_value;
        setValue(static_cast<float>(m_value + dx / track * (m_maximum - m_minimum)));
        if (m_value != before) {
            m_movedSinceDown = true;
            if (continuous)
                sendActionsForControlEvents(ControlEvent::ValueChanged);
        }
    }
    Control::touchesMoved(touches);
}

void Slider::touchesEnded(const std::vector<Touch>& touches)
{
    if (isTracking() && !continuous && m_movedSinceDown)
        sendActionsForControlEvents(ControlEvent::ValueChanged);
    Control::touchesEnded(touches);
}

}
