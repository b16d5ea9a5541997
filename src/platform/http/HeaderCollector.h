#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace http {

// The status and header fields of a reply.
struct HeadResult {
    int status = 0;
    std::map<std::string, std::string> headers;   // names in lower case
};

// A header value without the blanks around it.
std::string_view trimHeaderValue(std::string_view text);
// A header name or media type in lower case, as such names compare.
std::string lowerAscii(std::string_view text);

// Gathers a reply's status and header fields from its header lines as they arrive, one line per
// call ("HTTP/1.1 200 OK", "Date: …", and the empty line that ends them).
class HeaderCollector {
public:
    // Takes one line (its line break may be left on). Returns false once the fields of a final
    // reply are complete: nothing after them is wanted.
    bool take(std::string_view line);
    // The final reply's status and fields, or nullopt while they are not complete.
    std::optional<HeadResult> result() const;

private:
    HeadResult m_head;
    bool m_complete = false;
};

}
