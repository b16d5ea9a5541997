#pragma once

#include "platform/foundation/DateFormatter.h"

#include <cstdlib>
#include <optional>
#include <string>

// Puts the process in a time zone (both the TZ variable and the formatter's device zone) for
// one scope, and restores both afterwards.
class DeviceZone {
public:
    explicit DeviceZone(const std::string& zone)
    {
        if (const char* tz = std::getenv("TZ"))
            m_previousTz = tz;
        ::setenv("TZ", zone.c_str(), 1);
        fnd::DateFormatter::setDeviceTimeZone(zone);
    }
    ~DeviceZone()
    {
        if (m_previousTz)
            ::setenv("TZ", m_previousTz->c_str(), 1);
        else
            ::unsetenv("TZ");
        fnd::DateFormatter::setDeviceTimeZone("");
    }
    DeviceZone(const DeviceZone&) = delete;
    DeviceZone& operator=(const DeviceZone&) = delete;

private:
    std::optional<std::string> m_previousTz;
};
