#pragma once

#include "common/ServerChanges.h"

#include <cstdint>
#include <functional>

// One thing the app asks the server for and shows: a list, the user's record, the balance, the
// cards, the Alipay account, or what the server last accepted of a value the host sets (a like).
// Requests for it may be answered in another order than they went out, and an accepted change
// may be handled while one is out. A reply is taken only when
// - no reply to a newer request for the same thing has been taken, so an older answer never
//   undoes a newer one; and
// - no accepted change that can alter the thing was handled after the request went out: the
//   server may have answered from the state before the change, which the app has already
//   applied.
// Otherwise it is dropped; where the thing is still shown, it is asked for again, once, unless a
// request sent after the change is already out.
class FreshRead {
public:
    struct Ticket {
        std::uint64_t serial = 0;
        ServerChanges::Moment sent = 0;
    };
    enum class Verdict {
        Take,       // the reply is the newest word on the thing
        Drop,       // a newer one was taken, or one sent after the change is out
        AskAgain,   // outdated by a change: ask again where the thing still shows
    };

    // `alteredBy`: what an accepted change must alter to make a reply to an earlier request
    // outdated (None: only the order of the answers counts).
    explicit FreshRead(ServerData alteredBy = ServerData::None)
        : m_alteredBy(alteredBy)
    {
    }

    // A request goes out now.
    Ticket ask();
    // Its reply (an accepted one, where the thing is a value the host sets) has come.
    Verdict take(const Ticket& ticket);
    // The same for a reply that is shown as it comes: true when it is to be shown; for one
    // outdated by a change `askAgain` runs, and nothing is shown.
    bool shows(const Ticket& ticket, const std::function<void()>& askAgain);

    // The reply of the newest request taken so far (0 before any).
    std::uint64_t lastTaken() const { return m_taken; }

private:
    ServerData m_alteredBy;
    std::uint64_t m_asked = 0;
    std::uint64_t m_taken = 0;
    ServerChanges::Moment m_lastSent = 0;
};
