#pragma once

#include "platform/foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

// One file part of a multipart upload, as stored in the upload folder.
struct Upload {
    std::string field, filename, contentType, storedPath;
    size_t size = 0;
};

// A request as the server received it.
struct ReceivedRequest {
    std::string method;        // "GET" / "POST"
    std::string target;        // raw request target as it arrived, e.g. "/user/memberlogin?phone=1&pwd=x&token=..."
    std::string path;          // without leading "/" and without query: "user/memberlogin"
    std::string rawQuery;      // as it arrived, without "?", token member included
    std::map<std::string, std::string> params;   // decoded query (and form) fields, token excluded
    bool tokenValid = false;   // GETs only
    std::vector<Upload> uploads;                 // multipart file parts
    std::map<std::string, std::string> fields;   // multipart text fields
};

// Whether a request falls under a prefix as tests and scripts write it: its path ("platform/MyLive")
// or its target as sent ("platform/MyLive?uid=7&page=2"), a leading "/" of the prefix ignored.
bool matchesPrefix(const ReceivedRequest& request, const std::string& prefix);

// The answer to a path, in place of its fixture.
struct Reply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    double delaySeconds = 0;
};

// How a file is sent: paced, held or cut off part way, so that a player's buffering, waiting and
// failure can be brought about. Offsets count bytes of the whole file, also for a byte range.
struct Delivery {
    size_t bytesPerSecond = 0;   // 0: as fast as the connection goes
    int64_t holdAt = -1;         // stop sending at this offset until releaseHeld() (-1: never)
    int64_t stopAt = -1;         // close the connection at this offset (-1: never)
    size_t pieceBytes = 2048;    // how much goes out at a time
};

// Outside the class so that it is complete where it serves as a default argument.
struct DevServerOptions {
    int port = 0;                        // 0 = ephemeral
    std::string dataDir;                 // fixtures; "" = <source>/devserver/data
    std::string uploadDir;               // "" = a fresh temp folder, removed with the server
    std::string signPrefix, signSuffix;  // "" = fnd::Settings::shared() values when start() runs
};

// A stand-in for the product's servers (API, upload, web and date hosts) on 127.0.0.1, for tests,
// the scripted runner and manual runs. Every GET of an API path must carry the day's token; the
// answers come from JSON files under the data folder unless a test sets its own.
class DevServer {
public:
    using Options = DevServerOptions;

    explicit DevServer(Options options = {});
    ~DevServer();                            // stops
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    void start();                            // listens on 127.0.0.1, returns when ready; throws when it cannot
    void stop();
    int port() const;
    std::string url() const;                 // "http://127.0.0.1:<port>" (also the API host URL the token is checked against)

    void setReply(const std::string& path, Reply reply);         // path like "user/memberlogin"; overrides the fixture
    void setReplyJson(const std::string& path, const fnd::Value& body);
    void clearReplies();

    // Files under the data folder (GET with a file extension) are served with byte ranges; a
    // delivery set for a path ("video/sample.mp4") paces, holds or cuts off its bytes.
    void setDelivery(const std::string& path, Delivery delivery);
    // Lets every held delivery go on, now and from now on, until a delivery is set again.
    void releaseHeld();
    // How many sends wait at their hold now: each keeps its download going in the app.
    size_t deliveriesHeld() const;
    void clearDeliveries();

    // Held replies, for races: the replies to requests under a held prefix (matchesPrefix) are
    // kept until released. A held request is in requests() from its arrival on.
    void hold(const std::string& pathPrefix);
    // Sends the oldest `count` held replies under the prefix, one after the
    // other in arrival order, each once the one before has gone out. With the default count
    // every matching reply goes and the prefix (and any narrower one) is held no longer.
    // Returns how many were sent.
    size_t release(const std::string& pathPrefix, size_t count = SIZE_MAX);
    // Sends the newest held reply under the prefix, so that of requests alike the later can be
    // answered first; the prefix stays held. Returns how many were sent (0 or 1).
    size_t releaseNewest(const std::string& pathPrefix);
    // The replies of the requests held now under the prefix become `reply`, as if the server's
    // data had changed while they waited (a list asked before a post and answered after it).
    // Returns how many requests it concerns.
    size_t answerHeld(const std::string& pathPrefix, Reply reply);
    // The requests whose replies are held now, in arrival order.
    std::vector<ReceivedRequest> held() const;
    // The prefixes held now.
    std::vector<std::string> heldPrefixes() const;

    std::vector<ReceivedRequest> requests() const;               // in arrival order, the date requests excluded
    std::vector<ReceivedRequest> requestsTo(const std::string& path) const;
    void clearRequests();

    // The "Date" header every reply carries; default: the real time in RFC 1123 form.
    // std::nullopt = the real time; "" = no Date header at all.
    void setDateHeader(std::optional<std::string> value);

    // Points fnd::Settings::shared() api/upload/web/date hosts at this server.
    void applyToSettings() const;

    // The folder uploads are stored in.
    std::string uploadDir() const;
    // The folder fixtures are read from.
    std::string dataDir() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}
