#pragma once

#include "platform/foundation/ListIndex.h"
#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// The index of a reply's text made by following nlohmann-json's parser through it without
// building values: the text is read exactly as Value::parse reads it. The reference for
// ListIndexSimd, and what reads the replies that that one leaves.
class ListIndexSax : public nlohmann::json_sax<Value> {
public:
    // nullopt when the text is not JSON (its length and nesting are the caller's to check). A
    // reply that is no object has no members.
    static std::optional<ListIndex> read(std::string_view text, std::string_view listKey, std::string_view sortKey);

    bool null() override;
    bool boolean(bool) override;
    bool number_integer(number_integer_t) override;
    bool number_unsigned(number_unsigned_t) override;
    bool number_float(number_float_t, const string_t&) override;
    bool string(string_t&) override;
    bool binary(binary_t&) override;
    bool start_object(std::size_t) override;
    bool start_array(std::size_t) override;
    bool end_object() override;
    bool end_array() override;
    bool key(string_t& key) override;
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override;

private:
    ListIndexSax(std::string_view text, const char* const& at, std::string_view listKey, std::string_view sortKey);

    ListIndex m_index;
    std::string_view m_text;
    const char* const& m_at;   // how far the lexer has read
    std::string_view m_listKey;
    std::string_view m_sortKey;
    size_t m_depth = 0;
    std::string m_memberKey;
    uint32_t m_memberAfterKey = 0;
    bool m_inList = false;
    bool m_inRecord = false;
    ListIndex::Record m_record;
    bool m_sortPending = false;
    uint32_t m_recordAfterKey = 0;

    uint32_t here() const { return static_cast<uint32_t>(m_at - m_text.data()); }
    uint32_t valueBegin(uint32_t afterKey) const;
    bool started(bool object);
    bool closed();
    bool ended(uint32_t end);
};

}
