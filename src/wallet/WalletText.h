#pragma once

#include <string>

// Small text rules of the wallet's screens. Characters are counted as the phone's fields count
// them (UTF-16 units) and never cut inside a UTF-8 sequence.
class WalletText {
public:
    // The last `count` characters of the text; the whole text when it is shorter.
    static std::string lastCharacters(const std::string& text, size_t count);
    // The text of a server value or a user's record field as "%@" formats it ("" when absent).
    static bool isZero(const std::string& describedValue) { return describedValue == "0"; }
};
