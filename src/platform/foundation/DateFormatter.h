#pragma once

#include <optional>
#include <string>

namespace fnd {

// Formats and parses dates with ICU patterns ("yyyyMMdd", "dd MMM yyyy HH:mm:ss"). A formatter
// with an empty locale or zone follows the device's, read at each call, so a test that changes
// the device zone affects formatters made before the change.
class DateFormatter {
public:
    // The locale of dates exchanged with servers: the Gregorian calendar and ASCII digits, the
    // same on every device.
    static constexpr const char* fixedLocale = "en_US_POSIX";

    explicit DateFormatter(std::string pattern = "yyyy-MM-dd HH:mm:ss", std::string locale = "",
                           std::string timeZone = "");

    void setPattern(std::string pattern) { m_pattern = std::move(pattern); }
    void setLocale(std::string locale) { m_locale = std::move(locale); }
    void setTimeZone(std::string timeZone) { m_timeZone = std::move(timeZone); }
    const std::string& pattern() const { return m_pattern; }
    const std::string& locale() const { return m_locale; }
    const std::string& timeZone() const { return m_timeZone; }

    std::string format(double secondsSince1970) const;
    // The whole text must match the pattern; anything left over or out of range gives nullopt.
    std::optional<double> parse(const std::string& text) const;

    // "" = the zone named by the TZ environment variable, else the machine's zone.
    static void setDeviceTimeZone(std::string id);
    static std::string deviceTimeZone();
    // "" = ICU's default locale (from the environment).
    static void setDeviceLocale(std::string id);
    static std::string deviceLocale();

    // The device clock in seconds since 1970; tests pin it with setWallNowOverride.
    static double wallNow();
    static void setWallNowOverride(std::optional<double> seconds);

private:
    std::string m_pattern;
    std::string m_locale;
    std::string m_timeZone;
};

}
