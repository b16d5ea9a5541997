#include "common/BarButtonItemCustomItem.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace BarButtonItemCustomItem {

namespace {

std::shared_ptr<ui::BarButtonItem> wrap(const std::shared_ptr<ui::Button>& button, ui::Control::Action action)
{
    if (action)
        button->addAction(std::move(action), ui::ControlEvent::TouchUpInside);
    return ui::BarButtonItem::withCustomView(button);
}

void sizeToBackground(ui::Button& button)
{
    ui::Size size;
    if (auto background = button.currentBackgroundImage())
        size = background->size();
    ui::Rect frame = button.frame();
    frame.size = size;
    button.setFrame(frame);
}

}

std::shared_ptr<ui::BarButtonItem> itemWithTarget(ui::Control::Action action, const std::string& image,
                                                  const std::string& highImage)
{
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setBackgroundImage(ui::Image::named(image), ui::ControlState::Normal);
    button->setBackgroundImage(ui::Image::named(highImage), ui::ControlState::Highlighted);
    sizeToBackground(*button);
    return wrap(button, std::move(action));
}

std::shared_ptr<ui::BarButtonItem> itemWithTarget(ui::Control::Action action, const std::string& title, ui::Color color)
{
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(color, ui::ControlState::Normal);
    button->setFrame({ 0, 0, 40, 50 });
    return wrap(button, std::move(action));
}

std::shared_ptr<ui::BarButtonItem> itemWithTarget(ui::Control::Action action, const std::string& image,
                                                  const std::string& selectedImage, const std::string& highImage)
{
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setBackgroundImage(ui::Image::named(image), ui::ControlState::Normal);
    button->setBackgroundImage(ui::Image::named(selectedImage), ui::ControlState::Selected);
    button->setBackgroundImage(ui::Image::named(highImage), ui::ControlState::Highlighted);
    sizeToBackground(*button);
    return wrap(button, std::move(action));
}

}
