#include "devserver/DevServer.h"
#include "devserver/DevServerImpl.h"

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
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace devserver {

namespace {

// The server's workers, started as connections need them, up to `limit`: a run that asks a few
// things at a time starts a few threads (and joins a few at the end), while a screen's parallel
// requests, held replies among them, still get a worker each.
class GrowingPool final : public httplib::TaskQueue {
public:
    explicit GrowingPool(std::size_t limit) : m_limit(limit) { }
    ~GrowingPool() override { shutdown(); }

    void enqueue(std::function<void()> job) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
            if (!m_stopping && m_jobs.size() > m_idle && m_workers.size() < m_limit)
                m_workers.emplace_back([this] { work(); });
        }
        m_signal.notify_one();
    }

    // The jobs already queued are still run, as httplib's own pool runs them.
    void shutdown() override
    {
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            workers.swap(m_workers);
        }
        m_signal.notify_all();
        for (auto& worker : workers)
            worker.join();
    }

private:
    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_signal.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
            --m_idle;
            if (m_jobs.empty())
                return;
            auto job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const std::size_t m_limit;
    std::mutex m_mutex;
    std::condition_variable m_signal;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_workers;
    std::size_t m_idle = 0;
    bool m_stopping = false;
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

}

// The Date header value of a reply sent now ("" = none), and the days a token may be
// signed with: the client takes its day from the Date it was served just before.
std::string DevServer::Impl::dateHeaderNow() const
{
    std::lock_guard lock(mutex);
    if (!dateHeader)
        return HttpDate::format(std::time(nullptr));
    return *dateHeader;
}

std::vector<std::string> DevServer::Impl::acceptedDays() const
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

bool DevServer::Impl::tokenValid(const std::string& target) const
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

std::shared_ptr<const Reply> DevServer::Impl::overrideFor(const std::string& path) const
{
    std::lock_guard lock(mutex);
    if (auto it = replies.find(path); it != replies.end())
        return it->second;
    return nullptr;
}

// Keeps the request; when its path is held, also the ticket its handler waits on. Both
// happen under one lock so that a request is never seen arrived but not yet held.
std::shared_ptr<HeldReply> DevServer::Impl::record(ReceivedRequest request)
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
bool DevServer::Impl::awaitRelease(const std::shared_ptr<HeldReply>& ticket)
{
    if (!ticket)
        return true;
    std::unique_lock lock(mutex);
    heldSignal.wait(lock, [&] { return ticket->released || closing; });
    return ticket->released;
}

void DevServer::Impl::markSent(const std::shared_ptr<HeldReply>& ticket)
{
    if (!ticket)
        return;
    {
        std::lock_guard lock(mutex);
        ticket->sent = true;
    }
    heldSignal.notify_all();
}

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
    server->new_task_queue = [] { return new GrowingPool(16); };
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

    // The socket listens from here on: a request made now waits in its backlog until the
    // listener takes it, so nothing here waits for the listener to start (stop() does).
    httplib::Server* raw = server.get();
    impl.listenerEnded = false;
    impl.thread = std::thread([raw, &impl] {
        raw->listen_after_bind();
        impl.listenerEnded = true;
    });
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
    // A listener not yet in its loop would miss the stop and never end.
    while (!impl.server->is_running() && !impl.listenerEnded)
        std::this_thread::yield();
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
        // The sends let go leave the count now, not when their threads wake: a settle right
        // after this call must already wait for what they still send.
        ++impl_->releases;
        impl_->deliveriesHeld = 0;
    }
    impl_->stopSignal.notify_all();
}

size_t DevServer::deliveriesHeld() const
{
    std::lock_guard lock(impl_->stopMutex);
    return impl_->deliveriesHeld;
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
    impl.sendInTurn(going);
    return going.size();
}

size_t DevServer::answerHeld(const std::string& pathPrefix, Reply reply)
{
    const std::string prefix = withoutLeadingSlash(pathPrefix);
    auto answer = std::make_shared<const Reply>(std::move(reply));
    std::lock_guard lock(impl_->mutex);
    size_t changed = 0;
    for (const auto& ticket : impl_->heldReplies) {
        if (matchesPrefix(ticket->request, prefix)) {
            ticket->answer = answer;
            ++changed;
        }
    }
    return changed;
}

size_t DevServer::releaseNewest(const std::string& pathPrefix)
{
    Impl& impl = *impl_;
    const std::string prefix = withoutLeadingSlash(pathPrefix);
    std::vector<std::shared_ptr<HeldReply>> going;
    {
        std::lock_guard lock(impl.mutex);
        auto& held = impl.heldReplies;
        auto newest = std::find_if(held.rbegin(), held.rend(), [&](const auto& ticket) { return matchesPrefix(ticket->request, prefix); });
        if (newest != held.rend()) {
            going.push_back(*newest);
            held.erase(std::next(newest).base());
        }
    }
    impl.sendInTurn(going);
    return going.size();
}

// One at a time, so that they leave in the order given; a handler that does not finish (a reply
// set with a long delay) holds up the next one only for a while.
void DevServer::Impl::sendInTurn(const std::vector<std::shared_ptr<HeldReply>>& going)
{
    for (const auto& ticket : going) {
        std::unique_lock lock(mutex);
        ticket->released = true;
        heldSignal.notify_all();
        heldSignal.wait_for(lock, std::chrono::seconds(5), [&] { return ticket->sent || closing; });
    }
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
