/*
 * Applies the withdrawal amount rules. filtered trims the field's text after each change, refusal
 * returns the first message that blocks the withdrawal, and sentText rewrites an accepted amount
 * for the request.
 */
#include "wallet/WithdrawalAmount.h"

#include "common/StringAddition.h"
#include "wallet/WalletMoney.h"

std::string WithdrawalAmount::filtered(const std::string& text, int64_t walletCents)
{
    std::string out = stringByRemoveZero(stringByRemoveSpaces(text));
    if (!out.empty() && (out.back() < '0' || out.back() > '9')) {
        // A typed point, sign or letter does not stay: the whole UTF-8 character goes.
        size_t start = out.size() - 1;
        auto byte = [&](size_t i) { return static_cast<unsigned char>(out[i]); };
        // The loop steps back over at most three UTF-8 continuation bytes to reach a lead byte.
        // Without a lead byte, only the last byte is erased.
        while (start > 0 && out.size() - start < 4 && (byte(start) & 0xC0) == 0x80)
            --start;
        if ((byte(start) & 0xC0) != 0xC0)
            start = out.size() - 1;
        out.erase(start);
    }
    // A lone "0" empties the field.
    if (out == "0")
        return "";
    int64_t cents = WalletMoney::centsOfLeadingNumber(out);
    // The character just typed is removed. With a balance of 80.00, typing "801" gives 80100
    // cents, above 8000, so the field goes back to "80".
    if (!out.empty() && (cents > walletCents || WalletMoney::yuan(cents) > WalletMoney::yuan(maximumCents)))
        out.pop_back();
    return out;
}

std::optional<std::string> WithdrawalAmount::refusal(bool hasDestination, int64_t walletCents, const std::string& amount)
{
    if (!hasDestination)
        return "请选择提现方式";
    // Whole yuan of 49 or less means the balance is under 50 yuan; 49.99 is refused.
    if (WalletMoney::yuan(walletCents) <= 49)
        return "余额不足，无法提现";
    if (amount.empty())
        return "提现金额至少为50元";
    auto cents = WalletMoney::centsFromTypedText(amount);
    if (!cents)
        return "请输入正确的提现金额";
    if (*cents < minimumCents)
        return "提现金额至少为50元";
    if (*cents > maximumCents)
        return "每笔限额10000元";
    if (*cents > walletCents)
        return "提现金额不能超过可用余额";
    return std::nullopt;
}

std::string WithdrawalAmount::sentText(const std::string& amount)
{
    const int64_t cents = WalletMoney::centsFromTypedText(amount).value_or(0);
    // Whole-yuan amounts are sent without decimals, and others with two decimals.
    if (cents % 100 == 0)
        return std::to_string(WalletMoney::yuan(cents));
    return WalletMoney::textFromCents(cents);
}
