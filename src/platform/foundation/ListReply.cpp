#include "platform/foundation/ListReply.h"

#include <iterator>

namespace fnd {

namespace {

// Reads a text as the JSON lexer wants it, one character at a time, and leaves in `at` where it
// is: how far the lexer has read when the parser reports a value.
class ReadingPoint {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    ReadingPoint(const char* position, const char** at)
        : m_position(position)
        , m_at(at)
    {
    }
    reference operator*() const { return *m_position; }
    ReadingPoint& operator++()
    {
        *m_at = ++m_position;
        return *this;
    }
    ReadingPoint operator++(int)
    {
        ReadingPoint before = *this;
        ++*this;
        return before;
    }
    bool operator==(const ReadingPoint& other) const { return m_position == other.m_position; }
    bool operator!=(const ReadingPoint& other) const { return m_position != other.m_position; }

private:
    const char* m_position;
    const char** m_at;
};

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}

// Follows the parser through the text without building values: where each member of the outer
// object lies, and where each record of the list member and its sort member lie.
class ListReply::Indexer : public nlohmann::json_sax<Value> {
public:
    struct Member {
        std::string key;
        Span value;
        bool isList = false;
    };

    Indexer(std::string_view text, const char* const& at, std::string_view listKey, std::string_view sortKey)
        : m_text(text)
        , m_at(at)
        , m_listKey(listKey)
        , m_sortKey(sortKey)
    {
    }

    bool outerIsObject = false;
    std::vector<Member> members;
    std::vector<Record> records;   // those of the list member read last

    bool null() override { return ended(here()); }
    bool boolean(bool) override { return ended(here()); }
    // A number ends where the lexer read one character past it.
    bool number_integer(number_integer_t) override { return ended(here() - 1); }
    bool number_unsigned(number_unsigned_t) override { return ended(here() - 1); }
    bool number_float(number_float_t, const string_t&) override { return ended(here() - 1); }
    bool string(string_t&) override { return ended(here()); }
    bool binary(binary_t&) override { return ended(here()); }

    bool start_object(std::size_t) override { return started(true); }
    bool start_array(std::size_t) override { return started(false); }
    bool end_object() override { return closed(); }
    bool end_array() override { return closed(); }

    bool key(string_t& key) override
    {
        if (m_depth == 1) {
            m_memberKey = key;
            m_memberAfterKey = here();
        } else if (m_depth == 3 && m_inRecord) {
            m_sortPending = key == m_sortKey;
            m_recordAfterKey = here();
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    std::string_view m_text;
    const char* const& m_at;
    std::string_view m_listKey;
    std::string_view m_sortKey;
    size_t m_depth = 0;
    std::string m_memberKey;
    uint32_t m_memberAfterKey = 0;
    bool m_inList = false;
    bool m_inRecord = false;
    Record m_record;
    bool m_sortPending = false;
    uint32_t m_recordAfterKey = 0;

    uint32_t here() const { return static_cast<uint32_t>(m_at - m_text.data()); }

    // A value that follows a key begins after its colon.
    uint32_t valueBegin(uint32_t afterKey) const
    {
        while (afterKey < m_text.size() && (isJsonSpace(m_text[afterKey]) || m_text[afterKey] == ':'))
            ++afterKey;
        return afterKey;
    }

    bool started(bool object)
    {
        if (m_depth == 0) {
            outerIsObject = object;
        } else if (m_depth == 1 && !object && outerIsObject && m_memberKey == m_listKey) {
            m_inList = true;
            records.clear();
        } else if (m_depth == 2 && object && m_inList) {
            m_inRecord = true;
            m_record = Record { { here() - 1, 0 }, {} };
        }
        ++m_depth;
        return true;
    }

    bool closed()
    {
        --m_depth;
        return ended(here());
    }

    // A value ends at `end`, inside m_depth containers.
    bool ended(uint32_t end)
    {
        if (m_depth == 1 && outerIsObject) {
            members.push_back({ m_memberKey, { valueBegin(m_memberAfterKey), end }, m_inList });
            m_inList = false;
        } else if (m_depth == 2 && m_inRecord) {
            m_record.text.end = end;
            records.push_back(m_record);
            m_inRecord = false;
        } else if (m_depth == 3 && m_inRecord && m_sortPending) {
            m_record.sort = { valueBegin(m_recordAfterKey), end };
            m_sortPending = false;
        }
        return true;
    }
};

std::shared_ptr<const ListReply> ListReply::parse(std::string text, std::string_view listKey, std::string_view sortKey,
                                                  std::string* error)
{
    if (!withinJsonLimits(text, error))
        return nullptr;
    auto reply = std::make_shared<ListReply>();
    reply->m_text = std::move(text);
    const std::string& kept = reply->m_text;
    const char* at = kept.data();
    Indexer indexer(kept, at, listKey, sortKey);
    if (!Value::sax_parse(ReadingPoint(kept.data(), &at), ReadingPoint(kept.data() + kept.size(), &at), &indexer)) {
        if (error)
            *error = "not JSON";
        return nullptr;
    }
    if (!indexer.outerIsObject) {
        reply->m_envelope = Value::parse(kept, nullptr, false);
        if (!reply->m_envelope.is_array()) {
            if (error)
                error->clear();
            return nullptr;
        }
        reply->m_text.clear();
        reply->m_text.shrink_to_fit();
        return reply;
    }
    // As a parse keeps them: the last of members of the same name.
    size_t lastList = indexer.members.size();
    for (size_t i = 0; i < indexer.members.size(); ++i) {
        if (indexer.members[i].key == listKey)
            lastList = i;
    }
    reply->m_envelope = Value::object();
    for (size_t i = 0; i < indexer.members.size(); ++i) {
        const Indexer::Member& member = indexer.members[i];
        if (member.key == listKey && (i != lastList || member.isList))
            continue;
        reply->m_envelope[member.key] = Value::parse(reply->slice(member.value), nullptr, false);
    }
    reply->m_hasList = lastList < indexer.members.size() && indexer.members[lastList].isList;
    if (reply->m_hasList)
        reply->m_records = std::move(indexer.records);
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
