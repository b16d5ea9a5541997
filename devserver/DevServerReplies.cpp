// How the development server answers a request: its fixtures, files, web pages and uploads, the
// replies a test set, held and paced replies, and the checks of the request's token.

#include "devserver/DevServerImpl.h"

#include "devserver/HttpDate.h"
#include "devserver/RequestToken.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace devserver {

namespace {

// Replaced by this server's URL in JSON fixtures, HTML static files and web pages, so their links
// point at whatever port the server got.
const char* const kHostPlaceholder = "{{host}}";

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// A request path that may name a file under a folder: no empty, "." or ".." segment and no
// backslash, so it cannot leave the folder.
bool isSafeRelativePath(const std::string& path)
{
    // Backslash and NUL are refused outright; the loop below then checks each segment between
    // slashes.
    if (path.empty() || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // Using <= lets a trailing "/" yield a last empty segment, so "news/" is refused, just like
    // "news//21", "./x" or "a/../b".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string extensionOf(const std::string& path)
{
    // Only a dot after the last slash counts: "video/sample.mp4" gives "mp4", while "v1.2/list"
    // and "news/21" give "".
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return path.substr(dot + 1);
}

// The one byte range of a "Range: bytes=..." header over a body of `size` bytes: {first, last}
// inclusive; nullopt when the header asks for no single range we serve (the whole body goes);
// {size, size} when the range lies beyond the body (416).
std::optional<std::pair<size_t, size_t>> byteRange(const std::string& header, size_t size)
{
    const std::string prefix = "bytes=";
    // A header with several ranges (a comma) or another unit falls back to the whole body with a
    // 200.
    if (header.compare(0, prefix.size(), prefix) != 0 || header.find(',') != std::string::npos)
        return std::nullopt;
    const std::string bounds = header.substr(prefix.size());
    const size_t dash = bounds.find('-');
    if (dash == std::string::npos)
        return std::nullopt;
    const std::string from = bounds.substr(0, dash), to = bounds.substr(dash + 1);
    auto number = [](const std::string& text) -> std::optional<size_t> {
        // At most 18 digits keeps stoull below its overflow, so it never throws here; signs,
        // spaces and empty bounds are refused.
        if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
            return std::nullopt;
        return static_cast<size_t>(std::stoull(text));
    };
    if (from.empty()) {   // the last N bytes
        auto count = number(to);
        if (!count || *count == 0)
            return std::nullopt;
        if (size == 0)
            return std::make_pair(size, size);
        // A suffix range over a 1000-byte body: "bytes=-200" gives {800, 999}, and "bytes=-5000"
        // is clipped to {0, 999}; "bytes=-0" was refused above.
        return std::make_pair(size - std::min(*count, size), size - 1);
    }
    auto first = number(from);
    if (!first)
        return std::nullopt;
    // A start at or past the end, e.g. "bytes=1000-" on 1000 bytes, gives {1000, 1000}, which the
    // caller answers with 416.
    if (*first >= size)
        return std::make_pair(size, size);
    size_t last = size - 1;
    if (!to.empty()) {
        auto end = number(to);
        if (!end || *end < *first)
            return std::nullopt;
        // An open or oversized end is clipped to the last byte: "bytes=500-" and "bytes=500-2000"
        // on 1000 bytes both give {500, 999}; an end before the start fell back to the whole body
        // above.
        last = std::min(*end, size - 1);
    }
    return std::make_pair(*first, last);
}

// The reply member each upload path gives its stored file, by the file part's field.
struct UploadRoute {
    const char* path;
    const char* field;
    const char* member;   // "lifeImage" gets the "index" field appended
};
// Some paths appear twice, once per file field, so a video upload answers with both videoUrl and
// videoImage when both parts come.
constexpr UploadRoute kUploadRoutes[] = {
    {"upload/uploadIDCard", "cardfile", "cardIdImage"},
    {"upload/uploadLiveImage", "livefile", "posterImage"},
    {"upload/uploadLifeImage", "lifefile", "lifeImage"},
    {"upload/modifyHead", "headfile", "headpic"},
    {"upload/UploadActivyVideo", "videofile", "videoUrl"},
    {"upload/UploadActivyVideo", "imagefile", "videoImage"},
    {"upload/uploadVideo", "videofile", "videoUrl"},
    {"upload/uploadVideo", "imagefile", "videoImage"},
};

}

Reply jsonReply(const fnd::Value& body)
{
    Reply reply;
    reply.body = body.dump();
    return reply;
}

Reply textReply(int status, const std::string& text)
{
    Reply reply;
    reply.status = status;
    reply.contentType = "text/plain; charset=utf-8";
    reply.body = text;
    return reply;
}

Reply DevServer::Impl::fixtureReply(const std::string& path) const
{
    // The answer to a path without a fixture (or with an unusable path): success with an empty
    // result object, so any API call gets valid JSON.
    static const fnd::Value kEmpty = {{"errorcode", "00000:ok"}, {"result", fnd::Value::object()}};
    if (!isSafeRelativePath(path))
        return jsonReply(kEmpty);
    // "user/memberlogin" reads "<dataDir>/user/memberlogin.json"; the file goes out with the
    // default status 200 and JSON content type.
    const fs::path file = fs::path(dataDir) / (path + ".json");
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return jsonReply(kEmpty);
    Reply reply;
    reply.body = readFile(file);
    replaceAll(reply.body, kHostPlaceholder, url());
    return reply;
}

Reply DevServer::Impl::staticReply(const std::string& path) const
{
    if (!isSafeRelativePath(path))
        return textReply(404, "not found");
    const fs::path file = fs::path(dataDir) / path;
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return textReply(404, "not found");
    Reply reply;
    // Unknown or unsafe files answered 404 as plain text above; here the content type comes from
    // the file's name.
    reply.contentType = UploadStore::contentTypeFor(path);
    reply.body = readFile(file);
    // Only HTML gets the host replaced; other files, such as video, go out byte for byte.
    if (const std::string ext = extensionOf(path); ext == "html" || ext == "htm")
        replaceAll(reply.body, kHostPlaceholder, url());
    return reply;
}

// "<path>.html", or the folder's "_item.html" with "{{id}}" standing for the last segment.
std::optional<Reply> DevServer::Impl::webPage(const std::string& path) const
{
    if (!isSafeRelativePath(path))
        return std::nullopt;
    Reply page;
    page.contentType = "text/html; charset=utf-8";
    std::error_code error;
    // A JSON fixture of the same path takes precedence, so the path is answered as API data
    // instead of a page.
    if (fs::is_regular_file(fs::path(dataDir) / (path + ".json"), error))
        return std::nullopt;
    const fs::path exact = fs::path(dataDir) / (path + ".html");
    if (fs::is_regular_file(exact, error)) {
        page.body = readFile(exact);
    } else {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return std::nullopt;
        const std::string id = path.substr(slash + 1);
        // The id goes into the page as it is, so only plain identifiers qualify.
        if (id.empty() || id.size() > 64
            || !std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; }))
            return std::nullopt;
        // Example: "news/21" without "news/21.html" reads "news/_item.html" and puts "21" in place
        // of each "{{id}}"; a path without a slash has no folder template.
        const fs::path item = fs::path(dataDir) / path.substr(0, slash) / "_item.html";
        if (!fs::is_regular_file(item, error))
            return std::nullopt;
        page.body = readFile(item);
        replaceAll(page.body, "{{id}}", id);
    }
    replaceAll(page.body, kHostPlaceholder, url());
    return page;
}

