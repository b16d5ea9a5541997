#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The rules of a withdrawal's amount, in cents: at least 50 yuan, at most 10000, never above the
// balance, and only from a balance of at least 50.
class WithdrawalAmount {
public:
    static constexpr int64_t minimumCents = 50 * 100;
    static constexpr int64_t maximumCents = 10000 * 100;
    // Below this the amount row can not be edited at all.
    static constexpr int64_t editableFromCents = 100;

    // The amount field's text after one change, as the field keeps it: blanks and trailing
    // zeros of a fraction gone, a last character that is not a digit dropped, no lone "0", and
    // the last character dropped when the amount goes above the balance or 10000 yuan.
    static std::string filtered(const std::string& text, int64_t walletCents);

    // Why "确定" refuses, as the alert's message; nullopt when the withdrawal may go on. The
    // bounds are checked here again: a pasted text can get past the filter.
    static std::optional<std::string> refusal(bool hasDestination, int64_t walletCents, const std::string& amount);

    // The amount as the server gets it, written the one way the cents read it: "0050" goes as
    // "50", "50.5" as "50.50". An amount `refusal` let through.
    static std::string sentText(const std::string& amount);
};
