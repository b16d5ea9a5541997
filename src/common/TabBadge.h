#pragma once

#include <optional>
#include <string>

// The counts that tab badges show. A count is read and raised as decimal text, so no count the
// server sends can overflow, and a count that is no positive number shows no badge.
class TabBadge {
public:
    // The tab whose badge counts the unread messages.
    static constexpr int personalCentreTab = 3;

    // The badge for `count` ("%@" of the server's value): the count when it is a positive whole
    // number, otherwise none.
    static std::optional<std::string> forCount(const std::string& count);
    // The badge one above `badge` (no badge, or one that is no count, counts as 0).
    static std::string raised(const std::optional<std::string>& badge);
    // Raises the personal centre's badge by one on the tab bar on screen, if any: the host has
    // just done something the server will report as a message.
    static void raisePersonalCentre();
};