Reply DevServer::Impl::uploadedFileReply(const std::string& name) const
{
    // Only names the upload store knows are served; any other name is a 404.
    const auto file = uploads.pathOf(name);
    if (!file)
        return textReply(404, "not found");
    Reply reply;
    reply.contentType = UploadStore::contentTypeFor(name);
    reply.body = readFile(*file);
    return reply;
}

// Stores the file parts and answers with each stored file's address.
Reply DevServer::Impl::uploadReply(ReceivedRequest& request, const std::vector<httplib::MultipartFormData>& parts)
{
    fnd::Value body = {{"errorcode", "00000:ok"}};
    // expectedFileSeen: a file came in a field the route table lists for this path; pathKnown: the
    // path is in the table at all.
    bool expectedFileSeen = false;
    bool pathKnown = false;
    for (const UploadRoute& route : kUploadRoutes)
        pathKnown = pathKnown || request.path == route.path;

    // Text fields are collected first so that "index" is known whatever the order of the parts.
    for (const auto& part : parts) {
        if (part.filename.empty())
            request.fields.emplace(part.name, part.content);
    }
    for (const auto& part : parts) {
        if (part.filename.empty())
            continue;
        Upload upload;
        upload.field = part.name;
        upload.filename = part.filename;
        upload.contentType = part.content_type;
        upload.size = part.content.size();
        const std::string stored = uploads.store(part.content, part.filename, part.content_type);
        upload.storedPath = (fs::path(uploads.folder()) / stored).string();
        request.uploads.push_back(upload);

        // A file part not listed for the path is answered under its own field name.
        std::string member = part.name;
        for (const UploadRoute& route : kUploadRoutes) {
            if (request.path == route.path && part.name == route.field) {
                member = route.member;
                if (member == "lifeImage") {
                    auto index = request.fields.find("index");
                    // Example: "lifefile" with an "index" field of "2" answers as "lifeImage2";
                    // without that field the member stays "lifeImage".
                    member += index == request.fields.end() ? "" : index->second;
                }
                expectedFileSeen = true;
            }
        }
        // The address points at "files/<stored>", which a later GET serves through
        // uploadedFileReply.
        body[member] = url() + "/files/" + stored;
    }
    // A listed path whose expected file never came answers a failure; paths not in the table
    // answer with whatever files they got.
    if (pathKnown && !expectedFileSeen)
        return jsonReply({{"errorcode", "00000:failed"}, {"result", "no file"}});
    return jsonReply(body);
}

