#include "devserver/DevServer.h"

#include "devserver/HttpDate.h"
#include "devserver/RequestToken.h"
#include "devserver/UploadStore.h"
#include "platform/foundation/Settings.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <list>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace devserver {

namespace {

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
    if (path.empty() || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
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
    if (header.compare(0, prefix.size(), prefix) != 0 || header.find(',') != std::string::npos)
        return std::nullopt;
    const std::string bounds = header.substr(prefix.size());
    const size_t dash = bounds.find('-');
    if (dash == std::string::npos)
        return std::nullopt;
    const std::string from = bounds.substr(0, dash), to = bounds.substr(dash + 1);
    auto number = [](const std::string& text) -> std::optional<size_t> {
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
        return std::make_pair(size - std::min(*count, size), size - 1);
    }
    auto first = number(from);
    if (!first)
        return std::nullopt;
    if (*first >= size)
        return std::make_pair(size, size);
    size_t last = size - 1;
    if (!to.empty()) {
        auto end = number(to);
        if (!end || *end < *first)
            return std::nullopt;
        last = std::min(*end, size - 1);
    }
    return std::make_pair(*first, last);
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

// The reply member each upload path gives its stored file, by the file part's field.
struct UploadRoute {
    const char* path;
    const char* field;
    const char* member;   // "lifeImage" gets the "index" field appended
};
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

std::string withoutLeadingSlash(std::string path)
{
    if (!path.empty() && path.front() == '/')
        path.erase(0, 1);
    return path;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A request whose reply waits for release(); under the server's `mutex`.
struct HeldReply {
    ReceivedRequest request;
    bool released = false;
    bool sent = false;   // its handler has finished
};

}

struct DevServer::Impl {
    Options options;
    std::string dataDir;
    UploadStore uploads;

    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::atomic<int> port{0};
    std::string prefix, suffix;

    mutable std::mutex mutex;
    // Shared, so that a reply of megabytes goes out without being copied for each request.
    std::map<std::string, std::shared_ptr<const Reply>> replies;
    std::vector<ReceivedRequest> received;
    std::optional<std::string> dateHeader;

    std::mutex stopMutex;
    std::condition_variable stopSignal;
    bool stopping = false;

    std::map<std::string, Delivery> deliveries;   // under `mutex`
    bool released = false;                         // under `stopMutex`

    // Held replies, under `mutex`; `heldSignal` wakes their handlers and release().
    std::vector<std::string> holdPrefixes;
    std::list<std::shared_ptr<HeldReply>> heldReplies;
    std::condition_variable heldSignal;
    bool closing = false;

    explicit Impl(Options o)
        : options(std::move(o)),
          dataDir(options.dataDir.empty() ? fnd::Settings::sourceDir() + "/devserver/data" : options.dataDir),
          uploads(options.uploadDir)
    {
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port.load()); }

    // The Date header value of a reply sent now ("" = none), and the days a token may be
    // signed with: the client takes its day from the Date it was served just before.
    std::string dateHeaderNow() const
    {
        std::lock_guard lock(mutex);
        if (!dateHeader)
            return HttpDate::format(std::time(nullptr));
        return *dateHeader;
    }

    std::vector<std::string> acceptedDays() const
    {
        const std::time_t now = std::time(nullptr);
        std::optional<std::string> fixed;
        {
            std::lock_guard lock(mutex);
            fixed = dateHeader;
        }
        if (!fixed) {
            // The date request came a moment earlier; it may have been on the other side of
            // midnight.
            return {HttpDate::chinaDay(now), HttpDate::chinaDay(now - 120)};
        }
        if (const auto served = HttpDate::parse(*fixed))
            return {HttpDate::chinaDay(*served)};
        // Without a usable Date the client falls back to its own clock and zone.
        return {HttpDate::chinaDay(now), HttpDate::localDay(now)};
    }

    bool tokenValid(const std::string& target) const
    {
        const RequestToken::Parts parts = RequestToken::split(target);
        if (!parts.token)
            return false;
        // The path-only form is signed before the client escapes the finished URL.
        std::vector<std::string> signedTexts = {parts.signedText};
        if (parts.tokenIsWholeQuery) {
            const std::string decoded = RequestToken::decode(parts.signedText, false);
            if (decoded != parts.signedText)
                signedTexts.push_back(decoded);
        }
        const std::string host = url();
        for (const std::string& day : acceptedDays())
            for (const std::string& text : signedTexts)
                if (RequestToken::expected(prefix, host, text, day, suffix) == *parts.token)
                    return true;
        return false;
    }

    std::shared_ptr<const Reply> overrideFor(const std::string& path) const
    {
        std::lock_guard lock(mutex);
        if (auto it = replies.find(path); it != replies.end())
            return it->second;
        return nullptr;
    }

    // Keeps the request; when its path is held, also the ticket its handler waits on. Both
    // happen under one lock so that a request is never seen arrived but not yet held.
    std::shared_ptr<HeldReply> record(ReceivedRequest request)
    {
        std::lock_guard lock(mutex);
        std::shared_ptr<HeldReply> ticket;
        for (const std::string& prefix : holdPrefixes) {
            if (matchesPrefix(request, prefix)) {
                ticket = std::make_shared<HeldReply>();
                ticket->request = request;
                heldReplies.push_back(ticket);
                break;
            }
        }
        received.push_back(std::move(request));
        return ticket;
    }

    // Waits until release() lets the reply go (or the server stops: false).
    bool awaitRelease(const std::shared_ptr<HeldReply>& ticket)
    {
        if (!ticket)
            return true;
        std::unique_lock lock(mutex);
        heldSignal.wait(lock, [&] { return ticket->released || closing; });
        return ticket->released;
    }

    void markSent(const std::shared_ptr<HeldReply>& ticket)
    {
        if (!ticket)
            return;
        {
            std::lock_guard lock(mutex);
            ticket->sent = true;
        }
        heldSignal.notify_all();
    }

    Reply fixtureReply(const std::string& path) const
    {
        static const fnd::Value kEmpty = {{"errorcode", "00000:ok"}, {"result", fnd::Value::object()}};
        if (!isSafeRelativePath(path))
            return jsonReply(kEmpty);
        const fs::path file = fs::path(dataDir) / (path + ".json");
        std::error_code error;
        if (!fs::is_regular_file(file, error))
            return jsonReply(kEmpty);
        Reply reply;
        reply.body = readFile(file);
        replaceAll(reply.body, kHostPlaceholder, url());
        return reply;
    }

    Reply staticReply(const std::string& path) const
    {
        if (!isSafeRelativePath(path))
            return textReply(404, "not found");
        const fs::path file = fs::path(dataDir) / path;
        std::error_code error;
        if (!fs::is_regular_file(file, error))
            return textReply(404, "not found");
        Reply reply;
        reply.contentType = UploadStore::contentTypeFor(path);
        reply.body = readFile(file);
        if (const std::string ext = extensionOf(path); ext == "html" || ext == "htm")
            replaceAll(reply.body, kHostPlaceholder, url());
        return reply;
    }

    // "<path>.html", or the folder's "_item.html" with "{{id}}" standing for the last segment.
    std::optional<Reply> webPage(const std::string& path) const
    {
        if (!isSafeRelativePath(path))
            return std::nullopt;
        Reply page;
        page.contentType = "text/html; charset=utf-8";
        std::error_code error;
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
            const fs::path item = fs::path(dataDir) / path.substr(0, slash) / "_item.html";
            if (!fs::is_regular_file(item, error))
                return std::nullopt;
            page.body = readFile(item);
            replaceAll(page.body, "{{id}}", id);
        }
        replaceAll(page.body, kHostPlaceholder, url());
        return page;
    }

