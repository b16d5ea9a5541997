#include "platform/foundation/ListIndexSax.h"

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

bool isSpaceOrColon(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ':';
}

}

std::optional<ListIndex> ListIndexSax::read(std::string_view text, std::string_view listKey, std::string_view sortKey)
{
    const char* at = text.data();
    ListIndexSax indexer(text, at, listKey, sortKey);
    if (!Value::sax_parse(ReadingPoint(text.data(), &at), ReadingPoint(text.data() + text.size(), &at), &indexer))
        return std::nullopt;
    return std::move(indexer.m_index);
}

ListIndexSax::ListIndexSax(std::string_view text, const char* const& at, std::string_view listKey, std::string_view sortKey)
    : m_text(text)
    , m_at(at)
    , m_listKey(listKey)
    , m_sortKey(sortKey)
{
}

bool ListIndexSax::null()
{
    return ended(here());
}

bool ListIndexSax::boolean(bool)
{
    return ended(here());
}

// A number ends where the lexer read one character past it.
bool ListIndexSax::number_integer(number_integer_t)
{
    return ended(here() - 1);
}

bool ListIndexSax::number_unsigned(number_unsigned_t)
{
    return ended(here() - 1);
}

bool ListIndexSax::number_float(number_float_t, const string_t&)
{
    return ended(here() - 1);
}

bool ListIndexSax::string(string_t&)
{
    return ended(here());
}

bool ListIndexSax::binary(binary_t&)
{
    return ended(here());
}

bool ListIndexSax::start_object(std::size_t)
{
    return started(true);
}

bool ListIndexSax::start_array(std::size_t)
{
    return started(false);
}

bool ListIndexSax::end_object()
{
    return closed();
}

bool ListIndexSax::end_array()
{
    return closed();
}

bool ListIndexSax::key(string_t& key)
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

bool ListIndexSax::parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&)
{
    return false;
}

// A value that follows a key begins after its colon.
uint32_t ListIndexSax::valueBegin(uint32_t afterKey) const
{
    while (afterKey < m_text.size() && isSpaceOrColon(m_text[afterKey]))
        ++afterKey;
    return afterKey;
}

bool ListIndexSax::started(bool object)
{
    if (m_depth == 0) {
        m_index.outerIsObject = object;
    } else if (m_depth == 1 && !object && m_index.outerIsObject && m_memberKey == m_listKey) {
        m_inList = true;
        m_index.records.clear();
    } else if (m_depth == 2 && object && m_inList) {
        m_inRecord = true;
        m_record = ListIndex::Record { { here() - 1, 0 }, {} };
    }
    ++m_depth;
    return true;
}

bool ListIndexSax::closed()
{
    --m_depth;
    return ended(here());
}

// A value ends at `end`, inside m_depth containers.
bool ListIndexSax::ended(uint32_t end)
{
    if (m_depth == 1 && m_index.outerIsObject) {
        m_index.members.push_back({ m_memberKey, { valueBegin(m_memberAfterKey), end }, m_inList });
        m_inList = false;
    } else if (m_depth == 2 && m_inRecord) {
        m_record.text.end = end;
        m_index.records.push_back(m_record);
        m_inRecord = false;
    } else if (m_depth == 3 && m_inRecord && m_sortPending) {
        m_record.sort = { valueBegin(m_recordAfterKey), end };
        m_sortPending = false;
    }
    return true;
}

}
