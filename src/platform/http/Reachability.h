#pragma once

#include "platform/foundation/Timer.h"

#include <functional>
#include <memory>
#include <optional>

namespace http {

enum class ReachabilityStatus { Unknown = -1, NotReachable = 0, ViaWWAN = 1, ViaWiFi = 2 };

// The shared network monitor. Its status comes from a source: the machine's interfaces by
// default, or whatever a test or the runner reports with simulate(). Reports reach the handler
// on the main loop: the first one after start(), then every change.
class Reachability {
public:
    using Handler = std::function<void(ReachabilityStatus)>;
    using Source = std::function<ReachabilityStatus()>;

    static Reachability& shared();

    void start();
    void stop();
    bool isMonitoring() const { return m_monitoring; }
    void setHandler(Handler handler);
    ReachabilityStatus status() const { return m_status; }

    // From now on the machine is not consulted; the status is this one.
    void simulate(ReachabilityStatus status);
    // Back to the machine's interfaces (or another source).
    void setSource(Source source);

    // A non-loopback interface that is up and has an address counts as Wi-Fi; none, not reachable.
    static ReachabilityStatus interfaceStatus();

    // Seconds between two looks at the real source while monitoring.
    static constexpr double pollInterval = 2.0;

private:
    void poll();
    void report(ReachabilityStatus status);

    Handler m_handler;
    Source m_source = interfaceStatus;
    std::optional<ReachabilityStatus> m_simulated;
    ReachabilityStatus m_status = ReachabilityStatus::Unknown;
    std::optional<ReachabilityStatus> m_reported;
    bool m_monitoring = false;
    std::shared_ptr<fnd::Timer> m_timer;
};

}