    Reply uploadedFileReply(const std::string& name) const
    {
        const auto file = uploads.pathOf(name);
        if (!file)
            return textReply(404, "not found");
        Reply reply;
        reply.contentType = UploadStore::contentTypeFor(name);
        reply.body = readFile(*file);
        return reply;
    }

    // Stores the file parts and answers with each stored file's address.
    Reply uploadReply(ReceivedRequest& request, const std::vector<httplib::MultipartFormData>& parts)
    {
        fnd::Value body = {{"errorcode", "00000:ok"}};
        bool expectedFileSeen = false;
        bool pathKnown = false;
        for (const UploadRoute& route : kUploadRoutes)
            pathKnown = pathKnown || request.path == route.path;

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

            std::string member = part.name;
            for (const UploadRoute& route : kUploadRoutes) {
                if (request.path == route.path && part.name == route.field) {
                    member = route.member;
                    if (member == "lifeImage") {
                        auto index = request.fields.find("index");
                        member += index == request.fields.end() ? "" : index->second;
                    }
                    expectedFileSeen = true;
                }
            }
            body[member] = url() + "/files/" + stored;
        }
        if (pathKnown && !expectedFileSeen)
            return jsonReply({{"errorcode", "00000:failed"}, {"result", "no file"}});
        return jsonReply(body);
    }

    // Waits out a reply's delay, or less when the server stops.
    void delay(double seconds)
    {
        if (seconds <= 0)
            return;
        std::unique_lock lock(stopMutex);
        stopSignal.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping; });
    }

    std::optional<Delivery> deliveryFor(const std::string& path) const
    {
        std::lock_guard lock(mutex);
        if (auto it = deliveries.find(path); it != deliveries.end())
            return it->second;
        return std::nullopt;
    }

    // Sends the body in small pieces as the delivery says. For a byte range the server library
    // asks for the bytes from the range's offset in the file.
    void sendPaced(httplib::Response& res, const std::shared_ptr<const Reply>& reply, int status, const Delivery& delivery)
    {
        res.status = status;
        const std::shared_ptr<const std::string> body(reply, &reply->body);
        res.set_content_provider(body->size(), reply->contentType.c_str(),
            [this, body, delivery](size_t offset, size_t length, httplib::DataSink& sink) {
                constexpr size_t piece = 2048;
                const size_t end = std::min(body->size(), offset + length);
                while (offset < end) {
                    const auto at = static_cast<int64_t>(offset);
                    if (delivery.stopAt >= 0 && at >= delivery.stopAt)
                        return false;   // the connection closes part way
                    if (delivery.holdAt >= 0 && at >= delivery.holdAt) {
                        std::unique_lock lock(stopMutex);
                        stopSignal.wait(lock, [this] { return stopping || released; });
                        if (stopping)
                            return false;
                    }
                    size_t count = std::min(piece, end - offset);
                    for (int64_t limit : { delivery.stopAt, delivery.holdAt })
                        if (limit > at)
                            count = std::min(count, static_cast<size_t>(limit - at));
                    if (!sink.write(body->data() + offset, count))
                        return false;
                    offset += count;
                    if (delivery.bytesPerSecond > 0)
                        this->delay(static_cast<double>(count) / static_cast<double>(delivery.bytesPerSecond));
                    if (isStopping())
                        return false;
                }
                return true;
            });
    }

    bool isStopping()
    {
        std::lock_guard lock(stopMutex);
        return stopping;
    }

    void send(httplib::Response& res, const Reply& reply)
    {
        delay(reply.delaySeconds);
        res.status = reply.status;
        res.set_content(reply.body, reply.contentType.c_str());
    }

    // A kept reply, sent with `status` (a 206 for a range); a large body is read from where it
    // is kept rather than copied into the response.
    void send(httplib::Response& res, const std::shared_ptr<const Reply>& reply, int status)
    {
        constexpr size_t copiedBelow = 64 * 1024;
        if (reply->body.size() < copiedBelow) {
            send(res, *reply);
            res.status = status;
            return;
        }
        delay(reply->delaySeconds);
        res.status = status;
        res.set_content_provider(reply->body.size(), reply->contentType.c_str(),
            [reply](size_t offset, size_t length, httplib::DataSink& sink) {
                const size_t end = std::min(reply->body.size(), offset + length);
                return offset >= end || sink.write(reply->body.data() + offset, end - offset);
            });
    }

    void handle(const httplib::Request& req, httplib::Response& res,
                const std::vector<httplib::MultipartFormData>* parts)
    {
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
        request.path = RequestToken::decode(rawPath, false);

        const bool isGet = req.method == "GET" || req.method == "HEAD";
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
        request.params.erase("token");
        if (req.method == "POST" && !parts
            && req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
            for (auto& [key, value] : RequestToken::parseQuery(req.body))
                request.params.emplace(key, value);
        }

        const std::string ext = extensionOf(request.path);
        const bool isFile = isGet && request.path.rfind("files/", 0) == 0;
        const bool isStatic = isGet && !isFile && !ext.empty() && ext != "json";
        const bool isUpload = req.method == "POST" && request.path.rfind("upload/", 0) == 0;
        const bool isApiGet = isGet && !isFile && !isStatic;

        Reply reply;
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
            static const std::vector<httplib::MultipartFormData> kNone;
            try {
                reply = uploadReply(request, parts ? *parts : kNone);
            } catch (const std::exception& error) {
                reply = textReply(500, error.what());
            }
        } else if (parts) {
            for (const auto& part : *parts)
                if (part.filename.empty())
                    request.fields.emplace(part.name, part.content);
            reply = fixtureReply(request.path);
        } else if (isFile) {
            reply = uploadedFileReply(request.path.substr(6));
        } else if (isStatic) {
            reply = staticReply(request.path);
        } else {
            reply = fixtureReply(request.path);
        }
        std::shared_ptr<const Reply> chosen = overrideFor(request.path);
        if (!chosen)
            chosen = std::make_shared<const Reply>(std::move(reply));
        int status = chosen->status;
        const auto delivery = isStatic ? deliveryFor(request.path) : std::nullopt;
        const auto ticket = record(std::move(request));
        struct SentWhenDone {
            Impl& impl;
            const std::shared_ptr<HeldReply>& ticket;
            ~SentWhenDone() { impl.markSent(ticket); }
        } sentWhenDone{*this, ticket};
        if (!awaitRelease(ticket))
            return;
        if (isStatic && status == 200 && req.has_header("Range")) {
            if (auto range = byteRange(req.get_header_value("Range"), chosen->body.size())) {
                const size_t size = chosen->body.size();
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
        if (isStatic)
            res.set_header("Accept-Ranges", "bytes");
        if (delivery && status / 100 == 2)
            sendPaced(res, chosen, status, *delivery);
        else
            send(res, chosen, status);
    }
};

