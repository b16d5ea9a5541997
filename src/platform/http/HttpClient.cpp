#include "platform/http/HttpClient.h"
#include "platform/http/HeaderCollector.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <variant>

namespace http {

namespace {

constexpr std::array<std::string_view, 6> acceptableTypes { "application/json", "text/json", "text/javascript",
                                                            "text/plain", "text/html", "image/png" };

void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A body that grows past its limit stops the transfer (a write error). One read under an
// admission waits (paused) at a piece until that piece is let in.
struct BodySink {
    CURL* easy = nullptr;
    std::string body;
    size_t limit = 0;
    bool overflowed = false;
    HttpClient::Admission admit;
    // The piece it waits at, and whether the worker let that piece in (it comes again at once).
    bool paused = false;
    size_t pausedBytes = 0;
    bool letIn = false;
};

// The length the reply announces, or -1 when it announces none.
curl_off_t announcedLength(const BodySink& sink)
{
    curl_off_t length = -1;
    if (!sink.easy || curl_easy_getinfo(sink.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        return -1;
    return length;
}

// Below this, room doubles with what has arrived: most replies are small, and a reply that
// announces megabytes and sends a few bytes costs a few bytes.
constexpr size_t growsByDoublingUpTo = 256 * 1024;

// Past the first quarter megabyte the body gets its whole room at once: the announced length, or
// the limit when none is announced. Growing a buffer of megabytes by copies would hold the old
// and the new one together, up to three times the body; this costs the small buffer once, and
// pages of the room that no byte reaches are never touched. The room ends with what a list
// reply's pass reads past the text, so that it is not copied once more for that.
void makeRoom(BodySink& sink, size_t adding, curl_off_t announced)
{
    const size_t needed = sink.body.size() + adding;
    if (needed <= sink.body.capacity())
        return;
    const size_t whole = (announced >= 0 ? std::min(static_cast<size_t>(announced), sink.limit) : sink.limit)
        + fnd::ListReply::textSlack;
    if (needed <= growsByDoublingUpTo)
        sink.body.reserve(std::max(needed, std::min({ std::max(needed * 2, size_t(4096)), growsByDoublingUpTo, whole })));
    else
        sink.body.reserve(std::max(needed, whole));
}

size_t appendBody(char* data, size_t size, size_t count, void* user)
{
    auto& sink = *static_cast<BodySink*>(user);
    const curl_off_t announced = announcedLength(sink);
    // A reply announcing more than may be read fails now, not once the limit's worth arrived.
    if (sink.body.size() + size * count > sink.limit || (announced > 0 && static_cast<uint64_t>(announced) > sink.limit)) {
        sink.overflowed = true;
        return 0;
    }
    if (sink.admit && !std::exchange(sink.letIn, false) && !sink.admit(size * count)) {
        // The same bytes come again once the worker lets the read go on.
        sink.paused = true;
        sink.pausedBytes = size * count;
        return CURL_WRITEFUNC_PAUSE;
    }
    makeRoom(sink, size * count, announced);
    sink.body.append(data, size * count);
    return size * count;
}

long millis(double seconds)
{
    return std::max(1L, static_cast<long>(seconds * 1000.0));
}

void commonOptions(CURL* easy, double timeoutSeconds)
{
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, millis(timeoutSeconds));
    // Addresses taken from replies (images, pages) must not reach local files or other protocols.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Nor is a redirect followed: a 3xx reply is a status failure, so no reply can move a request
    // from https to http or to another host.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Vardly");
}

Error transportError(CURLcode code, const char* detail)
{
    if (code == CURLE_OPERATION_TIMEDOUT)
        return { ErrorKind::Timeout, "The request timed out.", 0 };
    std::string message = curl_easy_strerror(code);
    if (detail && *detail)
        message += std::string(": ") + detail;
    return { ErrorKind::Transport, message, 0 };
}

Error statusError(int status)
{
    return { ErrorKind::Status, "Request failed: status " + std::to_string(status), status };
}

bool onlySpace(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

}

namespace {

// A JSON reply is checked in this order: transport, status, body, content type; then parsed.
std::optional<Error> unreadableReply(const HttpClient::Outcome& outcome)
{
    if (outcome.error)
        return *outcome.error;
    if (outcome.status < 200 || outcome.status > 299)
        return statusError(outcome.status);
    // An empty body (a 204, a bare "200 OK") is no reply object: the caller never reads a null
    // as if it were one.
    if (onlySpace(outcome.body))
        return Error { ErrorKind::Parse, "The reply is empty.", outcome.status };
    if (!HttpClient::isAcceptableContentType(outcome.contentType)) {
        std::string type = outcome.contentType.empty() ? "(none)" : outcome.contentType;
        return Error { ErrorKind::ContentType, "Request failed: unacceptable content-type: " + type, outcome.status };
    }
    return std::nullopt;
}

Error notJson(const std::string& why, int status)
{
    return Error { ErrorKind::Parse, "The reply is not valid JSON (" + (why.empty() ? "not an object or array" : why) + ").",
                   status };
}

}

HttpClient::JsonResult HttpClient::readJsonReply(const Outcome& outcome)
{
    if (auto error = unreadableReply(outcome))
        return *error;
    std::string why;
    fnd::Value value = fnd::parseJson(outcome.body, &why);
    if (value.is_discarded() || !(value.is_object() || value.is_array()))
        return notJson(why, outcome.status);
    return value;
}

HttpClient::ListResult HttpClient::readListReply(Outcome&& outcome, std::string_view listKey, std::string_view sortKey)
{
    if (auto error = unreadableReply(outcome))
        return *error;
    std::string why;
    const int status = outcome.status;
    auto reply = fnd::ListReply::parse(std::move(outcome.body), listKey, sortKey, &why);
    if (!reply)
        return notJson(why, status);
    return reply;
}

namespace {

size_t collectHeader(char* data, size_t size, size_t count, void* user)
{
    // Once the fields are complete the transfer ends: that is all a header-only GET wants, and
    // it need not wait for a body that may never come.
    return static_cast<HeaderCollector*>(user)->take(std::string_view(data, size * count)) ? size * count : 0;
}

size_t refuseBody(char*, size_t, size_t, void*)
{
    // Only the header fields are wanted; stop at the first byte of the body.
    return 0;
}

// A GET that reads the status and the header fields and stops before the body.
void headOptions(CURL* easy, HeaderCollector& head, const std::string& url, double timeoutSeconds)
{
    commonOptions(easy, timeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &head);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, refuseBody);
}

}

struct HttpClient::Transfer {
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    std::string formBody;
    BodySink sink;
    std::array<char, CURL_ERROR_SIZE> errorBuffer {};
    // Runs on the worker with the outcome (JSON is parsed there); returns what the main loop runs.
    std::function<fnd::RunLoop::Task(Outcome&&)> finish;
    // A header-only first step: its fields go to `next`, which gives (on the worker) the
    // transfer that follows and carries the callbacks.
    HeaderCollector head;
    std::function<std::unique_ptr<Transfer>(const std::optional<HeadResult>&)> next;

    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        if (mime)
            curl_mime_free(mime);
    }
};

namespace {

// Taking apart a value of megabytes (hundreds of thousands of pieces) would hold up the main
// loop about as long as parsing it: such a reply goes back to the pool, where it was parsed,
// once the block that hands it to the callbacks is done with it, and the megabytes it held go
// back to the system as a picture's do.
std::shared_ptr<HttpClient::JsonResult> keptResult(HttpClient::JsonResult result, bool large)
{
    if (!large)
        return std::make_shared<HttpClient::JsonResult>(std::move(result));
    return std::shared_ptr<HttpClient::JsonResult>(new HttpClient::JsonResult(std::move(result)), [](HttpClient::JsonResult* done) {
        fnd::Dispatch::releaseToSystemOnGlobal(std::shared_ptr<const HttpClient::JsonResult>(done));
    });
}

// The block that hands a read reply (a value, or its error) to the callback for it.
template<typename Result, typename OnSuccess>
fnd::RunLoop::Task handOver(std::shared_ptr<Result> result, OnSuccess success, Failure failure)
{
    return [success = std::move(success), failure = std::move(failure), result = std::move(result)] {
        if (auto* read = std::get_if<0>(result.get())) {
            if (success)
                success(*read);
        } else if (failure) {
            failure(std::get<Error>(*result));
        }
    };
}

std::function<fnd::RunLoop::Task(HttpClient::Outcome&&)> jsonFinish(Success success, Failure failure)
{
    // The blocks move on to the main loop, so whatever they hold is released there.
    return [success = std::move(success), failure = std::move(failure)](HttpClient::Outcome&& outcome) mutable -> fnd::RunLoop::Task {
        const bool large = outcome.body.size() >= HttpClient::parseInPlaceBelow;
        return handOver(keptResult(HttpClient::readJsonReply(outcome), large), std::move(success), std::move(failure));
    };
}

std::function<fnd::RunLoop::Task(HttpClient::Outcome&&)> listFinish(std::string listKey, std::string sortKey, ListSuccess success,
                                                                    Failure failure)
{
    return [listKey = std::move(listKey), sortKey = std::move(sortKey), success = std::move(success),
            failure = std::move(failure)](HttpClient::Outcome&& outcome) mutable -> fnd::RunLoop::Task {
        return handOver(std::make_shared<HttpClient::ListResult>(HttpClient::readListReply(std::move(outcome), listKey, sortKey)),
                        std::move(success), std::move(failure));
    };
}

}

HttpClient& HttpClient::shared()
{
    static HttpClient client;
    return client;
}

HttpClient::HttpClient()
{
    globalInit();
    // Touched first so that the main loop outlives the client: requests dropped at exit still
    // release their outstanding work.
    fnd::RunLoop::main();
}

HttpClient::~HttpClient()
{
    shutdown();
}

void HttpClient::setTimeout(double seconds)
{
    std::lock_guard lock(m_mutex);
    m_timeout = seconds;
}

double HttpClient::timeout() const
{
    std::lock_guard lock(m_mutex);
    return m_timeout;
}

bool HttpClient::isAcceptableContentType(const std::string& contentType)
{
    std::string media = lowerAscii(trimHeaderValue(std::string_view(contentType).substr(0, contentType.find(';'))));
    return std::find(acceptableTypes.begin(), acceptableTypes.end(), media) != acceptableTypes.end();
}

std::unique_ptr<HttpClient::Transfer> HttpClient::makeTransfer(const std::string& url)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->easy = curl_easy_init();
    CURL* easy = transfer->easy;
    commonOptions(easy, timeout());
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    transfer->sink.easy = easy;
    transfer->sink.limit = fnd::maxJsonBytes;
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->sink);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer.data());
    // Every call stands alone, as with a fresh session per request: no connection outlives it,
    // so a server that stops is not left waiting on an idle kept-alive socket.
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    return transfer;
}

