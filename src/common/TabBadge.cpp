#include "common/TabBadge.h"

#include "app/AppDelegate.h"

#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

#include <algorithm>

std::optional<std::string> TabBadge::forCount(const std::string& count)
{
    const bool digits = !count.empty() && std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto first = count.find_first_not_of('0');
    if (!digits || first == std::string::npos)
        return std::nullopt;
    return count.substr(first);
}

std::string TabBadge::raised(const std::optional<std::string>& badge)
{
    std::string number = badge ? forCount(*badge).value_or("0") : "0";
    // Decimal addition from the last digit: 9 carries into the digit before it.
    auto digit = number.rbegin();
    for (; digit != number.rend() && *digit == '9'; ++digit)
        *digit = '0';
    if (digit == number.rend())
        number.insert(number.begin(), '1');
    else
        ++*digit;
    return number;
}

void TabBadge::raisePersonalCentre()
{
    auto app = AppDelegate::shared();
    auto tabs = app && app->window ? std::dynamic_pointer_cast<ui::TabBarController>(app->window->rootViewController()) : nullptr;
    if (!tabs || static_cast<int>(tabs->viewControllers().size()) <= personalCentreTab)
        return;
    auto item = tabs->viewControllers()[personalCentreTab]->tabBarItem();
    if (item)
        item->setBadgeValue(raised(item->badgeValue()));
}
