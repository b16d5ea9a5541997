#include "platform/ui/Control.h"

#include <algorithm>

namespace ui {

void Control::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (!enabled)
        m_highlighted = false;
    stateDidChange();
}

void Control::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    stateDidChange();
}

ControlState Control::state() const
{
    uint32_t s = 0;
    if (m_highlighted)
        s |= static_cast<uint32_t>(ControlState::Highlighted);
    if (!m_enabled)
        s |= static_cast<uint32_t>(ControlState::Disabled);
    if (m_selected)
        s |= static_cast<uint32_t>(ControlState::Selected);
    return static_cast<ControlState>(s);
}

void Control::addEntry(const void* target, Action action, ControlEvent events)
{
    m_entries.push_back({ target, std::move(action), events });
}

void Control::addAction(Action action, ControlEvent events)
{
    addEntry(nullptr, std::move(action), events);
}

void Control::removeTarget(const void* target, ControlEvent events)
{
    uint32_t mask = static_cast<uint32_t>(events);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (target && it->target != target) {
            ++it;
            continue;
        }
        uint32_t left = static_cast<uint32_t>(it->events) & ~mask;
        if (left == 0) {
            it = m_entries.erase(it);
        } else {
            it->events = static_cast<ControlEvent>(left);
            ++it;
        }
    }
}

bool Control::hasActions(ControlEvent events) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](auto& e) { return e.events & events; });
}

bool Control::hasTarget(const void* target, ControlEvent events) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](auto& e) { return e.target == target && (e.events & events); });
}

void Control::sendActionsForControlEvents(ControlEvent events)
{
    // An action may remove this control or change its targets: work on a copy.
    auto keep = weak_from_this().lock();
    auto entries = m_entries;
    for (auto& e : entries) {
        if (e.events & events)
            e.action(*this);
    }
}

void Control::touchesBegan(const std::vector<Touch>& touches)
{
    if (!m_enabled)
        return View::touchesBegan(touches);
    m_tracking = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TouchDown);
}

void Control::touchesMoved(const std::vector<Touch>& touches)
{
    if (!m_tracking)
        return View::touchesMoved(touches);
    bool inside = !touches.empty() && pointInside(touches.front().locationIn(this));
    setHighlighted(inside);
    sendActionsForControlEvents(inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
}

void Control::touchesEnded(const std::vector<Touch>& touches)
{
    if (!m_tracking)
        return View::touchesEnded(touches);
    m_tracking = false;
    setHighlighted(false);
    if (touches.empty())
        return;
    auto keep = weak_from_this().lock();
    if (m_enabled && pointInside(touches.front().locationIn(this))) {
        sendActionsForControlEvents(ControlEvent::TouchUpInside);
        didTapInside(touches.front());
    } else {
        sendActionsForControlEvents(ControlEvent::TouchUpOutside);
    }
}

void Control::touchesCancelled(const std::vector<Touch>& touches)
{
    if (!m_tracking)
        return View::touchesCancelled(touches);
    m_tracking = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

}
