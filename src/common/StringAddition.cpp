/*
 * Checks, clean-ups and measurements of UTF-8 texts: work on characters converts to ICU UTF-16
 * strings, pattern checks use ICU regexes compiled once in function statics, removals filter bytes
 * directly, and pinyin goes through one shared ICU transliterator, then the purifying filter.
 */
#include "common/StringAddition.h"

#include "platform/foundation/DecimalNumber.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"

#include <unicode/regex.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace {

icu::UnicodeString utf16(const std::string& text)
{
    return icu::UnicodeString::fromUTF8(text);
}

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// A compiled pattern; matchers made from it are independent, so one pattern serves all threads.
class Pattern {
public:
    explicit Pattern(const char* source)
    {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError;
        // A pattern that fails to compile leaves no pattern, and every check against it then
        // answers false.
        m_pattern.reset(icu::RegexPattern::compile(utf16(source), parseError, status));
        if (U_FAILURE(status))
            m_pattern.reset();
    }

    // The whole text must match, as the phone's MATCHES predicate requires.
    bool matchesWhole(const std::string& text) const
    {
        if (!m_pattern)
            return false;
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString subject = utf16(text);
        // A fresh matcher per call holds the match state, so the shared pattern is only read.
        std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(subject, status));
        if (U_FAILURE(status))
            return false;
        // matches() needs the whole subject to match, so the email pattern, which has no anchors,
        // still rejects text around an address.
        bool matched = matcher->matches(status);
        return U_SUCCESS(status) && matched;
    }

private:
    std::unique_ptr<icu::RegexPattern> m_pattern;
};

bool isCjkIdeograph(char16_t unit, char16_t last)
{
    // One UTF-16 unit is tested; surrogates lie above 0x9FFF, so a character outside the basic
    // plane never counts as an ideograph.
    return unit >= 0x4E00 && unit <= last;
}

std::string without(const std::string& text, const std::string& characters)
{
    std::string out;
    out.reserve(text.size());
    // Bytes are compared one by one: the removed characters are ASCII and every byte of a
    // multi-byte UTF-8 sequence is 0x80 or above, so other characters pass whole.
    for (char c : text) {
        if (characters.find(c) == std::string::npos)
            out += c;
    }
    return out;
}

double unboundedLength()
{
    return std::numeric_limits<float>::max();
}

}

int stringByteOfLenght(const std::string& text)
{
    icu::UnicodeString units = utf16(text);
    int length = 0;
    for (int32_t i = 0; i < units.length(); ++i)
        length += isCjkIdeograph(units.charAt(i), 0x9FFF) ? 2 : 1;
    return length;
}

bool stringIsIncludeString(const std::string& text, const std::string& other)
{
    return !other.empty() && text.find(other) != std::string::npos;
}

bool stringIsRightPhoneNumberFormat(const std::string& text)
{
    // Compiled once on first use; the text passes if any one form matches it whole.
    static const Pattern patterns[] = {
        Pattern(R"(^1(3[0-9]|5[0-35-9]|8[025-9])\d{8}$)"),
        Pattern(R"(^1(34[0-8]|(3[5-9]|5[017-9]|8[2378])\d)\d{7}$)"),
        Pattern(R"(^1((33|53|8[09])[0-9]|349)\d{7}$)"),
        Pattern(R"(^1(3[0-2]|5[256]|8[56])\d{8}$)"),
        Pattern(R"(^18[0-9]\d{7,8}$)"),
    };
    for (const Pattern& pattern : patterns) {
        if (pattern.matchesWhole(text))
            return true;
    }
    return false;
}

bool stringIsValidateEmail(const std::string& text)
{
    static const Pattern pattern(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})");
    return pattern.matchesWhole(text);
}

bool stringFirstIsChineseOrLetter(const std::string& text)
{
    icu::UnicodeString units = utf16(text);
    if (units.isEmpty())
        return false;
    // Only the first UTF-16 unit is taken, so for a basic-plane first character the letter check
    // sees exactly one character.
    icu::UnicodeString first(units, 0, 1);
    return stringIsEnglishLetter(utf8(first)) || isCjkIdeograph(units.charAt(0), 0x9FA5);
}

std::string stringChangedFromChineseToPinYin(const std::string& text)
{
    // Han to Latin gives tone marks ("zhōng wén"); decomposing and dropping the combining marks
    // strips exactly those, and leaves every other letter as it was.
    static std::mutex mutex;
    // Built once; if ICU cannot create it, texts pass through unspelled and are only purified.
    static std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            "Han-Latin; NFD; [:Nonspacing Mark:] Remove; NFC", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    icu::UnicodeString units = utf16(text);
    if (transliterator) {
        // The one shared transliterator is used under the lock, so calls from several threads take
        // turns on it.
        std::lock_guard lock(mutex);
        transliterator->transliterate(units);
    }
    return stringToPurifiedString(utf8(units));
}

std::string stringToPurifiedString(const std::string& text)
{
    return without(text, "<> ");
}

std::string stringByRemoveDots(const std::string& text)
{
    return without(text, ".");
}

std::string stringByRemoveSpaces(const std::string& text)
{
    return without(text, " ");
}

std::string stringByRemoveZero(const std::string& text)
{
    size_t dot = text.find('.');
    if (dot == std::string::npos || text.find('.', dot + 1) != std::string::npos)
        return text;
    std::string integer = text.substr(0, dot);
    std::string fraction = text.substr(dot + 1);
    // Only the fraction loses zeros: "100.0" gives "100"; "." alone leaves both parts empty and
    // gives an empty text.
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return fraction.empty() ? integer : integer + "." + fraction;
}

double stringSizeWidthWithFontSize(const std::string& text, double fontSize, double height)
{
    // Measured with tail truncation in a box of the given height and unbounded width; only the
    // width of the result is returned.
    return ui::TextMetrics::measure(text, ui::Font::system(fontSize), { unboundedLength(), height },
        ui::LineBreakMode::TruncateTail)
        .width;
}

double stringSizeHeightWithFontSize(const std::string& text, double fontSize, double width)
{
    return ui::TextMetrics::measure(text, ui::Font::system(fontSize), { width, unboundedLength() },
        ui::LineBreakMode::TruncateTail)
        .height;
}

double stringSizeHeightWithBoldFontSize(const std::string& text, double fontSize, double width)
{
    return ui::TextMetrics::measure(text, ui::Font::boldSystem(fontSize), { width, unboundedLength() },
        ui::LineBreakMode::TruncateTail)
        .height;
}

bool stringIsRightPasswordFormat(const std::string& text)
{
    static const Pattern pattern("^[a-zA-Z0-9]{6,20}+$");
    return pattern.matchesWhole(text);
}

bool stringIsEnglishLetter(const std::string& text)
{
    // One character class with a whole match: "a" passes, "ab" and an empty text do not.
    static const Pattern pattern("[a-zA-Z]");
    return pattern.matchesWhole(text);
}

long long stringIntegerValue(const std::string& text)
{
    return fnd::DecimalNumber::leading(text).integerValue();
}

double stringDoubleValue(const std::string& text)
{
    return fnd::DecimalNumber::leading(text).value();
}
