#pragma once

#include "platform/ui/Color.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class Image;
class View;

enum class BarButtonItemStyle { Plain, Bordered, Done };

// A button of a navigation bar: a title, an image or a view of the app's own. The bar builds
// the button it shows from it; a tap there calls the item's action.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(BarButtonItem& sender)>;

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, BarButtonItemStyle style = BarButtonItemStyle::Plain);
    static std::shared_ptr<BarButtonItem> withImage(std::shared_ptr<Image> image, BarButtonItemStyle style = BarButtonItemStyle::Plain);
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);

    std::string title;
    std::shared_ptr<Image> image;
    BarButtonItemStyle style = BarButtonItemStyle::Plain;
    std::optional<Color> tintColor;
    bool enabled = true;
    int tag = 0;
    std::shared_ptr<View> customView;

    void setAction(Action action) { m_action = std::move(action); }
    // `method` runs on `target` while the target lives; the item holds it weakly.
    template<class T>
    void setTarget(std::weak_ptr<T> target, void (T::*method)(BarButtonItem&))
    {
        m_action = [target, method](BarButtonItem& sender) {
            if (auto strong = target.lock())
                ((*strong).*method)(sender);
        };
    }
    template<class T>
    void setTarget(const std::shared_ptr<T>& target, void (T::*method)(BarButtonItem&))
    {
        setTarget(std::weak_ptr<T>(target), method);
    }
    // For targets whose action takes no sender.
    template<class T>
    void setTarget(const std::shared_ptr<T>& target, void (T::*method)())
    {
        std::weak_ptr<T> weak = target;
        m_action = [weak, method](BarButtonItem&) {
            if (auto strong = weak.lock())
                ((*strong).*method)();
        };
    }
    bool hasAction() const { return static_cast<bool>(m_action); }
    // What a tap on the item's button does (nothing while disabled).
    void sendAction();

private:
    Action m_action;
};

}
