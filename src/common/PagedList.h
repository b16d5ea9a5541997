#pragma once

#include "net/ReplyEnvelope.h"

#include "platform/foundation/Value.h"

#include <cstddef>
#include <functional>
#include <vector>

// The rows of a list the server hands out page by page ("num" counts from 0), and what each
// reply does to them. Page 0 replaces the rows, a later page appends; the page number moves
// only when a page arrived, so a failed page is asked for again by the next pull-up. A later
// page that fails or answers "10008" never wipes what is shown: "10008" there only marks the
// end. A reply to a request older than the latest reload is dropped, so a slow next page can
// not land behind a fresh first page.
template<class Item>
class PagedList {
public:
    // Which page a request asks for, and to which load it belongs.
    struct Request {
        int page = 0;
        unsigned generation = 0;
    };
    enum class Outcome {
        Filled,          // "00000:ok": the page's records are in (a "result" that is no list counts as empty)
        NothingStored,   // "10008": nothing on page 0 (now empty), or the end reached
        Refused,         // any other "errorcode": nothing changed
        Stale,           // a reload started after this request: ignored
    };
    using Make = std::function<Item(const fnd::Value& element)>;

    const std::vector<Item>& items() const { return m_items; }
    std::vector<Item>& items() { return m_items; }
    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    // The last page that arrived.
    int pageNum() const { return m_pageNum; }
    // The list's whole length as the server last said ("total").
    long long totalNum() const { return m_totalNum; }

    // Whether a pull-up has more to ask for.
    bool hasMore() const { return !m_atEnd && m_totalNum > static_cast<long long>(m_items.size()); }

    // A request for page 0; it makes every request still out stale.
    Request reload()
    {
        ++m_generation;
        return { 0, m_generation };
    }
    // A request for the page after the last one that arrived.
    Request nextPage() const { return { m_pageNum + 1, m_generation }; }
    // The same page again (a retry after the network came back).
    Request again(const Request& request) const { return { request.page, m_generation }; }

    Outcome take(const Request& request, const fnd::Value& reply, const Make& make)
    {
        if (request.generation != m_generation)
            return Outcome::Stale;
        const std::string code = ReplyEnvelope::errorcode(reply);
        if (code == ErrorCode::NothingStored) {
            if (request.page == 0) {
                m_items.clear();
                m_totalNum = 0;
                m_pageNum = 0;
            }
            m_atEnd = true;
            return Outcome::NothingStored;
        }
        if (code != ErrorCode::Ok)
            return Outcome::Refused;

        if (request.page == 0) {
            m_items.clear();
            m_atEnd = false;
        }
        m_pageNum = request.page;
        const auto records = ReplyEnvelope::records(ReplyEnvelope::result(reply));
        if (records.empty()) {
            // Nothing came: asking for the next page would bring nothing either.
            if (request.page == 0)
                m_totalNum = 0;
            m_atEnd = true;
            return Outcome::Filled;
        }
        m_totalNum = ReplyEnvelope::total(reply);
        for (const fnd::Value& element : records)
            m_items.push_back(make(element));
        return Outcome::Filled;
    }

private:
    std::vector<Item> m_items;
    int m_pageNum = 0;
    long long m_totalNum = 0;
    bool m_atEnd = false;
    unsigned m_generation = 0;
};
