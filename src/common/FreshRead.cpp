#include "common/FreshRead.h"

FreshRead::Ticket FreshRead::ask()
{
    m_lastSent = ServerChanges::now();
    return { ++m_asked, m_lastSent };
}

FreshRead::Verdict FreshRead::take(const Ticket& ticket)
{
    if (ticket.serial == 0 || ticket.serial > m_asked || ticket.serial <= m_taken)
        return Verdict::Drop;
    if (ServerChanges::changedSince(m_alteredBy, ticket.sent)) {
        // A request sent after the change is out: its reply will say what holds.
        if (!ServerChanges::changedSince(m_alteredBy, m_lastSent))
            return Verdict::Drop;
        return Verdict::AskAgain;
    }
    m_taken = ticket.serial;
    return Verdict::Take;
}

bool FreshRead::shows(const Ticket& ticket, const std::function<void()>& askAgain)
{
    switch (take(ticket)) {
    case Verdict::Take:
        return true;
    case Verdict::Drop:
        return false;
    case Verdict::AskAgain:
        askAgain();
        return false;
    }
    return false;
}
