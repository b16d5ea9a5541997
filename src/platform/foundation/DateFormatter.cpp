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
#include <unordered_map>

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

// The zone a formatter with `id` uses: `id` itself, else the one the TZ environment variable
// names (ICU caches its default zone on first use; reading TZ at each call lets a process change
// it), else "" for the machine's own zone.
std::string resolvedZone(const std::string& id)
{
    if (!id.empty())
        return id;
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string name = tz[0] == ':' ? tz + 1 : tz;
        return name.empty() ? "UTC" : name;
    }
    return "";
}

std::unique_ptr<icu::TimeZone> makeZone(const std::string& resolved)
{
    if (resolved.empty())
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone());
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(resolved)));
}

// SimpleDateFormat is not safe to share between threads and costs far more to build than to
// use, so each thread keeps the formatters it has built, keyed by pattern, locale and zone as
// they resolve at this call: a change of the device zone or locale picks another formatter.
icu::SimpleDateFormat* cachedFormat(const std::string& pattern, const std::string& localeId, const std::string& zoneId)
{
    std::string locale = localeId.empty() ? DateFormatter::deviceLocale() : localeId;
    const std::string zone = resolvedZone(zoneId.empty() ? DateFormatter::deviceTimeZone() : zoneId);
    if (locale.empty())
        locale = icu::Locale::getDefault().getName();
    std::string key = pattern + '\x1f' + locale + '\x1f' + zone;

    constexpr size_t maxCached = 32;
    thread_local std::unordered_map<std::string, std::unique_ptr<icu::SimpleDateFormat>> formats;
    if (auto it = formats.find(key); it != formats.end())
        return it->second.get();

    UErrorCode status = U_ZERO_ERROR;
    icu::Locale icuLocale = icu::Locale::createFromName(locale.c_str());
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), icuLocale, status);
    if (U_FAILURE(status))
        return nullptr;
    format->adoptTimeZone(makeZone(zone).release());
    format->setLenient(false);
    if (formats.size() >= maxCached)
        formats.clear();
    return formats.emplace(std::move(key), std::move(format)).first->second.get();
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
    auto* format = cachedFormat(m_pattern, m_locale, m_timeZone);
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
    auto* format = cachedFormat(m_pattern, m_locale, m_timeZone);
    if (!format)
        return std::nullopt;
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
