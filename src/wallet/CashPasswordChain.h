#pragma once

#include <optional>
#include <string>

// What the screens of a first binding or a password change hand on to each other, from the form
// that began it to the confirmation that sends it. An unset value stays absent.
struct CashPasswordChain {
    // A bank card typed on the add-card form.
    std::optional<std::string> bankName;
    std::optional<std::string> cardNum;
    std::optional<std::string> userName;   // the holder, sent as "cardName"
    std::optional<std::string> openAddress;
    // An Alipay account typed on the Alipay screen.
    std::optional<std::string> alipayNum;
    std::optional<std::string> alipayName;
    // The identity typed on the identity step.
    std::optional<std::string> trueName;
    std::optional<std::string> IDCardNum;
    // The change began at "忘记密码？" of the withdrawal.
    bool isFoeget = false;

    CashPasswordChain& chain() { return *this; }
    const CashPasswordChain& chain() const { return *this; }
};
