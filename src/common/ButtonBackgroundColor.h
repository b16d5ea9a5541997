#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

#include <memory>

// A button filled with a colour per state, through its background picture.
namespace ButtonBackgroundColor {

// A 1 x 1 picture of the colour.
std::shared_ptr<ui::Image> imageWithColor(ui::Color color);
void setBackgroundColor(ui::Button& button, ui::Color color, ui::ControlState state);

}
