#pragma once

// The development server's insides: what it keeps, shared by the part that runs it and keeps its
// settings (DevServer.cpp) and the part that answers requests (DevServerReplies.cpp).

#include "devserver/DevServer.h"
#include "devserver/UploadStore.h"
#include "platform/foundation/Settings.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace devserver {

// A request whose reply waits for release(); under the server's `mutex`.
struct HeldReply {
    ReceivedRequest request;
    bool released = false;
    bool sent = false;   // its handler has finished
    // Set while it waits (answerHeld): what it gets in place of the reply chosen on arrival.
    std::shared_ptr<const Reply> answer;
};

// A reply of a JSON body; a plain-text reply with a status.
Reply jsonReply(const fnd::Value& body);
Reply textReply(int status, const std::string& text);

struct DevServer::Impl {
    Options options;
    std::string dataDir;
    UploadStore uploads;

    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::atomic<bool> listenerEnded { false };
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
    size_t deliveriesHeld = 0;                     // under `stopMutex`: sends waiting at their hold
    uint64_t releases = 0;                         // under `stopMutex`: releaseHeld() calls so far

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
    std::string dateHeaderNow() const;

    std::vector<std::string> acceptedDays() const;

    bool tokenValid(const std::string& target) const;

    std::shared_ptr<const Reply> overrideFor(const std::string& path) const;

    // Keeps the request; when its path is held, also the ticket its handler waits on. Both
    // happen under one lock so that a request is never seen arrived but not yet held.
    std::shared_ptr<HeldReply> record(ReceivedRequest request);

    // Waits until release() lets the reply go (or the server stops: false).
    bool awaitRelease(const std::shared_ptr<HeldReply>& ticket);

    void markSent(const std::shared_ptr<HeldReply>& ticket);

    // Lets the replies go in the order given, each once the one before has gone out.
    void sendInTurn(const std::vector<std::shared_ptr<HeldReply>>& going);

    Reply fixtureReply(const std::string& path) const;

    Reply staticReply(const std::string& path) const;

    // "<path>.html", or the folder's "_item.html" with "{{id}}" standing for the last segment.
    std::optional<Reply> webPage(const std::string& path) const;

    Reply uploadedFileReply(const std::string& name) const;

    // Stores the file parts and answers with each stored file's address.
    Reply uploadReply(ReceivedRequest& request, const std::vector<httplib::MultipartFormData>& parts);

    // Waits out a reply's delay, or less when the server stops.
    void delay(double seconds);

    std::optional<Delivery> deliveryFor(const std::string& path) const;

    // Sends the body in small pieces as the delivery says. For a byte range the server library
    // asks for the bytes from the range's offset in the file.
    void sendPaced(httplib::Response& res, const std::shared_ptr<const Reply>& reply, int status, const Delivery& delivery);

    bool isStopping();

    void send(httplib::Response& res, const Reply& reply);

    // A kept reply, sent with `status` (a 206 for a range); a large body is read from where it
    // is kept rather than copied into the response.
    void send(httplib::Response& res, const std::shared_ptr<const Reply>& reply, int status);

    void handle(const httplib::Request& req, httplib::Response& res,
                const std::vector<httplib::MultipartFormData>* parts);
};

}
