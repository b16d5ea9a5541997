#pragma once

#include "platform/foundation/ListReply.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/http/HeaderCollector.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace http {

enum class ErrorKind { Transport, Timeout, Status, ContentType, Parse, Cancelled };

struct Error {
    ErrorKind kind;
    std::string message;
    int status = 0;   // the HTTP status when one arrived
};

using Success = std::function<void(const fnd::Value&)>;   // may be empty: then not called
using Failure = std::function<void(const Error&)>;        // may be empty
// A reply read as a list of records, each parsed when read (see fnd::ListReply).
using ListSuccess = std::function<void(std::shared_ptr<const fnd::ListReply>)>;   // may be empty
// Which member of a list reply holds the records, and which member of a record is read ahead.
struct ListShape {
    std::string listKey;
    std::string sortKey;
};

struct FilePart {
    std::string field;
    std::string filename;
    std::string contentType;
    std::vector<uint8_t> bytes;
    // When set, the part's content is this file, read from disk as it goes out (a large video
    // is never held in memory); `bytes` is then not used.
    std::string path = {};
};

// Every request runs on one libcurl worker thread owned by the client; its one callback comes
// back on the main run loop, and the loop counts the request as outstanding work until then.
class HttpClient {
public:
    using RawCallback = std::function<void(int status, std::string contentType, std::string body, std::optional<Error>)>;

    using HeadResult = http::HeadResult;

    static HttpClient& shared();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The longest body read: a JSON reply may be fnd::maxJsonBytes long, a raw one (a picture,
    // a page) this long; a longer one fails as a transport error.
    static constexpr size_t maxRawBytes = 64 * 1024 * 1024;

    void setTimeout(double seconds);   // default 30
    double timeout() const;

    void get(const std::string& url, Success success, Failure failure);
    void postForm(const std::string& url, const std::map<std::string, std::string>& fields, Success success,
                  Failure failure);
    // Text fields go first, then the file parts, each with its field name, file name and type.
    void postMultipart(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields,
                       const std::vector<FilePart>& files, Success success, Failure failure);
    // Asked on the worker thread before each piece of a reply's body is read, with its length:
    // whether it may be read now. Until it says yes, the read waits at that piece (the connection
    // paused, its time-out running) and is asked again now and then, so a caller can bound how
    // many bodies it reads at once without bounding the requests that have not answered yet, and
    // can stop a read part-way to let another go first.
    using Admission = std::function<bool(size_t bytes)>;

    // No JSON parsing and no content-type check (images, web pages). A status outside 2xx still
    // hands over the body, together with a Status error. A body longer than `maxBytes` (at most
    // maxRawBytes) fails as for any reply past its limit.
    void getRaw(const std::string& url, RawCallback callback, size_t maxBytes = maxRawBytes, Admission admit = {});

    // A GET whose address depends on the header fields of a first, header-only GET (the network
    // date). The first GET, `makeUrl` and the GET of its address run on the worker one after the
    // other; the callbacks come back on the main loop as for get(). `makeUrl` gets the first
    // GET's status and fields, or nullopt when no complete header arrived within `headTimeout`.
    using UrlFromHead = std::function<std::string(const std::optional<HeadResult>&)>;
    void getAfterHead(const std::string& headUrl, double headTimeout, UrlFromHead makeUrl, Success success,
                      Failure failure);

    // The same, handing over the reply as a list of records: the text is checked as for any
    // JSON reply, but the records become values only when read.
    void getListAfterHead(const std::string& headUrl, double headTimeout, UrlFromHead makeUrl, ListShape shape,
                          ListSuccess success, Failure failure);

    // A GET on the calling thread that reads only the status and the header fields, and ends as
    // soon as they are complete; nullopt when no complete header arrived within the time-out.
    static std::optional<HeadResult> getSync(const std::string& url, double timeoutSeconds);

    // The content types whose bodies are read as JSON; parameters such as charset are ignored.
    static bool isAcceptableContentType(const std::string& contentType);

    // Stops the worker; requests still running are dropped without a callback.
    void shutdown();

    struct Outcome {
        int status = 0;
        std::string contentType;
        std::string body;
        std::optional<Error> error;
    };
    // What a finished request gives a JSON caller: the parsed reply (an object or an array), or
    // the error: transport, status outside 2xx, empty body, unlisted content type, not JSON.
    using JsonResult = std::variant<fnd::Value, Error>;
    static JsonResult readJsonReply(const Outcome& outcome);
    // The same checks, the reply read as a list of records; the body is kept in it.
    using ListResult = std::variant<std::shared_ptr<const fnd::ListReply>, Error>;
    static ListResult readListReply(Outcome&& outcome, std::string_view listKey, std::string_view sortKey);

    // Replies up to this size are parsed on the network thread; larger ones on the global pool,
    // which also takes the parsed value apart once the callbacks are done with it.
    static constexpr size_t parseInPlaceBelow = 256 * 1024;

private:
    struct Transfer;
    // What a finished request's outcome becomes: the block that hands it to the callbacks.
    using Finish = std::function<fnd::RunLoop::Task(Outcome&&)>;

    // Posts a finished request's block to the main loop, ending its outstanding work there.
    static void deliver(fnd::RunLoop::Task task);
    void submit(std::unique_ptr<Transfer> transfer);
    void startWorker();
    void run();
    std::unique_ptr<Transfer> makeTransfer(const std::string& url);
    // The header-only GET of `headUrl`, then a GET of the address `makeUrl` makes of its header.
    void submitAfterHead(const std::string& headUrl, double headTimeout, UrlFromHead makeUrl, Finish finish);

    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Transfer>> m_pending;
    std::thread m_worker;
    void* m_multi = nullptr;   // CURLM*
    bool m_stopping = false;
    double m_timeout = 30.0;
};

}