void HttpClient::get(const std::string& url, Success success, Failure failure)
{
    auto transfer = makeTransfer(url);
    curl_easy_setopt(transfer->easy, CURLOPT_HTTPGET, 1L);
    transfer->finish = jsonFinish(std::move(success), std::move(failure));
    submit(std::move(transfer));
}

void HttpClient::submitAfterHead(const std::string& headUrl, double headTimeout, UrlFromHead makeUrl, Finish finish)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->easy = curl_easy_init();
    headOptions(transfer->easy, transfer->head, headUrl, headTimeout);
    transfer->next = [this, makeUrl = std::move(makeUrl), finish = std::move(finish)](const std::optional<HeadResult>& head) mutable {
        auto follow = makeTransfer(makeUrl(head));
        curl_easy_setopt(follow->easy, CURLOPT_HTTPGET, 1L);
        follow->finish = std::move(finish);
        return follow;
    };
    submit(std::move(transfer));
}

void HttpClient::getAfterHead(const std::string& headUrl, double headTimeout, UrlFromHead makeUrl, Success success,
                              Failure failure)
{
    submitAfterHead(headUrl, headTimeout, std::move(makeUrl), jsonFinish(std::move(success), std::move(failure)));
}

void HttpClient::getListAfterHead(const std::string& headUrl, double headTimeout, UrlFromHead makeUrl, ListShape shape,
                                  ListSuccess success, Failure failure)
{
    submitAfterHead(headUrl, headTimeout, std::move(makeUrl),
                    listFinish(std::move(shape.listKey), std::move(shape.sortKey), std::move(success), std::move(failure)));
}

