#pragma once

#include <string>

// What the wallet reads of the signed-in user.
class WalletUser {
public:
    // The user's id ("" when nobody is signed in).
    static std::string uid();
    // The legal name on record ("" when none).
    static std::string truename();
    // Whether the user has no withdrawal account yet: "bankbind" formatted as text is "0". An
    // absent value does not count, as the server's older records leave it out.
    static bool needsFirstBinding();
};
