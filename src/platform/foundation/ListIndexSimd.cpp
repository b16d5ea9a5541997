#include "platform/foundation/ListIndexSimd.h"

#include "platform/foundation/Value.h"

#include <simdjson.h>

namespace fnd {

static_assert(ListIndexSimd::padding >= simdjson::SIMDJSON_PADDING);

namespace {

namespace od = simdjson::ondemand;

bool isSpaceBetweenTokens(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Most texts are a few characters long: a loop costs less than a call.
bool hasEscape(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\\')
            return true;
    }
    return false;
}

// One pass over the whole text with simdjson's On-Demand reader, which checks only what is read:
// so every value is read (every string unescaped that has an escape, every number and literal
// parsed), as a parse would.
class SimdWalk {
public:
    SimdWalk(const char* text, std::string_view listKey, std::string_view sortKey)
        : m_text(text)
        , m_listKey(listKey)
        , m_sortKey(sortKey)
    {
    }

    ListIndex index;

    bool outer(od::object& object)
    {
        index.outerIsObject = true;
        m_depth = 1;
        for (auto entry : object) {
            od::field field;
            std::string_view key;
            if (std::move(entry).get(field) || !keyOf(field, key))
                return false;
            od::value& value = field.value();
            ListIndex::Member member { std::string(key), {}, false };
            od::json_type type;
            if (value.type().get(type))
                return false;
            if (key == m_listKey && type == od::json_type::array) {
                member.isList = true;
                index.records.clear();
                if (!walk(value, &member.value, true))
                    return false;
            } else if (!walk(value, &member.value)) {
                return false;
            }
            index.members.push_back(std::move(member));
        }
        return true;
    }

private:
    const char* m_text;
    std::string_view m_listKey;
    std::string_view m_sortKey;
    size_t m_depth = 0;

    uint32_t offset(const char* at) const { return static_cast<uint32_t>(at - m_text); }

    // Where a value that runs up to `next` (the next token) ends: before the white space.
    uint32_t endBefore(const char* next) const
    {
        while (next > m_text && isSpaceBetweenTokens(next[-1]))
            --next;
        return offset(next);
    }

    // A list or object read to its end leaves the reader at the next token.
    bool endOf(od::value& value, uint32_t& end) const
    {
        const char* next = nullptr;
        if (value.current_location().get(next))
            return false;
        end = endBefore(next);
        return true;
    }

    // The member's name, unescaped only when it has an escape: the reader has already checked
    // the characters of every string.
    static bool keyOf(od::field& field, std::string_view& key)
    {
        const char* begin = field.key().raw();
        const char* end = field.value().raw_json_token().data();
        do
            --end;
        while (*end != ':');
        do
            --end;
        while (*end != '"');
        key = std::string_view(begin, static_cast<size_t>(end - begin));
        if (!hasEscape(begin, key.size()))
            return true;
        return !field.unescaped_key().get(key);
    }

    bool enter()
    {
        return ++m_depth <= maxJsonDepth;
    }

    // Reads `value` whole; `span`, when given, is where it lies. The elements of a list
    // (`isList`) that are objects are records.
    bool walk(od::value& value, ListIndex::Span* span, bool isList = false)
    {
        // A scalar's token runs up to the next one. (A number read is not passed: the reader
        // steps over it when it goes on.)
        const std::string_view token = value.raw_json_token();
        od::json_type type;
        if (value.type().get(type))
            return false;
        bool read = false;
        switch (type) {
        case od::json_type::object: {
            od::object object;
            read = enter() && !value.get_object().get(object) && members(object, nullptr);
            --m_depth;
            break;
        }
        case od::json_type::array: {
            od::array array;
            read = enter() && !value.get_array().get(array) && elements(array, isList);
            --m_depth;
            break;
        }
        case od::json_type::string: {
            if (hasEscape(token.data(), token.size())) {
                std::string_view unescaped;
                read = !value.get_string().get(unescaped);
            } else {
                od::raw_json_string raw;
                read = !value.get_raw_json_string().get(raw);
            }
            break;
        }
        case od::json_type::number: {
            od::number number;
            read = !value.get_number().get(number);
            break;
        }
        case od::json_type::boolean: {
            bool flag = false;
            read = !value.get_bool().get(flag);
            break;
        }
        case od::json_type::null: {
            bool isNull = false;
            read = !value.is_null().get(isNull) && isNull;
            break;
        }
        }
        if (!read)
            return false;
        if (span) {
            span->begin = offset(token.data());
            if (type == od::json_type::object || type == od::json_type::array)
                return endOf(value, span->end);
            span->end = endBefore(token.data() + token.size());
        }
        return true;
    }

    // An object's members; those of a record (`record` given) with its sort member's place.
    bool members(od::object& object, ListIndex::Record* record)
    {
        for (auto entry : object) {
            od::field field;
            std::string_view key;
            if (std::move(entry).get(field) || !keyOf(field, key))
                return false;
            if (!walk(field.value(), record && key == m_sortKey ? &record->sort : nullptr))
                return false;
        }
        return true;
    }

    bool elements(od::array& array, bool isList)
    {
        for (auto entry : array) {
            od::value element;
            if (entry.get(element))
                return false;
            od::json_type type;
            if (element.type().get(type))
                return false;
            if (!isList || type != od::json_type::object) {
                if (!walk(element, nullptr))
                    return false;
                continue;
            }
            ListIndex::Record record;
            record.text.begin = offset(element.raw_json_token().data());
            od::object object;
            const bool read = enter() && !element.get_object().get(object) && members(object, &record);
            --m_depth;
            if (!read || !endOf(element, record.text.end))
                return false;
            index.records.push_back(record);
        }
        return true;
    }
};

}

std::optional<ListIndex> ListIndexSimd::read(std::string& text, std::string_view listKey, std::string_view sortKey)
{
    const size_t length = text.size();
    // simdjson reads blocks of the text that may run past its end (into bytes it then leaves).
    text.resize(length + padding, ' ');
    std::optional<ListIndex> index;
    {
        od::parser parser;
        od::document document;
        od::object outer;
        SimdWalk walk(text.data(), listKey, sortKey);
        const char* after = nullptr;
        // The text ends where the reply does: no token follows it.
        if (!parser.iterate(simdjson::padded_string_view(text.data(), length, text.size())).get(document)
            && !document.get_object().get(outer) && walk.outer(outer)
            && document.current_location().get(after) == simdjson::OUT_OF_BOUNDS)
            index = std::move(walk.index);
    }
    text.resize(length);
    return index;
}

}