// Waits out a reply's delay, or less when the server stops.
void DevServer::Impl::delay(double seconds)
{
    if (seconds <= 0)
        return;
    std::unique_lock lock(stopMutex);
    // The predicate returns at once when the server is already stopping, and wakes the wait early
    // when it starts to.
    stopSignal.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping; });
}

std::optional<Delivery> DevServer::Impl::deliveryFor(const std::string& path) const
{
    // Returns a copy, so a delivery changed while the file is going out does not affect this send.
    std::lock_guard lock(mutex);
    if (auto it = deliveries.find(path); it != deliveries.end())
        return it->second;
    return std::nullopt;
}

// Sends the body in small pieces as the delivery says. For a byte range the server library
// asks for the bytes from the range's offset in the file.
void DevServer::Impl::sendPaced(httplib::Response& res, const std::shared_ptr<const Reply>& reply, int status, const Delivery& delivery)
{
    res.status = status;
    // An aliasing pointer: it points at the body but keeps the whole kept reply alive for as long
    // as the library holds the provider.
    const std::shared_ptr<const std::string> body(reply, &reply->body);
    // passedHold is shared by all copies of the provider and across its calls, so a send let go
    // past its hold is not stopped there again by a later call.
    res.set_content_provider(body->size(), reply->contentType.c_str(),
        [this, body, delivery, passedHold = std::make_shared<bool>(false)](size_t offset, size_t length,
                                                                       httplib::DataSink& sink) {
            const size_t piece = std::max<size_t>(delivery.pieceBytes, 1);
            const size_t end = std::min(body->size(), offset + length);
            while (offset < end) {
                const auto at = static_cast<int64_t>(offset);
                if (delivery.stopAt >= 0 && at >= delivery.stopAt)
                    return false;   // the connection closes part way
                // A range starting past holdAt waits on its first piece, since offsets count from
                // the start of the file.
                if (delivery.holdAt >= 0 && at >= delivery.holdAt && !*passedHold) {
                    std::unique_lock lock(stopMutex);
                    // When releaseHeld() has been called and no delivery set since, the send goes
                    // on without waiting.
                    if (!released && !stopping) {
                        const uint64_t waitingFor = releases;
                        ++deliveriesHeld;
                        // It waits for the count of releases to move on from its value at the
                        // hold; stopping also ends the wait.
                        stopSignal.wait(lock, [this, waitingFor] { return stopping || releases != waitingFor; });
                        if (releases == waitingFor)
                            --deliveriesHeld;   // stopped, not let go: the release did not count it off
                    }
                    if (stopping)
                        return false;
                    // Let go once, it goes on to the end, even if a later delivery holds again.
                    *passedHold = true;
                }
                size_t count = std::min(piece, end - offset);
                // A piece ends exactly at a hold or stop offset ahead of it. Example: at 2000 with
                // 2048-byte pieces and holdAt 3000, 1000 bytes go, and the next round halts at
                // 3000.
                for (int64_t limit : { delivery.stopAt, delivery.holdAt })
                    if (limit > at)
                        count = std::min(count, static_cast<size_t>(limit - at));
                if (!sink.write(body->data() + offset, count))
                    return false;
                offset += count;
                // Pacing waits after each piece: 2048 bytes at 4096 bytes per second wait half a
                // second, cut short when the server stops.
                if (delivery.bytesPerSecond > 0)
                    this->delay(static_cast<double>(count) / static_cast<double>(delivery.bytesPerSecond));
                if (isStopping())
                    return false;
            }
            return true;
        });
}

