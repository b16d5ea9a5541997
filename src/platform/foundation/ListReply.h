#pragma once

#include "platform/foundation/ListIndex.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

// A JSON reply of the form {..., "<list>": [records...], ...} read without building its list.
// The text is checked in full (as parseJson checks it: its length, its nesting, its syntax), the
// members beside the list are parsed, and the list's records (its elements that are objects; any
// other element is no record) are kept as their text, each parsed when it is read. A record read
// is the value a parse of the whole reply has in its place: a reply of a hundred thousand records
// costs a pass over its text and the records read, not a tree of a hundred thousand objects.
class ListReply {
public:
    // Room that a reply's text should have past its end (its capacity beyond its size): the pass
    // over it reads that far, and a text without that room is copied once to make it.
    static constexpr size_t textSlack = 64;

    // Reads `text`, keeping the records of the member `listKey` when the reply is an object and
    // that member (its last occurrence, as a parse keeps it) is a list; any other reply is parsed
    // whole. `sortKey` names a member of the records that is read ahead of the rest (see
    // sortValue). nullptr when the text is not JSON within the limits, or is neither an object
    // nor a list; `error` then says why, in parseJson's words.
    static std::shared_ptr<const ListReply> parse(std::string text, std::string_view listKey, std::string_view sortKey,
                                                  std::string* error = nullptr);

    // The reply, without the list member when its records are kept (see records); otherwise
    // the whole reply, an object or an array.
    const Value& envelope() const { return m_envelope; }
    // Whether the list member was a list, whose records are kept here.
    bool hasList() const { return m_hasList; }

    size_t size() const { return m_records.size(); }
    // The record at `index` (< size()), an object.
    Value record(size_t index) const;
    // The record's member `sortKey` (its last occurrence), or a discarded value when it has none.
    Value sortValue(size_t index) const;
    // The same when that member is a text without escapes (most are): its characters, without
    // parsing; `found` says whether it was one.
    std::string_view plainSortText(size_t index, bool& found) const;

private:
    using Span = ListIndex::Span;

    std::string m_text;
    Value m_envelope;
    bool m_hasList = false;
    std::vector<ListIndex::Record> m_records;

    std::string_view slice(Span span) const { return std::string_view(m_text).substr(span.begin, span.end - span.begin); }
};

}
