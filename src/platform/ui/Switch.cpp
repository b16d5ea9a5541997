#include "platform/ui/Switch.h"

#include <algorithm>

namespace ui {

Switch::Switch()
{
    setBackgroundColor(std::nullopt);
    setFrame({ 0, 0, 51, 31 });
}

Switch::Switch(const Rect& frame)
    : Switch()
{
    // The switch keeps its own size; only the origin is taken.
    setFrame({ frame.origin, { 51, 31 } });
}

void Switch::setOn(bool on, bool)
{
    m_on = on;
    setNeedsDisplay();
}

void Switch::didTapInside(const Touch&)
{
    setOn(!m_on, true);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

}
