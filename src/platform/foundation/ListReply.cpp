#include "platform/foundation/ListReply.h"

#include "platform/foundation/ListIndexSax.h"
#include "platform/foundation/ListIndexSimd.h"

namespace fnd {

static_assert(ListReply::textSlack >= ListIndexSimd::padding);

std::shared_ptr<const ListReply> ListReply::parse(std::string text, std::string_view listKey, std::string_view sortKey,
                                                  std::string* error)
{
    auto reply = std::make_shared<ListReply>();
    reply->m_text = std::move(text);
    std::string& kept = reply->m_text;
    // The fast pass first: what it cannot decide (mostly text that is no JSON) is read again
    // by the pass that reads as a parse does, which also says why a text is refused. It needs
    // no nesting check of its own: it goes no deeper than the limit.
    std::optional<ListIndex> index;
    if (kept.size() <= maxJsonBytes)
        index = ListIndexSimd::read(kept, listKey, sortKey);
    if (!index) {
        if (!withinJsonLimits(kept, error))
            return nullptr;
        index = ListIndexSax::read(kept, listKey, sortKey);
        if (!index) {
            if (error)
                *error = "not JSON";
            return nullptr;
        }
    }
    if (!index->outerIsObject) {
        reply->m_envelope = Value::parse(kept, nullptr, false);
        if (!reply->m_envelope.is_array()) {
            if (error)
                error->clear();
            return nullptr;
        }
        kept.clear();
        kept.shrink_to_fit();
        return reply;
    }
    // As a parse keeps them: the last of members of the same name.
    const std::vector<ListIndex::Member>& members = index->members;
    size_t lastList = members.size();
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].key == listKey)
            lastList = i;
    }
    reply->m_envelope = Value::object();
    for (size_t i = 0; i < members.size(); ++i) {
        const ListIndex::Member& member = members[i];
        if (member.key == listKey && (i != lastList || member.isList))
            continue;
        reply->m_envelope[member.key] = Value::parse(reply->slice(member.value), nullptr, false);
    }
    reply->m_hasList = lastList < members.size() && members[lastList].isList;
    if (reply->m_hasList)
        reply->m_records = std::move(index->records);
    return reply;
}

Value ListReply::record(size_t index) const
{
    return Value::parse(slice(m_records[index].text), nullptr, false);
}

Value ListReply::sortValue(size_t index) const
{
    const Span sort = m_records[index].sort;
    if (sort.end == 0)
        return Value(Value::value_t::discarded);
    return Value::parse(slice(sort), nullptr, false);
}

std::string_view ListReply::plainSortText(size_t index, bool& found) const
{
    const std::string_view text = slice(m_records[index].sort);
    found = text.size() >= 2 && text.front() == '"' && text.back() == '"' && text.find('\\') == std::string_view::npos;
    return found ? text.substr(1, text.size() - 2) : std::string_view();
}

}
