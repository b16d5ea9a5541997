#include "platform/http/Reachability.h"

#include "platform/foundation/RunLoop.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace http {

Reachability& Reachability::shared()
{
    static Reachability reachability;
    return reachability;
}

ReachabilityStatus Reachability::interfaceStatus()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return ReachabilityStatus::Unknown;
    bool reachable = false;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || !(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        int family = entry->ifa_addr->sa_family;
        if (family == AF_INET || family == AF_INET6) {
            reachable = true;
            break;
        }
    }
    freeifaddrs(list);
    return reachable ? ReachabilityStatus::ViaWiFi : ReachabilityStatus::NotReachable;
}

void Reachability::start()
{
    if (m_monitoring)
        return;
    m_monitoring = true;
    m_reported.reset();
    poll();
    if (!m_simulated) {
        m_timer = fnd::Timer::scheduled(pollInterval, true, [this](fnd::Timer&) { poll(); }, fnd::TimerModes::Common);
    }
}

void Reachability::stop()
{
    m_monitoring = false;
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}

void Reachability::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

void Reachability::simulate(ReachabilityStatus status)
{
    m_simulated = status;
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
    poll();
}

void Reachability::setSource(Source source)
{
    m_simulated.reset();
    m_source = source ? std::move(source) : Source(interfaceStatus);
    if (m_monitoring && !m_timer)
        m_timer = fnd::Timer::scheduled(pollInterval, true, [this](fnd::Timer&) { poll(); }, fnd::TimerModes::Common);
    poll();
}

void Reachability::poll()
{
    ReachabilityStatus status = m_simulated ? *m_simulated : m_source();
    m_status = status;
    if (m_monitoring && m_reported != status)
        report(status);
}

void Reachability::report(ReachabilityStatus status)
{
    m_reported = status;
    // Delivered as a posted task, like the monitor's callback on the main queue.
    fnd::RunLoop::main().post([this, status] {
        if (m_handler)
            m_handler(status);
    });
}

}
