// Feeds arbitrary bytes as a server's reply through what the app does with one: the HTTP client's
// collection of the header fields and its reading of status, content type and body; the network
// date read from the "Date" field; the reply envelope; the signed-in user filled from "result",
// stored in the user defaults' file and read back from it; and the paging of "result" by the list
// screens (messages, a video's comments with their bullet comments, the news feed's days); and the
// body read as a list reply, as the home tab reads its lists. The input is two bytes of status,
// the header fields up to an empty line, then the body. Besides not crashing: a reply is an object
// or an array, a network date is digits, a stored user reads back as it was when it names a user
// (and is not read back when it names none), a list holds what its pages brought, and a list reply
// is what a parse of the whole body gives, whichever of its two passes read it (the fast one,
// where it decides, finds what the reference one finds).

#include "account/VDUserModel.h"
#include "activities/VideoComments.h"
#include "common/PagedList.h"
#include "net/NetworkDate.h"
#include "net/ReplyEnvelope.h"
#include "news/VDZhuboNewsModel.h"
#include "personal/VDNewsModel.h"
#include "platform/foundation/ListIndexSax.h"
#include "platform/foundation/ListIndexSimd.h"
#include "platform/foundation/ListReply.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/http/HeaderCollector.h"
#include "platform/http/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The user defaults live in a folder of their own, in memory where the machine offers it.
std::string dataFolder;

void removeDataFolder()
{
    std::error_code error;
    std::filesystem::remove_all(dataFolder, error);
}