bool DevServer::Impl::isStopping()
{
    std::lock_guard lock(stopMutex);
    return stopping;
}

void DevServer::Impl::send(httplib::Response& res, const Reply& reply)
{
    delay(reply.delaySeconds);
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType.c_str());
}

// A kept reply, sent with `status` (a 206 for a range); a large body is read from where it
// is kept rather than copied into the response.
void DevServer::Impl::send(httplib::Response& res, const std::shared_ptr<const Reply>& reply, int status)
{
    constexpr size_t copiedBelow = 64 * 1024;
    // Bodies under 64 KiB are copied into the response; the status is set after the plain send
    // because that one takes the reply's own.
    if (reply->body.size() < copiedBelow) {
        send(res, *reply);
        res.status = status;
        return;
    }
    delay(reply->delaySeconds);
    res.status = status;
    // The provider holds the shared reply, so the body stays valid until the library has written
    // it; the delay is waited out in the handler before anything goes.
    res.set_content_provider(reply->body.size(), reply->contentType.c_str(),
        [reply](size_t offset, size_t length, httplib::DataSink& sink) {
            const size_t end = std::min(reply->body.size(), offset + length);
            // A call past the end writes nothing and still reports success.
            return offset >= end || sink.write(reply->body.data() + offset, end - offset);
        });
}

