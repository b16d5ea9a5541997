#pragma once

#include <optional>
#include <string>

// The counts that tab badges show. A count is read with the app's one number reader and raised as
// decimal text, so no count the server sends can overflow, and a count that is no positive whole
// number shows no badge.
class TabBadge {
public:
    // The tab whose badge counts the unread messages.
    static constexpr int personalCentreTab = 3;

    // The badge for `count` ("%@" of the server's value): the count as whole digits when it is a
    // positive whole number ("5", "5.0", " 007" give "5" or "7"), otherwise none ("0", "-3",
    // "2.5", "abc"). The unread bubble of the personal centre reads its count the same way.
    static std::optional<std::string> forCount(const std::string& count);
    // The badge one above `badge` (no badge, or one that is no count, counts as 0).
    static std::string raised(const std::optional<std::string>& badge);
    // Raises the personal centre's badge by one on the tab bar on screen, if any: the host has
    // just done something the server will report as a message.
    static void raisePersonalCentre();
};
