#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

// A text field of the account forms: found by `id`, with its hint, on the forms' light grey.
std::shared_ptr<ui::TextField> makeAccountField(const ui::Rect& frame, const std::string& id,
                                                const std::string& placeholder);