void HttpClient::postForm(const std::string& url, const std::map<std::string, std::string>& fields,
                          Success success, Failure failure)
{
    auto transfer = makeTransfer(url);
    std::string body;
    for (const auto& [key, value] : fields) {
        char* k = curl_easy_escape(transfer->easy, key.data(), static_cast<int>(key.size()));
        char* v = curl_easy_escape(transfer->easy, value.data(), static_cast<int>(value.size()));
        if (!body.empty())
            body += '&';
        body += std::string(k ? k : "") + "=" + (v ? v : "");
        curl_free(k);
        curl_free(v);
    }
    transfer->formBody = std::move(body);
    curl_easy_setopt(transfer->easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer->formBody.size()));
    curl_easy_setopt(transfer->easy, CURLOPT_POSTFIELDS, transfer->formBody.c_str());
    transfer->finish = jsonFinish(std::move(success), std::move(failure));
    submit(std::move(transfer));
}

void HttpClient::postMultipart(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields,
                               const std::vector<FilePart>& files, Success success, Failure failure)
{
    auto transfer = makeTransfer(url);
    transfer->mime = curl_mime_init(transfer->easy);
    for (const auto& [name, value] : fields) {
        curl_mimepart* part = curl_mime_addpart(transfer->mime);
        curl_mime_name(part, name.c_str());
        curl_mime_data(part, value.data(), value.size());
    }
    for (const auto& file : files) {
        curl_mimepart* part = curl_mime_addpart(transfer->mime);
        curl_mime_name(part, file.field.c_str());
        if (!file.path.empty())
            curl_mime_filedata(part, file.path.c_str());
        else
            curl_mime_data(part, reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
        // After the file data, which would otherwise name the part after the file on disk.
        curl_mime_filename(part, file.filename.c_str());
        curl_mime_type(part, file.contentType.c_str());
    }
    curl_easy_setopt(transfer->easy, CURLOPT_MIMEPOST, transfer->mime);
    transfer->finish = jsonFinish(std::move(success), std::move(failure));
    submit(std::move(transfer));
}

void HttpClient::getRaw(const std::string& url, RawCallback callback, size_t maxBytes, Admission admit)
{
    auto transfer = makeTransfer(url);
    transfer->sink.limit = std::min(maxBytes, maxRawBytes);
    transfer->sink.admit = std::move(admit);
    curl_easy_setopt(transfer->easy, CURLOPT_HTTPGET, 1L);
    transfer->finish = [callback = std::move(callback)](Outcome&& outcome) mutable -> fnd::RunLoop::Task {
        if (!outcome.error && (outcome.status < 200 || outcome.status > 299))
            outcome.error = statusError(outcome.status);
        auto shared = std::make_shared<Outcome>(std::move(outcome));
        return [callback = std::move(callback), shared] {
            if (callback)
                callback(shared->status, std::move(shared->contentType), std::move(shared->body), std::move(shared->error));
        };
    };
    submit(std::move(transfer));
}

void HttpClient::deliver(fnd::RunLoop::Task task)
{
    // The work ends once the block has run, even when it throws, and also when the block is
    // thrown away unrun (a reset of the main loop), so settle() never waits in vain.
    std::shared_ptr<void> outstanding(nullptr, [](void*) { fnd::RunLoop::main().endWork(); });
    fnd::RunLoop::main().post([task = std::move(task), outstanding = std::move(outstanding)]() mutable {
        auto ending = std::move(outstanding);
        task();
    });
}

void HttpClient::submit(std::unique_ptr<Transfer> transfer)
{
    fnd::RunLoop::main().beginWork();
    std::lock_guard lock(m_mutex);
    if (m_stopping) {
        fnd::RunLoop::main().endWork();
        return;
    }
    m_pending.push_back(std::move(transfer));
    if (!m_worker.joinable())
        startWorker();
    else
        curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

void HttpClient::startWorker()
{
    m_multi = curl_multi_init();
    m_worker = std::thread([this] { run(); });
}

void HttpClient::run()
{
    CURLM* multi = static_cast<CURLM*>(m_multi);
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> incoming;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                break;
            incoming.swap(m_pending);
        }
        for (auto& transfer : incoming) {
            curl_multi_add_handle(multi, transfer->easy);
            active.emplace(transfer->easy, std::move(transfer));
        }
        int running = 0;
        bool started = false;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            auto it = active.find(easy);
            if (it == active.end())
                continue;
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            active.erase(it);
            curl_multi_remove_handle(multi, easy);

            if (transfer->next) {
                // The first step is done: the request proper takes its place (and its work).
                // Whatever the first step's own outcome (it is cut short on purpose), complete
                // fields answer.
                auto follow = transfer->next(transfer->head.result());
                transfer.reset();
                curl_multi_add_handle(multi, follow->easy);
                active.emplace(follow->easy, std::move(follow));
                started = true;
                continue;
            }

            Outcome outcome;
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            outcome.status = static_cast<int>(status);
            char* type = nullptr;
            curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type);
            if (type)
                outcome.contentType = type;
            outcome.body = std::move(transfer->sink.body);
            if (transfer->sink.overflowed)
                outcome.error = Error { ErrorKind::Transport,
                                        "The reply is longer than " + std::to_string(transfer->sink.limit) + " bytes.", outcome.status };
            else if (code != CURLE_OK)
                outcome.error = transportError(code, transfer->errorBuffer.data());
            auto finish = std::move(transfer->finish);
            transfer.reset();
            if (outcome.body.size() < parseInPlaceBelow) {
                deliver(finish(std::move(outcome)));
            } else {
                // Parsing megabytes takes long enough to hold up every request behind this one:
                // it runs on the pool, and this thread goes back to the network.
                auto shared = std::make_shared<Outcome>(std::move(outcome));
                fnd::Dispatch::global().async([finish = std::move(finish), shared]() mutable {
                    deliver(finish(std::move(*shared)));
                });
            }
        }
        // A read waiting for its admission is asked again now and then: the places it waits for
        // are given back on other threads, by whoever let go of a body.
        bool waiting = false;
        for (auto& [easy, transfer] : active) {
            BodySink& sink = transfer->sink;
            if (!sink.paused)
                continue;
            if (!sink.admit(sink.pausedBytes)) {
                waiting = true;
                continue;
            }
            sink.letIn = true;
            sink.paused = false;
            curl_easy_pause(easy, CURLPAUSE_CONT);
            started = true;
        }
        // A request that took over from its first step starts at once.
        if (!started)
            curl_multi_poll(multi, nullptr, 0, waiting ? 10 : 1000, nullptr);
    }
    // Dropped at shutdown: nobody waits for these any more.
    for (auto& [easy, transfer] : active) {
        curl_multi_remove_handle(multi, easy);
        fnd::RunLoop::main().endWork();
    }
    active.clear();
}

void HttpClient::shutdown()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_stopping = true;
        if (m_multi)
            curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    }
    if (m_worker.joinable())
        m_worker.join();
    for (size_t i = 0; i < m_pending.size(); ++i)
        fnd::RunLoop::main().endWork();
    m_pending.clear();
    if (m_multi) {
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
        m_multi = nullptr;
    }
}

std::optional<HttpClient::HeadResult> HttpClient::getSync(const std::string& url, double timeoutSeconds)
{
    globalInit();
    CURL* easy = curl_easy_init();
    if (!easy)
        return std::nullopt;
    HeaderCollector head;
    headOptions(easy, head, url, timeoutSeconds);
    curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    return head.result();
}

}
