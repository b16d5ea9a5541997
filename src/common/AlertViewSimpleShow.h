#pragma once

#include "platform/ui/AlertView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// An alert that answers with blocks instead of a delegate. Each alert keeps its own blocks, so
// alerts shown one after the other never answer for each other.
namespace AlertViewSimpleShow {

// `buttonIndex` counts the other buttons from 0.
using DismissBlock = std::function<void(int buttonIndex)>;
using CancelBlock = std::function<void()>;

// Shows the alert and returns it. When a button closes it: the cancel button runs `onCancel`,
// any other runs `onDismiss`; an empty block runs nothing.
std::shared_ptr<ui::AlertView> showAlertViewWithTitle(const std::string& title, const std::string& message,
                                                      const std::string& cancelButtonTitle,
                                                      const std::vector<std::string>& otherButtonTitles,
                                                      DismissBlock onDismiss, CancelBlock onCancel);

}
