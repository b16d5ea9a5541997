// Feeds arbitrary balances and typed or pasted amounts to the withdrawal's amount rules. The
// input is the balance as the server would write it, a newline, then the amount text. Besides
// not crashing: a server amount read into cents reads back the same and agrees with the
// number's decimal value to the cent, and "确定" lets an amount through only when it is at least
// 50 yuan, at most 10000 and within the balance, in cents.

#include "wallet/WalletMoney.h"
#include "wallet/WithdrawalAmount.h"

#include "platform/foundation/DecimalNumber.h"
#include "platform/foundation/Value.h"

#include <cmath>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void checkAccepted(int64_t walletCents, const std::string& amount)
{
    if (WithdrawalAmount::refusal(true, walletCents, amount))
        return;
    auto cents = WalletMoney::centsFromTypedText(amount);
    check(cents.has_value());
    check(*cents >= WithdrawalAmount::minimumCents);
    check(*cents <= WithdrawalAmount::maximumCents);
    check(*cents <= walletCents);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto cut = input.find('\n');
    std::string walletText(input.substr(0, cut));
    std::string typed(cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1));

    auto wallet = WalletMoney::centsFromServerText(walletText);
    if (wallet) {
        auto again = WalletMoney::centsFromServerText(WalletMoney::textFromCents(*wallet));
        check(again == wallet);
        // The exact cents and the double of the same number differ by less than a cent (cut
        // toward zero), and never in sign.
        const double value = fnd::DecimalNumber::leading(walletText).value();
        const double cents = static_cast<double>(*wallet);
        check(std::fabs(value * 100 - cents) < 1.0 + std::fabs(value) * 1e-12);
        check(!(*wallet > 0 && value <= 0) && !(*wallet < 0 && value >= 0));
    }
    // A number from a reply is written in decimal and reads back as the same double.
    const double seen = fnd::DecimalNumber::leading(walletText).value();
    if (std::isfinite(seen)) {
        const std::string written = fnd::describe(fnd::Value(seen));
        check(written.find_first_of("eE") == std::string::npos);
        check(fnd::DecimalNumber::leading(written).value() == (seen == 0 ? 0.0 : seen));
    }
    (void)WalletMoney::centsOfLeadingNumber(typed);
    const int64_t walletCents = wallet.value_or(0);

    // Pasted whole, then filtered once as the field does.
    std::string pasted = WithdrawalAmount::filtered(typed, walletCents);
    checkAccepted(walletCents, pasted);
    checkAccepted(walletCents, typed);

    // Typed key by key, the filter running after each key.
    std::string field;
    for (char key : typed) {
        field = WithdrawalAmount::filtered(field + key, walletCents);
        check(field.size() <= typed.size());
    }
    checkAccepted(walletCents, field);
    // Typed key by key, the field keeps digits only and never more than the balance or 10000.
    check(field.find_first_not_of("0123456789") == std::string::npos);
    check(field.empty() || field[0] != '0');
    if (!field.empty()) {
        auto cents = WalletMoney::centsFromTypedText(field);
        check(cents && *cents <= walletCents && WalletMoney::yuan(*cents) <= 10000);
    }
    return 0;
}
