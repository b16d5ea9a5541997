#pragma once

#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

enum class ControlEvent : uint32_t {
    TouchDown = 1 << 0,
    TouchDownRepeat = 1 << 1,
    TouchDragInside = 1 << 2,
    TouchDragOutside = 1 << 3,
    TouchDragEnter = 1 << 4,
    TouchDragExit = 1 << 5,
    TouchUpInside = 1 << 6,
    TouchUpOutside = 1 << 7,
    TouchCancel = 1 << 8,
    ValueChanged = 1 << 12,
    EditingDidBegin = 1 << 16,
    EditingChanged = 1 << 17,
    EditingDidEnd = 1 << 18,
    EditingDidEndOnExit = 1 << 19,
    AllTouchEvents = 0x00000FFF,
    AllEditingEvents = 0x000F0000,
    AllEvents = 0xFFFFFFFF,
};
constexpr ControlEvent operator|(ControlEvent a, ControlEvent b)
{
    return static_cast<ControlEvent>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool operator&(ControlEvent a, ControlEvent b)
{
    return (static_cast<uint32_t>(a) & static_cast<uint32_t>(b)) != 0;
}

// Control states; a combination picks per-state values (titles, images) of a button.
enum class ControlState : uint32_t { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };
constexpr ControlState operator|(ControlState a, ControlState b)
{
    return static_cast<ControlState>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that turns touches into actions: target–action by event.
class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;

    using View::View;
    const char* className() const override { return "Control"; }

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    ControlState state() const;
    bool isTracking() const { return m_tracking; }
    ContentHorizontalAlignment contentHorizontalAlignment = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment contentVerticalAlignment = ContentVerticalAlignment::Center;

    // A plain action, not tied to a target; it stays until removeAllTargets().
    void addAction(Action action, ControlEvent events);
    // `method` is called on `target` while the target lives; the control holds it weakly.
    template<class T>
    void addTarget(std::weak_ptr<T> target, void (T::*method)(Control&), ControlEvent events)
    {
        const void* id = target.lock().get();
        addEntry(id, [target, method](Control& sender) {
            if (auto strong = target.lock())
                ((*strong).*method)(sender);
        }, events);
    }
    template<class T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*method)(Control&), ControlEvent events)
    {
        addTarget(std::weak_ptr<T>(target), method, events);
    }
    // Removes what `target` added for any of `events` (nullptr: every target and action).
    void removeTarget(const void* target, ControlEvent events = ControlEvent::AllEvents);
    void removeAllTargets() { m_entries.clear(); }
    bool hasActions(ControlEvent events) const;
    bool hasTarget(const void* target, ControlEvent events = ControlEvent::AllEvents) const;
    // Calls every action registered for any of `events`, in the order they were added.
    void sendActionsForControlEvents(ControlEvent events);

    // Touch handling: a touch that ends inside sends TouchUpInside; a disabled control lets
    // touches travel on to the next responder.
    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;

protected:
    // A completed tap on an enabled control, after TouchUpInside was sent (switches toggle,
    // text fields take focus).
    virtual void didTapInside(const Touch&) { }
    virtual void stateDidChange() { }
    void addEntry(const void* target, Action action, ControlEvent events);

private:
    struct Entry {
        const void* target;
        Action action;
        ControlEvent events;
    };
    std::vector<Entry> m_entries;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
};

}
