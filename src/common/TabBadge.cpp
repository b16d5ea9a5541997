#include "common/TabBadge.h"

#include "app/AppDelegate.h"

#include "platform/foundation/DecimalNumber.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

#include <string_view>

std::optional<std::string> TabBadge::forCount(const std::string& count)
{
    // Read as every number the server sends is read; a count is a whole number, written with or
    // without a fraction of zeros ("5", "5.0").
    const fnd::DecimalNumber number = fnd::DecimalNumber::leading(count);
    if (!number.found() || number.isNegative() || number.hasExponent())
        return std::nullopt;
    const std::string_view fraction = number.fractionDigits();
    if (fraction.find_first_not_of('0') != std::string_view::npos)
        return std::nullopt;
    const std::string_view digits = number.integerDigits();
    const auto first = digits.find_first_not_of('0');
    if (first == std::string_view::npos)
        return std::nullopt;
    return std::string(digits.substr(first));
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
