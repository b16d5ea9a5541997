#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fnd {

// Where the parts of a JSON reply of the form {..., "<list>": [records...], ...} lie in its text,
// as one pass over the text finds them (ListIndexSax, ListIndexSimd): each member of the outer
// object with its name and its value's place, and the records (the elements that are objects) of
// a member named as the list whose value is a list, each with the place of its sort member's value.
struct ListIndex {
    struct Span {
        uint32_t begin = 0;
        uint32_t end = 0;

        bool operator==(const Span&) const = default;
    };
    struct Member {
        std::string key;   // unescaped
        Span value;
        bool isList = false;   // named as the list, and a list

        bool operator==(const Member&) const = default;
    };
    struct Record {
        Span text;
        Span sort;   // its sort member's value (the last such member); empty: none

        bool operator==(const Record&) const = default;
    };

    bool outerIsObject = false;
    // In the order of the text, a name given twice listed twice.
    std::vector<Member> members;
    // Those of the last member that was a list named as the list.
    std::vector<Record> records;

    bool operator==(const ListIndex&) const = default;
};

}