bool matchesPrefix(const ReceivedRequest& request, const std::string& prefix)
{
    const std::string wanted = withoutLeadingSlash(prefix);
    return startsWith(request.path, wanted) || startsWith(withoutLeadingSlash(request.target), wanted);
}

DevServer::DevServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

DevServer::~DevServer()
{
    stop();
}

void DevServer::start()
{
    if (impl_->server)
        return;
    Impl& impl = *impl_;
    const fnd::Settings& settings = fnd::Settings::shared();
    impl.prefix = impl.options.signPrefix.empty() ? settings.sign_prefix : impl.options.signPrefix;
    impl.suffix = impl.options.signSuffix.empty() ? settings.sign_suffix : impl.options.signSuffix;
    {
        std::lock_guard lock(impl.stopMutex);
        impl.stopping = false;
    }
    {
        std::lock_guard lock(impl.mutex);
        impl.closing = false;
    }

    auto server = std::make_unique<httplib::Server>();
    // Delayed replies hold a worker each; keep enough for a screen's parallel requests.
    server->new_task_queue = [] { return new httplib::ThreadPool(16); };
    server->Get(".*", [&impl](const httplib::Request& req, httplib::Response& res) {
        impl.handle(req, res, nullptr);
    });
    server->Post(".*", [&impl](const httplib::Request& req, httplib::Response& res,
                               const httplib::ContentReader& reader) {
        if (req.is_multipart_form_data()) {
            std::vector<httplib::MultipartFormData> parts;
            reader(
                [&parts](const httplib::MultipartFormData& header) {
                    parts.push_back(header);
                    return true;
                },
                [&parts](const char* data, size_t length) {
                    if (parts.empty())
                        return false;
                    parts.back().content.append(data, length);
                    return true;
                });
            impl.handle(req, res, &parts);
        } else {
            httplib::Request withBody = req;
            reader([&withBody](const char* data, size_t length) {
                withBody.body.append(data, length);
                return true;
            });
            impl.handle(withBody, res, nullptr);
        }
    });

    const int port = impl.options.port > 0
        ? (server->bind_to_port("127.0.0.1", impl.options.port) ? impl.options.port : -1)
        : server->bind_to_any_port("127.0.0.1");
    if (port <= 0)
        throw std::runtime_error("devserver: cannot listen on 127.0.0.1:" + std::to_string(impl.options.port));
    impl.port = port;

    httplib::Server* raw = server.get();
    impl.thread = std::thread([raw] { raw->listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!raw->is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            raw->stop();
            impl.thread.join();
            throw std::runtime_error("devserver: the listener did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    impl.server = std::move(server);
}

void DevServer::stop()
{
    Impl& impl = *impl_;
    if (!impl.server)
        return;
    {
        std::lock_guard lock(impl.stopMutex);
        impl.stopping = true;
    }
    {
        // Held replies are dropped: their handlers return without answering.
        std::lock_guard lock(impl.mutex);
        impl.closing = true;
        impl.heldReplies.clear();
    }
    impl.stopSignal.notify_all();
    impl.heldSignal.notify_all();
    impl.server->stop();
    if (impl.thread.joinable())
        impl.thread.join();
    impl.server.reset();
}

int DevServer::port() const
{
    return impl_->port.load();
}

std::string DevServer::url() const
{
    return impl_->url();
}

void DevServer::setReply(const std::string& path, Reply reply)
{
    std::lock_guard lock(impl_->mutex);
    impl_->replies[path] = std::make_shared<const Reply>(std::move(reply));
}

void DevServer::setReplyJson(const std::string& path, const fnd::Value& body)
{
    setReply(path, jsonReply(body));
}

void DevServer::clearReplies()
{
    std::lock_guard lock(impl_->mutex);
    impl_->replies.clear();
}

void DevServer::setDelivery(const std::string& path, Delivery delivery)
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->deliveries[path] = delivery;
    }
    std::lock_guard lock(impl_->stopMutex);
    impl_->released = false;
}

void DevServer::releaseHeld()
{
    {
        std::lock_guard lock(impl_->stopMutex);
        impl_->released = true;
    }
    impl_->stopSignal.notify_all();
}

void DevServer::clearDeliveries()
{
    std::lock_guard lock(impl_->mutex);
    impl_->deliveries.clear();
}

void DevServer::hold(const std::string& pathPrefix)
{
    std::lock_guard lock(impl_->mutex);
    const std::string prefix = withoutLeadingSlash(pathPrefix);
    auto& prefixes = impl_->holdPrefixes;
    if (std::find(prefixes.begin(), prefixes.end(), prefix) == prefixes.end())
        prefixes.push_back(prefix);
}

size_t DevServer::release(const std::string& pathPrefix, size_t count)
{
    Impl& impl = *impl_;
    const std::string prefix = withoutLeadingSlash(pathPrefix);
    std::vector<std::shared_ptr<HeldReply>> going;
    {
        std::lock_guard lock(impl.mutex);
        for (auto it = impl.heldReplies.begin(); it != impl.heldReplies.end() && going.size() < count;) {
            if (matchesPrefix((*it)->request, prefix)) {
                going.push_back(*it);
                it = impl.heldReplies.erase(it);
            } else {
                ++it;
            }
        }
        if (count == SIZE_MAX)
            std::erase_if(impl.holdPrefixes, [&](const std::string& held) { return startsWith(held, prefix); });
    }
    // One at a time, so that they leave in the order they came; a handler that does not finish
    // (a reply set with a long delay) holds up the next one only for a while.
    for (const auto& ticket : going) {
        std::unique_lock lock(impl.mutex);
        ticket->released = true;
        impl.heldSignal.notify_all();
        impl.heldSignal.wait_for(lock, std::chrono::seconds(5), [&] { return ticket->sent || impl.closing; });
    }
    return going.size();
}

std::vector<ReceivedRequest> DevServer::held() const
{
    std::lock_guard lock(impl_->mutex);
    std::vector<ReceivedRequest> requests;
    for (const auto& ticket : impl_->heldReplies)
        requests.push_back(ticket->request);
    return requests;
}

std::vector<std::string> DevServer::heldPrefixes() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->holdPrefixes;
}

std::vector<ReceivedRequest> DevServer::requests() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

std::vector<ReceivedRequest> DevServer::requestsTo(const std::string& path) const
{
    std::lock_guard lock(impl_->mutex);
    std::vector<ReceivedRequest> matching;
    for (const ReceivedRequest& request : impl_->received)
        if (request.path == path)
            matching.push_back(request);
    return matching;
}

void DevServer::clearRequests()
{
    std::lock_guard lock(impl_->mutex);
    impl_->received.clear();
}

void DevServer::setDateHeader(std::optional<std::string> value)
{
    std::lock_guard lock(impl_->mutex);
    impl_->dateHeader = std::move(value);
}

void DevServer::applyToSettings() const
{
    fnd::Settings& settings = fnd::Settings::shared();
    const std::string address = url();
    settings.api_host = address;
    settings.upload_host = address;
    settings.web_host = address;
    settings.date_server = address;
}

std::string DevServer::uploadDir() const
{
    return impl_->uploads.folder();
}

std::string DevServer::dataDir() const
{
    return impl_->dataDir;
}

}