void DevServer::Impl::handle(const httplib::Request& req, httplib::Response& res,
                             const std::vector<httplib::MultipartFormData>* parts)
{
    // Taken on arrival, so a reply held for a while carries the time its request came in.
    const std::string date = dateHeaderNow();
    if (!date.empty())
        res.set_header("Date", date);

    ReceivedRequest request;
    request.method = req.method;
    request.target = req.target;
    const size_t question = req.target.find('?');
    std::string rawPath = req.target.substr(0, question);
    if (question != std::string::npos)
        request.rawQuery = req.target.substr(question + 1);
    if (!rawPath.empty() && rawPath.front() == '/')
        rawPath.erase(0, 1);
    // The split happens on the raw target, before the path is decoded.
    request.path = RequestToken::decode(rawPath, false);

    const bool isGet = req.method == "GET" || req.method == "HEAD";
    // Such requests are never recorded, so they are not in requests() and cannot be held.
    if (isGet && request.path.empty()) {
        // The network date request: only its Date header matters.
        Reply page;
        page.contentType = "text/html; charset=utf-8";
        page.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Vardly</title></head>"
                    "<body></body></html>";
        send(res, page);
        return;
    }

    request.params = RequestToken::parseQuery(request.rawQuery);
    // The token stays only in rawQuery and target, where tokenValid checks it.
    request.params.erase("token");
    if (req.method == "POST" && !parts
        && req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
        // emplace does not overwrite, so a query field wins over a body field of the same name.
        for (auto& [key, value] : RequestToken::parseQuery(req.body))
            request.params.emplace(key, value);
    }

    // Example: "video/sample.mp4" is static, "files/ab.jpg" an uploaded file, "user/memberlogin"
    // an API path, and a POST outside "upload/" gets its fixture.
    const std::string ext = extensionOf(request.path);
    const bool isFile = isGet && request.path.rfind("files/", 0) == 0;
    const bool isStatic = isGet && !isFile && !ext.empty() && ext != "json";
    const bool isUpload = req.method == "POST" && request.path.rfind("upload/", 0) == 0;
    const bool isApiGet = isGet && !isFile && !isStatic;

    Reply reply;
    // Web pages skip the token check and the replies a test set, but are recorded and can be held
    // like any request.
    if (isApiGet && req.target.find('?') == std::string::npos) {
        // Pages of the web host ("news/21", "activity/<uid>") come without a query; an API
        // request always has one (at least its token).
        if (auto page = webPage(request.path)) {
            const auto ticket = record(std::move(request));
            if (awaitRelease(ticket))
                send(res, *page);
            markSent(ticket);
            return;
        }
    }
    if (isApiGet) {
        // A bad token is recorded and its error reply can be held too; it never reaches a fixture
        // or a reply the test set.
        request.tokenValid = tokenValid(req.target);
        if (!request.tokenValid) {
            const auto ticket = record(request);
            if (awaitRelease(ticket))
                send(res, jsonReply({{"errorcode", "10001"}, {"result", "token error"}}));
            markSent(ticket);
            return;
        }
    }
    if (isUpload) {
        // An exception while storing becomes a 500 with its message instead of leaving the
        // handler.
        static const std::vector<httplib::MultipartFormData> kNone;
        try {
            reply = uploadReply(request, parts ? *parts : kNone);
        } catch (const std::exception& error) {
            reply = textReply(500, error.what());
        }
    } else if (parts) {
        // Multipart to any other path keeps its text fields for the test and answers from the
        // fixture; its files are not stored.
        for (const auto& part : *parts)
            if (part.filename.empty())
                request.fields.emplace(part.name, part.content);
        reply = fixtureReply(request.path);
    } else if (isFile) {
        // substr(6) drops "files/", leaving the stored name.
        reply = uploadedFileReply(request.path.substr(6));
    } else if (isStatic) {
        reply = staticReply(request.path);
    } else {
        reply = fixtureReply(request.path);
    }
    // A test's reply replaces whatever was chosen, for every kind of path, status included.
    std::shared_ptr<const Reply> chosen = overrideFor(request.path);
    if (!chosen)
        chosen = std::make_shared<const Reply>(std::move(reply));
    int status = chosen->status;
    // Only static files can be paced, held or cut off.
    const auto delivery = isStatic ? deliveryFor(request.path) : std::nullopt;
    const auto ticket = record(std::move(request));
    // Marks the ticket sent on every way out below, including the 416 and a stop while held; with
    // a content provider that happens before the bytes have gone.
    struct SentWhenDone {
        Impl& impl;
        const std::shared_ptr<HeldReply>& ticket;
        ~SentWhenDone() { impl.markSent(ticket); }
    } sentWhenDone{*this, ticket};
    // The server is stopping: the response is left as it is.
    if (!awaitRelease(ticket))
        return;
    // Released tickets are no longer changed: read without the lock.
    if (ticket && ticket->answer) {
        // A reply set by answerHeld while the request waited takes the place of the one chosen on
        // arrival.
        chosen = ticket->answer;
        status = chosen->status;
    }
    // Ranges apply only to static files about to go out with 200; an unusable Range header gets
    // the whole body.
    if (isStatic && status == 200 && req.has_header("Range")) {
        if (auto range = byteRange(req.get_header_value("Range"), chosen->body.size())) {
            const size_t size = chosen->body.size();
            // byteRange's {size, size} marks a range beyond the body: a 416 whose Content-Range
            // names the body's size.
            if (range->first >= size) {
                res.set_header("Content-Range", "bytes */" + std::to_string(size));
                send(res, textReply(416, "range not satisfiable"));
                return;
            }
            // A 206 with the whole body: the server library cuts out the range the request
            // names and says which bytes it sends.
            status = 206;
        }
    }
    // Every static file says it takes ranges, whatever its status.
    if (isStatic)
        res.set_header("Accept-Ranges", "bytes");
    // Only successful replies are paced; a 404 or 416 for a delivery's path goes out normally.
    if (delivery && status / 100 == 2)
        sendPaced(res, chosen, status, *delivery);
    else
        send(res, chosen, status);
}
}
