#pragma once

#include "net/ReplyEnvelope.h"

#include "platform/foundation/Value.h"

#include <algorithm>
#include <memory>
#include <vector>

// A list of the activity screens that the server hands out page by page ("num" counts pages
// from 0): the models in reply order, the page last asked for and the "total" of the last
// successful reply. A pull-down asks for page 0 again; a pull-up asks for the next page while
// fewer than "total" items show. Unlike the shared paged list, "nothing stored" leaves the rows
// as they are, as these screens want.
template<class Model>
class ListPaging {
public:
    // The page a request asked for, and the load it belongs to.
    struct Request {
        int page = 0;
        unsigned generation = 0;
    };

    std::vector<std::shared_ptr<Model>> items;
    int pageNum = 0;
    int totalNum = 0;

    // Pull-down: page 0, and every request still out is stale.
    void restart()
    {
        pageNum = 0;
        ++m_generation;
    }
    // Pull-up: the next page, or false (nothing changes) when everything shows already.
    bool advance()
    {
        if (static_cast<long long>(totalNum) <= static_cast<long long>(items.size()))
            return false;
        ++pageNum;
        return true;
    }
    // A page that did not arrive is asked for again by the next pull-up.
    void rollBack() { pageNum = std::max(0, pageNum - 1); }
    // Nothing could be sent: a pull-up's page is asked for again by the next pull-up, so that
    // no page is appended twice or left out; anything else starts over at page 0. The offline
    // view's reload button starts over with restart().
    void wentOffline(bool pullingUp)
    {
        if (pullingUp)
            rollBack();
        else
            pageNum = 0;
    }

    Request request() const { return { pageNum, m_generation }; }
    // Whether a reply to `request` still counts: no pull-down has started since it was sent.
    bool isCurrent(const Request& request) const { return request.generation == m_generation; }

    // An ok reply: page 0 replaces the list; a "result" list adds one model per object, in
    // reply order, and brings "total". A "result" of any other kind is empty data.
    void applyOkReply(const Request& request, const fnd::Value& reply)
    {
        if (request.page == 0)
            items.clear();
        const fnd::Value& result = ReplyEnvelope::result(reply);
        if (!result.is_array())
            return;
        totalNum = static_cast<int>(std::clamp<long long>(ReplyEnvelope::total(reply), 0, 1 << 30));
        items.reserve(items.size() + result.size());
        for (const auto& element : result) {
            auto model = std::make_shared<Model>();
            if (model->setValuesForKeysWithDictionary(element))
                items.push_back(std::move(model));
        }
    }

    // The item at `index`, or nullptr outside the list.
    std::shared_ptr<Model> at(long long index) const
    {
        if (index < 0 || index >= static_cast<long long>(items.size()))
            return nullptr;
        return items[static_cast<size_t>(index)];
    }

private:
    unsigned m_generation = 0;
};