// The header lines as the HTTP client's worker receives them, behind a status line; `fields`
// shrinks to what follows the empty line that ends them.
std::optional<http::HeadResult> collectHeader(int status, std::string_view& fields)
{
    http::HeaderCollector collector;
    collector.take("HTTP/1.1 " + std::to_string(status) + " \r\n");
    bool more = true;
    while (more && !fields.empty()) {
        size_t end = fields.find('\n');
        std::string_view line = fields.substr(0, end);
        fields.remove_prefix(end == std::string_view::npos ? fields.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            break;
        more = collector.take(std::string(line) + "\r\n");
    }
    if (more)
        collector.take("\r\n");
    return collector.result();
}

template<class Item>
using Make = typename PagedList<Item>::Make;

// A list screen's first page and the page after it, both answered with `reply`.
template<class Item>
void pageThrough(const fnd::Value& reply, const Make<Item>& make)
{
    using Outcome = typename PagedList<Item>::Outcome;
    PagedList<Item> list;
    const auto first = list.take(list.reload(), reply, make);
    list.apply();
    const size_t afterFirst = list.size();
    if (first == Outcome::Filled)
        check(afterFirst == ReplyEnvelope::records(ReplyEnvelope::result(reply)).size());
    if (auto next = list.nextPage()) {
        const auto second = list.take(*next, reply, make);
        list.apply();
        if (first == Outcome::Filled && second == Outcome::Filled)
            check(list.size() == 2 * afterFirst);
    }
    // More to ask for: rows beyond those shown, or the first page again when it never came.
    check(!list.hasMore() || list.totalNum() > static_cast<long long>(list.size()) || (list.failed() && list.empty()));
}

// The body as a list reply of "result" records sorted by "type": refused as a parse refuses it,
// in its words, or holding what a parse of the whole body has in each place.
void readAsListReply(const std::string& body)
{
    std::string text = body;
    const auto fast = fnd::ListIndexSimd::read(text, "result", "type");
    check(text == body);
    if (fast) {
        const auto reference = fnd::ListIndexSax::read(body, "result", "type");
        check(reference && *reference == *fast);
    }

    std::string why;
    const auto reply = fnd::ListReply::parse(body, "result", "type", &why);
    std::string whyWhole;
    const fnd::Value whole = fnd::parseJson(body, &whyWhole);
    if (!reply) {
        check(whole.is_discarded() ? why == whyWhole : whole.is_primitive() && why.empty());
        return;
    }
    check(whole.is_object() || whole.is_array());
    const auto list = whole.is_object() ? whole.find("result") : whole.end();
    const bool hasList = list != whole.end() && list->is_array();
    check(reply->hasList() == hasList);
    if (!hasList) {
        check(reply->size() == 0 && reply->envelope() == whole);
        return;
    }
    size_t index = 0;
    for (const auto& element : *list) {
        if (!element.is_object())
            continue;
        check(index < reply->size() && reply->record(index) == element);
        const auto type = element.find("type");
        const fnd::Value sort = reply->sortValue(index);
        check(type == element.end() ? sort.is_discarded() : sort == *type);
        bool plain = false;
        const std::string_view plainText = reply->plainSortText(index, plain);
        check(!plain || (type != element.end() && type->is_string() && plainText == type->get_ref<const std::string&>()));
        ++index;
    }
    check(index == reply->size());
    fnd::Value envelope = whole;
    envelope.erase("result");
    check(reply->envelope() == envelope);
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::error_code error;
    std::string pattern = (std::filesystem::is_directory("/dev/shm", error) ? std::string("/dev/shm")
                                                                            : std::filesystem::temp_directory_path().string())
        + "/vardly-reply-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data())) {
        dataFolder = pattern;
        fnd::Settings::shared().data_dir = dataFolder;
        std::atexit(removeDataFolder);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    http::HttpClient::Outcome outcome;
    outcome.status = (data[0] << 8 | data[1]) % 600;
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    // The fields may name a response of their own ("HTTP/…" lines), as after a redirect.
    const auto head = collectHeader(outcome.status, rest);
    if (head) {
        if (auto type = head->headers.find("content-type"); type != head->headers.end())
            outcome.contentType = type->second;
    }
    outcome.body = std::string(rest);
    readAsListReply(outcome.body);

    // The token's date: the server's, or the device's when the field does not give one.
    const std::string date = NetworkDate::dateFromHead(head, "yyyyMMdd");
    check(date.size() >= 8 && std::all_of(date.begin(), date.end(), [](unsigned char c) { return std::isdigit(c); }));

    auto result = http::HttpClient::readJsonReply(outcome);
    auto* reply = std::get_if<fnd::Value>(&result);
    if (!reply) {
        check(!std::get<http::Error>(result).message.empty());
        return 0;
    }
    check(reply->is_object() || reply->is_array());
    // What the screens read of every reply; a copy as a screen keeps one.
    fnd::Value kept = *reply;
    (void)ReplyEnvelope::errorcode(kept);
    (void)ReplyEnvelope::isOk(kept);
    (void)ReplyEnvelope::total(kept);
    const fnd::Value& payload = ReplyEnvelope::result(kept);
    (void)fnd::describe(payload);

    VDUserModel user;
    if (user.setValuesForKeysWithDictionary(payload)) {
        auto back = VDUserModel::unarchive(user.archivedData());
        check(back && *back == user);
        // Through the defaults' file, as the next launch reads it.
        if (!dataFolder.empty()) {
            check(user.archiveToUserDefaults());
            fnd::UserDefaults::resetForTesting();
            // A record that names no user is never signed in with at the next launch.
            auto stored = VDUserModel::restoreFromUserDefaults();
            if (VDUserModel::isUsableUid(user.uid))
                check(stored && *stored == user);
            else
                check(!stored);
        }
    }
    // A sign-in takes only a record that names a user; a refresh only one of the same user.
    if (auto signedIn = VDUserModel::signedInFrom(payload)) {
        check(signedIn->uid && !signedIn->uid->empty());
        check(signedIn->refreshFrom(payload));
    }

    pageThrough<std::shared_ptr<VDNewsModel>>(kept, [](const fnd::Value& element) { return VDNewsModel::fromReply(element); });
    const auto comments = VideoComments::fromReply(kept);
    check(comments.comments.size() == comments.danmakus.size());
    (void)VDZhuboNewsModel::dayGroupsFromResult(payload);
    return 0;
}
