#pragma once

#include "common/ServerChanges.h"
#include "net/ReplyEnvelope.h"

#include "platform/foundation/Value.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// The rows of a list the server hands out page by page ("num" counts from 0), and what each
// reply does to them; every paged list of the app keeps its rows here. Page 0 replaces the
// rows, a later page appends; the page number moves only when a page arrived, so a failed page
// is asked for again by the next pull-up. A later page that fails or answers "10008" never
// wipes what is shown: "10008" there marks the end (or, where the list says so, leaves the page
// to be asked for again). A reply to a request older than the latest reload is dropped, so a
// slow next page can not land behind a fresh first page. A reply to a request that went out
// before an accepted change to what the list shows was handled is dropped as well (the server
// may have answered from the state before it), and the list is to be loaded again.
//
// A first page that failed is remembered (`failed`) until a reload is answered, so that an
// empty list can say that it could not be loaded instead of saying there is nothing; while
// nothing has arrived, a pull-up asks for the first page again.
//
// A page that arrived waits until the table shows it (`apply`): until then the rows are the
// ones on screen, so a tap or a swipe meets the row the host sees. While a request is out or a
// page waits, there is no next page to ask for: its number would be counted from rows that are
// about to change.
//
// A row the server is asked to remove is held out of sight (`holdOut`) until it answers: it keeps
// its place among the rows, and a page that brings it meanwhile keeps it in its place there too,
// unseen. If the server keeps it, it shows again where it stands then (`putBack`), once, and
// only if a page shown holds it: otherwise its page brings it when it comes. If the server
// removes it, it leaves the rows for good (`letGo`).
template<class Item>
class PagedList {
public:
    // Which page a request asks for, and to which load it belongs.
    struct Request {
        int page = 0;
        unsigned generation = 0;
        ServerChanges::Moment sent = 0;
        bool operator==(const Request&) const = default;
    };
    enum class Outcome {
        Filled,          // "00000:ok": the page waits to be applied (a "result" that is no list counts as empty)
        NothingStored,   // "10008": nothing on page 0 (now empty), or the end reached
        Refused,         // any other "errorcode", or no reply at all: nothing changed
        Stale,           // a reload started after this request: ignored
        Outdated,        // a change to what the list shows was accepted after this request: reload
    };
    using Make = std::function<Item(const fnd::Value& element)>;
    // Which rows a hold keeps out of sight: every row, of any page, that is the same thing.
    using Same = std::function<bool(const Item&)>;
    using Hold = unsigned;

    // How a list takes "10008" (nothing stored).
    struct Rules {
        // To a reload: the rows shown stay as they are (otherwise the list is emptied).
        bool keepRowsOnNothingStored = false;
        // To a later page: the end is not marked, and the next pull-up asks for that page again.
        bool askAgainAfterNothingStored = false;
        // What an accepted change must alter to make a reply to an earlier request outdated.
        ServerData alteredBy = ServerData::None;
    };

    PagedList() = default;
    explicit PagedList(Rules rules)
        : m_rules(rules)
    {
    }

    // The rows shown: those of the pages shown, less the ones held out.
    const std::vector<Item>& items() const { return m_shown; }
    size_t size() const { return m_shown.size(); }
    // The row at `index`, or an empty item (a null pointer) outside the rows.
    Item at(long long index) const
    {
        if (index < 0 || index >= static_cast<long long>(m_shown.size()))
            return Item();
        return m_shown[static_cast<size_t>(index)];
    }
    bool empty() const { return m_shown.empty(); }
    // The last page shown.
    int pageNum() const { return m_pageNum; }
    // The list's whole length as the server last said ("total").
    long long totalNum() const { return m_totalNum; }

    // A request is out or a page waits to be shown.
    bool busy() const { return m_waiting.has_value() || m_pending.has_value(); }
    // The latest reload was refused or failed, and no reload has been answered since.
    bool failed() const { return m_failed; }
    // Whether a pull-up has more to ask for: the next page, or the first one when it never came.
    // Rows held out count: the server still lists them, and its pages count them.
    bool hasMore() const
    {
        if (m_failed && m_items.empty())
            return true;
        return !m_atEnd && m_totalNum > static_cast<long long>(m_items.size());
    }

    // A request for page 0; it makes every request still out, and a page still waiting, stale.
    Request reload()
    {
        ++m_generation;
        m_pending.reset();
        m_waiting = Request { 0, m_generation, ServerChanges::now() };
        return *m_waiting;
    }
    // A request for the page after the last one shown; none while another request is out or a
    // page waits to be shown.
    std::optional<Request> nextPage()
    {
        if (busy())
            return std::nullopt;
        m_waiting = Request { m_failed && m_items.empty() ? 0 : m_pageNum + 1, m_generation, ServerChanges::now() };
        return m_waiting;
    }
    // The same page again (a retry after the network came back).
    Request again(const Request& request)
    {
        m_waiting = Request { request.page, m_generation, ServerChanges::now() };
        return *m_waiting;
    }
    // The request was never sent (no network): nothing is out any more.
    void notSent(const Request& request)
    {
        if (m_waiting == request)
            m_waiting.reset();
    }

