#include "common/ButtonBackgroundColor.h"

#include "common/ImageAddition.h"

namespace ButtonBackgroundColor {

std::shared_ptr<ui::Image> imageWithColor(ui::Color color)
{
    return ImageAddition::createImageWithColor(color);
}

void setBackgroundColor(ui::Button& button, ui::Color color, ui::ControlState state)
{
    button.setBackgroundImage(imageWithColor(color), state);
}

}
