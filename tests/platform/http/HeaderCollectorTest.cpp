/*
 * Tests HeaderCollector, which is fed an HTTP reply head one raw line at a time through take()
 * until take() returns false, after which result() gives the final reply's status and fields. The
 * checks cover: interim 1xx replies are skipped; a redirect ends collection as the final reply;
 * names are lower-cased and values trimmed; lines without a colon are dropped; no line after the
 * ending blank line is read; and heads that are incomplete or have no usable status give no
 * result.
 */
#include "platform/http/HeaderCollector.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Stops at the first line take() refuses. taken counts every line handed over, including the
// refused one, so a result of 8 means the eighth line ended the head.
std::optional<http::HeadResult> collect(const std::vector<std::string>& lines, size_t* taken = nullptr)
{
    http::HeaderCollector collector;
    size_t count = 0;
    for (const auto& line : lines) {
        ++count;
        if (!collector.take(line))
            break;
    }
    if (taken)
        *taken = count;
    return collector.result();
}

}

TEST(HeaderCollector, TheFinalReplysFieldsWithLowerCaseNames)
{
    size_t taken = 0;
    auto head = collect({ "HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "Date:  Sun, 06 Nov 1994 08:49:37 GMT \r\n",
                          "Content-TYPE: text/html\r\n", "no colon here\r\n", "X-Empty:\r\n", "\r\n", "after: the end\r\n" },
                        &taken);
    ASSERT_TRUE(head);
    // The 8 lines are the 100 line, its blank line, the 200 line, four field lines and the blank
    // line that ends them. The "after" line is never offered.
    EXPECT_EQ(taken, 8u) << "nothing is read after the fields";
    EXPECT_EQ(head->status, 200);
    // Date loses its doubled leading space and trailing space, "no colon here" is dropped, and
    // X-Empty keeps an empty value.
    EXPECT_EQ(head->headers, (std::map<std::string, std::string> {
                                 { "date", "Sun, 06 Nov 1994 08:49:37 GMT" }, { "content-type", "text/html" }, { "x-empty", "" } }));

    // A redirect is a final reply of its own: it is not followed.
    head = collect({ "HTTP/1.1 302 Found\r\n", "Location: /x\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "Date: y\r\n", "\r\n" }, &taken);
    ASSERT_TRUE(head);
    // Three lines: the 302 status, Location and the blank line. The 200 reply after them is never
    // read.
    EXPECT_EQ(taken, 3u);
    EXPECT_EQ(head->status, 302);
    EXPECT_EQ(head->headers, (std::map<std::string, std::string> { { "location", "/x" } }));
}

TEST(HeaderCollector, IncompleteOrStatuslessFieldsAreNoResult)
{
    // The cases are: no lines; no ending blank line; only an interim reply; fields with no status
    // line; a status line without a code; and a non-numeric code. None of them gives a result.
    const std::vector<std::vector<std::string>> cases = {
        {},
        { "HTTP/1.1 200 OK\r\n", "Date: x\r\n" },
        { "HTTP/1.1 100 Continue\r\n", "\r\n" },
        { "Date: x\r\n", "\r\n" },
        { "HTTP/1.1\r\n", "\r\n" },
        { "HTTP/1.1 abc\r\n", "\r\n" },
    };
    for (const auto& lines : cases)
        EXPECT_FALSE(collect(lines)) << testing::PrintToString(lines);

    // An HTTP/2 status line with no reason phrase is still accepted.
    auto head = collect({ "HTTP/2 200\r\n", "date: Sun, 06 Nov 1994 08:49:37 GMT\r\n", "\r\n" });
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->headers.at("date"), "Sun, 06 Nov 1994 08:49:37 GMT");
}
