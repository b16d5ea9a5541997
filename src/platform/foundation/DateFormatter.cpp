#include "platform/foundation/DateFormatter.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace fnd {

namespace {

struct DeviceState {
    std::mutex mutex;
    std::string timeZone;
    std::string locale;
    std::optional<double> wallNowOverride;
};

DeviceState& device()
{
    static DeviceState state;
    return state;
}

std::unique_ptr<icu::TimeZone> makeZone(const std::string& id)
{
    if (!id.empty())
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
    // ICU caches its default zone on first use; reading TZ each time lets a process change it.
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string name = tz[0] == ':' ? tz + 1 : tz;
        if (name.empty())
            name = "UTC";
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
    }
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone());
}

// A fresh ICU formatter per call: SimpleDateFormat is not safe to share between threads, and the
// device zone may change between calls.
std::unique_ptr<icu::SimpleDateFormat> makeFormat(const std::string& pattern, const std::string& localeId,
                                                  const std::string& zoneId)
{
    std::string locale = localeId.empty() ? DateFormatter::deviceLocale() : localeId;
    std::string zone = zoneId.empty() ? DateFormatter::deviceTimeZone() : zoneId;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale icuLocale = locale.empty() ? icu::Locale::getDefault() : icu::Locale::createFromName(locale.c_str());
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), icuLocale, status);
    if (U_FAILURE(status))
        return nullptr;
    format->adoptTimeZone(makeZone(zone).release());
    return format;
}

}

DateFormatter::DateFormatter(std::string pattern, std::string locale, std::string timeZone)
    : m_pattern(std::move(pattern))
    , m_locale(std::move(locale))
    , m_timeZone(std::move(timeZone))
{
}

std::string DateFormatter::format(double secondsSince1970) const
{
    auto format = makeFormat(m_pattern, m_locale, m_timeZone);
    if (!format || !std::isfinite(secondsSince1970))
        return {};
    icu::UnicodeString text;
    format->format(static_cast<UDate>(secondsSince1970 * 1000.0), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<double> DateFormatter::parse(const std::string& text) const
{
    auto format = makeFormat(m_pattern, m_locale, m_timeZone);
    if (!format)
        return std::nullopt;
    format->setLenient(false);
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition position(0);
    UDate date = format->parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length() || input.isEmpty())
        return std::nullopt;
    return date / 1000.0;
}

void DateFormatter::setDeviceTimeZone(std::string id)
{
    std::lock_guard lock(device().mutex);
    device().timeZone = std::move(id);
}

std::string DateFormatter::deviceTimeZone()
{
    std::lock_guard lock(device().mutex);
    return device().timeZone;
}

void DateFormatter::setDeviceLocale(std::string id)
{
    std::lock_guard lock(device().mutex);
    device().locale = std::move(id);
}

std::string DateFormatter::deviceLocale()
{
    std::lock_guard lock(device().mutex);
    return device().locale;
}

double DateFormatter::wallNow()
{
    {
        std::lock_guard lock(device().mutex);
        if (device().wallNowOverride)
            return *device().wallNowOverride;
    }
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

void DateFormatter::setWallNowOverride(std::optional<double> seconds)
{
    std::lock_guard lock(device().mutex);
    device().wallNowOverride = seconds;
}

}