    // The reply to `request`; an empty value stands for a request that failed.
    Outcome take(const Request& request, const fnd::Value& reply, const Make& make)
    {
        if (request.generation != m_generation)
            return Outcome::Stale;
        if (m_waiting == request)
            m_waiting.reset();
        if (ServerChanges::changedSince(m_rules.alteredBy, request.sent))
            return Outcome::Outdated;
        const std::string code = ReplyEnvelope::errorcode(reply);
        if (code == ErrorCode::NothingStored) {
            if (request.page == 0) {
                m_failed = false;
                if (!m_rules.keepRowsOnNothingStored) {
                    m_items.clear();
                    m_shown.clear();
                    m_totalNum = 0;
                    m_pageNum = 0;
                }
            }
            if (!m_rules.askAgainAfterNothingStored)
                m_atEnd = true;
            return Outcome::NothingStored;
        }
        if (code != ErrorCode::Ok) {
            if (request.page == 0)
                m_failed = true;
            return Outcome::Refused;
        }

        Page page;
        page.number = request.page;
        page.totalNum = request.page == 0 ? 0 : m_totalNum;
        const auto records = ReplyEnvelope::records(ReplyEnvelope::result(reply));
        if (records.empty()) {
            // Nothing came: asking for the next page would bring nothing either.
            page.atEnd = true;
        } else {
            page.totalNum = ReplyEnvelope::total(reply);
            for (const fnd::Value& element : records)
                page.items.push_back(make(element));
        }
        m_pending = std::move(page);
        return Outcome::Filled;
    }

    // Takes the rows `same` picks out of sight, where they stand, in the rows and in any page
    // that arrives until the hold ends.
    Hold holdOut(Same same)
    {
        const Hold hold = ++m_lastHold;
        m_holds.push_back({ hold, std::move(same) });
        showRows();
        return hold;
    }
    // The server keeps them: they show again where they stand now.
    void putBack(Hold hold)
    {
        std::erase_if(m_holds, [&](const Held& held) { return held.hold == hold; });
        showRows();
    }
    // The server removed them: they leave the rows and a page still waiting.
    void letGo(Hold hold)
    {
        auto held = std::find_if(m_holds.begin(), m_holds.end(), [&](const Held& h) { return h.hold == hold; });
        if (held == m_holds.end())
            return;
        const Same same = std::move(held->same);
        m_holds.erase(held);
        if (m_pending)
            std::erase_if(m_pending->items, same);
        std::erase_if(m_items, same);
        showRows();
    }

    // Runs `change` on every item of the rows (held out or not) and of a page still waiting, so
    // that what the host did to a row (a message opened and so read) holds in the page about to
    // replace it.
    template<class Change>
    void forEachItem(Change change)
    {
        if (m_pending)
            for (Item& item : m_pending->items)
                change(item);
        for (Item& item : m_items)
            change(item);
        showRows();
    }

    // The page that arrived joins the rows; false when none waits (a reload dropped it).
    bool apply()
    {
        if (!m_pending)
            return false;
        Page page = std::move(*m_pending);
        m_pending.reset();
        if (page.number == 0) {
            m_items.clear();
            m_atEnd = false;
            m_failed = false;
        }
        m_pageNum = page.number;
        m_totalNum = page.totalNum;
        m_atEnd = m_atEnd || page.atEnd;
        for (auto& item : page.items)
            m_items.push_back(std::move(item));
        showRows();
        return true;
    }

private:
    struct Page {
        int number = 0;
        long long totalNum = 0;
        bool atEnd = false;
        std::vector<Item> items;
    };

    struct Held {
        Hold hold = 0;
        Same same;
    };

    // The rows shown are the rows of the pages shown that no hold keeps out.
    void showRows()
    {
        m_shown.clear();
        for (const Item& item : m_items)
            if (std::none_of(m_holds.begin(), m_holds.end(), [&](const Held& held) { return held.same(item); }))
                m_shown.push_back(item);
    }

    // Every row of the pages shown, held out or not, in the server's order.
    std::vector<Item> m_items;
    std::vector<Item> m_shown;
    std::vector<Held> m_holds;
    Hold m_lastHold = 0;
    int m_pageNum = 0;
    long long m_totalNum = 0;
    bool m_atEnd = false;
    unsigned m_generation = 0;
    bool m_failed = false;
    Rules m_rules;
    std::optional<Request> m_waiting;
    std::optional<Page> m_pending;
};
