#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"

#include <memory>
#include <string>

// Bar items whose view is a button of our own; the button calls the action on touch-up-inside.
namespace BarButtonItemCustomItem {

// Background pictures `image` (normal) and `highImage` (highlighted); sized to the picture.
std::shared_ptr<ui::BarButtonItem> itemWithTarget(ui::Control::Action action, const std::string& image,
                                                  const std::string& highImage);
// A title in `color`; always 40 x 50, whatever the title's length.
std::shared_ptr<ui::BarButtonItem> itemWithTarget(ui::Control::Action action, const std::string& title, ui::Color color);
// Background pictures for the normal, selected and highlighted states; sized to the picture.
std::shared_ptr<ui::BarButtonItem> itemWithTarget(ui::Control::Action action, const std::string& image,
                                                  const std::string& selectedImage, const std::string& highImage);

// The action as a method of a target held weakly, as screens pass themselves.
template<class T>
ui::Control::Action targetAction(const std::shared_ptr<T>& target, void (T::*method)(ui::Control&))
{
    std::weak_ptr<T> weak = target;
    return [weak, method](ui::Control& sender) {
        if (auto strong = weak.lock())
            ((*strong).*method)(sender);
    };
}

template<class T, class... Args>
std::shared_ptr<ui::BarButtonItem> itemWithTarget(const std::shared_ptr<T>& target, void (T::*method)(ui::Control&),
                                                  Args&&... args)
{
    return itemWithTarget(targetAction(target, method), std::forward<Args>(args)...);
}

}
