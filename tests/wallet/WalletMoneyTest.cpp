/*
 * Checks the wallet's money rules on text alone: reading server and typed amounts into whole
 * cents, writing cents back as text, trimming what the withdrawal field keeps, and choosing the
 * refusal a withdrawal gets. Each table row pairs an input with its expected result, and the row's
 * text is printed on failure.
 */
#include "wallet/WalletMoney.h"
#include "wallet/WithdrawalAmount.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(WalletMoney, ServerAmountsAreReadIntoCents)
{
    // Extra decimals are cut, not rounded, so "49.996" reads as 4999. The largest amount accepted
    // is 9999999999999.99; anything from 1e13 up reads as nothing, as does text with no leading
    // number.
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        { "1234.56", 123456 }, { "1234.5", 123450 }, { "1234", 123400 }, { "0.80", 80 }, { "-3", -300 },
        { "-1000.00", -100000 }, { "49.996", 4999 }, { " 50 ", 5000 }, { ".5", 50 }, { "7.", 700 },
        { "+2", 200 }, { "0007.07", 707 }, { "9999999999999.99", 999999999999999 },
        // The number the text starts with, as its decimal value reads it; what follows is left.
        { "1e3", 100000 }, { "1.5E2", 15000 }, { "2e+05", 20000000 }, { "1234.5元", 123450 }, { "1.2.3", 120 },
        { "12 3", 1200 }, { "-1e-3", 0 }, { "1e-999999999999", 0 },
        { "", std::nullopt }, { "abc", std::nullopt }, { "元12", std::nullopt }, { "-", std::nullopt }, { ".", std::nullopt },
        { "10000000000000", std::nullopt }, { "1e13", std::nullopt }, { "1e999999999999", std::nullopt },
    };
    for (const auto& [text, cents] : cases)
        EXPECT_EQ(WalletMoney::centsFromServerText(text), cents) << text;
}

TEST(WalletMoney, TypedAmountsAreDigitsWithAtMostTwoDecimals)
{
    // Typed text must be ASCII digits, optionally followed by a dot and one or two more digits;
    // signs, spaces, a bare dot and full-width digits are all refused.
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        { "50", 5000 }, { "50.5", 5050 }, { "50.05", 5005 }, { "10000", 1000000 },
        { "49.996", std::nullopt }, { "50.", std::nullopt }, { ".5", std::nullopt }, { "-50", std::nullopt },
        { "5 0", std::nullopt }, { "", std::nullopt }, { "５０", std::nullopt },
    };
    for (const auto& [text, cents] : cases)
        EXPECT_EQ(WalletMoney::centsFromTypedText(text), cents) << text;
}

TEST(WalletMoney, CentsAreWrittenWithTwoDecimals)
{
    // Output always has two decimals and keeps the sign, so 8 cents becomes "0.08".
    EXPECT_EQ(WalletMoney::textFromCents(123450), "1234.50");
    EXPECT_EQ(WalletMoney::textFromCents(8), "0.08");
    EXPECT_EQ(WalletMoney::textFromCents(0), "0.00");
    EXPECT_EQ(WalletMoney::textFromCents(-300), "-3.00");
    EXPECT_EQ(WalletMoney::textFromCents(4999), "49.99");
}

TEST(WithdrawalAmount, TheFilterKeepsWhatMayBeWithdrawn)
{
    struct Case {
        const char* text;
        int64_t wallet;
        const char* kept;
    };
    // The wallet is given in cents. With 120.00 held, "121" keeps "12" because 121 exceeds the
    // balance; with 4.99 held, even "5" is dropped. A digit that lifts the integer part past 10000
    // is dropped as well, so "10001" keeps "1000".
    const Case cases[] = {
        { "121", 12000, "12" }, { "0", 12000, "" }, { "12.", 12000, "12" }, { "12 ", 12000, "12" },
        { "12a", 12000, "12" }, { "12-", 12000, "12" }, { "10001", 2000000, "1000" }, { "10000", 2000000, "10000" },
        { "10000.5", 2000000, "10000.5" }, { "50.10", 12000, "50.1" }, { "123456", 2000000, "12345" },
        { "49.996", 12000, "49.996" }, { "12元", 12000, "12" }, { "", 12000, "" }, { "5", 499, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithdrawalAmount::filtered(c.text, c.wallet), c.kept) << c.text;
}

TEST(WithdrawalAmount, ConfirmChecksEveryBoundInCents)
{
    struct Case {
        bool destination;
        int64_t wallet;
        const char* amount;
        std::optional<std::string> refusal;
    };
    // The rows fix the order of checks. A missing destination is refused first, even with nothing
    // held. A balance under 50 (4999 cents) is refused before the amount is read. A malformed
    // amount such as "49.996" is refused before the minimum is checked. An amount exactly equal to
    // the balance, or exactly 10000, passes.
    const Case cases[] = {
        { false, 0, "", "请选择提现方式" },
        { false, 1200000, "100", "请选择提现方式" },
        { true, 80, "", "余额不足，无法提现" },
        { true, 4999, "49", "余额不足，无法提现" },
        { true, 12000, "49", "提现金额至少为50元" },
        { true, 12000, "", "提现金额至少为50元" },
        { true, 12000, "49.996", "请输入正确的提现金额" },
        { true, 12000, "49.99", "提现金额至少为50元" },
        { true, 5000, "50", std::nullopt },
        { true, 5000, "50.01", "提现金额不能超过可用余额" },
        { true, 2000000, "12345", "每笔限额10000元" },
        { true, 2000000, "10000.01", "每笔限额10000元" },
        { true, 2000000, "10000", std::nullopt },
        { true, 12000, "余额不足，无法提现", "请输入正确的提现金额" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithdrawalAmount::refusal(c.destination, c.wallet, c.amount), c.refusal) << c.amount << " / " << c.wallet;
}

}
