#include "platform/media/MediaLoader.h"

#include "platform/foundation/RunLoop.h"
#include "platform/media/VideoFrames.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

namespace media {

namespace {

// A video is held in memory while it plays; a larger one is refused rather than exhausting it.
constexpr int64_t maxBytes = int64_t(1) << 30;
// Probing again at every chunk would cost more than the download: the next try waits until the
// bytes have grown by half.
constexpr int64_t firstProbeAt = 4 * 1024;
// Bytes that do not open as a container once this many arrived are not a video.
constexpr int64_t giveUpProbingAt = 8 * 1024 * 1024;
// A connection that breaks off is taken up again this many times, each time only if the last try
// brought new bytes.
constexpr int maxResumes = 3;
constexpr long connectTimeoutSeconds = 30;
constexpr long stallSeconds = 30;

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}

struct MediaLoader::Shared : ByteSource {
    mutable std::mutex mutex;
    std::string data;
    LoadProgress state;
    int64_t nextProbeAt = firstProbeAt;
    std::atomic<bool> cancelled { false };
    std::atomic<bool> workEnded { false };
    bool reportPending = false;
    Report report;

    int64_t totalSize() const override
    {
        std::lock_guard lock(mutex);
        return state.totalBytes >= 0 ? state.totalBytes : (state.finished ? static_cast<int64_t>(data.size()) : -1);
    }

    size_t readAt(int64_t offset, uint8_t* into, size_t length) const override
    {
        std::lock_guard lock(mutex);
        if (offset < 0 || offset >= static_cast<int64_t>(data.size()))
            return 0;
        size_t count = std::min(length, data.size() - static_cast<size_t>(offset));
        std::memcpy(into, data.data() + offset, count);
        return count;
    }

    // The main loop stops counting this loader; exactly once (the worker when it is done, or
    // cancel()).
    void endWork()
    {
        if (!workEnded.exchange(true))
            fnd::RunLoop::main().endWork();
    }

    // Hands the state to the main loop; reports that pile up while one is queued become one.
    void postReport(const std::shared_ptr<Shared>& self)
    {
        {
            std::lock_guard lock(mutex);
            if (reportPending)
                return;
            reportPending = true;
        }
        fnd::RunLoop::main().post([self] {
            LoadProgress now;
            {
                std::lock_guard lock(self->mutex);
                self->reportPending = false;
                now = self->state;
            }
            if (self->cancelled)
                return;
            if (self->report)
                self->report(now);
        });
    }

    // Worker side: new bytes arrived (or the last did). Probes when due, updates the covered time.
    void arrived(const std::shared_ptr<Shared>& self, bool complete)
    {
        bool probeNow = false;
        int64_t size;
        {
            std::lock_guard lock(mutex);
            size = static_cast<int64_t>(data.size());
            if (complete) {
                state.finished = true;
                state.totalBytes = size;
            }
            probeNow = !state.probe && (complete || size >= nextProbeAt);
            if (probeNow)
                nextProbeAt = size + std::max(size / 2, firstProbeAt);
        }
        std::optional<VideoProbe> probe;
        std::string failure;
        if (probeNow) {
            VideoCodecs* codecs = VideoCodecs::shared();
            if (!codecs) {
                failure = "video decoding is not available";
            } else {
                VideoProbe found = codecs->probe(*this);
                if (found.isVideo)
                    probe = std::move(found);
                else if (complete || size >= giveUpProbingAt)
                    failure = found.error.empty() ? "not a video" : "not a video: " + found.error;
            }
        }
        {
            std::lock_guard lock(mutex);
            if (probe)
                state.probe = std::move(probe);
            state.bytes = static_cast<int64_t>(data.size());
            if (state.probe)
                state.loadedSeconds = state.finished ? state.probe->duration : secondsCovered(*state.probe, state.bytes);
            if (!failure.empty()) {
                state.failed = true;
                state.error = failure;
            }
        }
        postReport(self);
    }

    void fail(const std::shared_ptr<Shared>& self, const std::string& why)
    {
        {
            std::lock_guard lock(mutex);
            if (state.failed || state.finished)
                return;
            state.failed = true;
            state.error = why;
        }
        postReport(self);
    }

    // Appends a chunk; false when the file grew past what may be held.
    bool append(const char* bytes, size_t length)
    {
        std::lock_guard lock(mutex);
        if (static_cast<int64_t>(data.size() + length) > maxBytes)
            return false;
        data.append(bytes, length);
        return true;
    }
};

namespace {

struct Transfer {
    std::shared_ptr<MediaLoader::Shared> shared;
    CURL* easy = nullptr;
    bool askedForRest = false;   // this try asked for the bytes after those already there
    bool firstChunk = true;
    bool tooLarge = false;
};

size_t onBody(char* bytes, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (transfer->shared->cancelled)
        return 0;
    if (transfer->firstChunk) {
        transfer->firstChunk = false;
        long status = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        if (transfer->askedForRest && status != 206) {
            // The server sends the whole file again instead of the rest: start over.
            std::lock_guard lock(transfer->shared->mutex);
            transfer->shared->data.clear();
        }
    }
    if (!transfer->shared->append(bytes, length)) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->shared->arrived(transfer->shared, false);
    return length;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<Transfer*>(user);
    return transfer->shared->cancelled ? 1 : 0;
}

void download(std::shared_ptr<MediaLoader::Shared> shared, std::string url)
{
    Transfer transfer { shared };
    CURL* easy = curl_easy_init();
    transfer.easy = easy;
    if (!easy) {
        shared->fail(shared, "cannot start a download");
        return;
    }
    int resumes = 0;
    for (;;) {
        int64_t have;
        {
            std::lock_guard lock(shared->mutex);
            have = static_cast<int64_t>(shared->data.size());
        }
        transfer.askedForRest = have > 0;
        transfer.firstChunk = true;
        curl_easy_reset(easy);
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Vardly");
        curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, connectTimeoutSeconds);
        // A connection that brings nothing for this long counts as broken.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stallSeconds);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
        const std::string range = std::to_string(have) + "-";
        if (have > 0)
            curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str());
        CURLcode result = curl_easy_perform(easy);
        if (shared->cancelled)
            break;
        int64_t now;
        {
            std::lock_guard lock(shared->mutex);
            now = static_cast<int64_t>(shared->data.size());
        }
        if (result == CURLE_OK) {
            shared->arrived(shared, true);
            break;
        }
        if (transfer.tooLarge) {
            shared->fail(shared, "the video is too large");
            break;
        }
        const bool broke = result == CURLE_PARTIAL_FILE || result == CURLE_RECV_ERROR
            || result == CURLE_OPERATION_TIMEDOUT || result == CURLE_GOT_NOTHING;
        if (broke && now > have && resumes < maxResumes) {
            ++resumes;
            continue;
        }
        shared->fail(shared, curl_easy_strerror(result));
        break;
    }
    curl_easy_cleanup(easy);
}

void readFile(std::shared_ptr<MediaLoader::Shared> shared, std::string path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        shared->fail(shared, "cannot open " + path);
        return;
    }
    std::vector<char> chunk(256 * 1024);
    while (!shared->cancelled) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize got = in.gcount();
        if (got > 0 && !shared->append(chunk.data(), static_cast<size_t>(got))) {
            shared->fail(shared, "the video is too large");
            return;
        }
        if (in.eof()) {
            shared->arrived(shared, true);
            return;
        }
        if (!in) {
            shared->fail(shared, "cannot read " + path);
            return;
        }
        shared->arrived(shared, false);
    }
}

}

MediaLoader::MediaLoader(const std::string& url, Report report)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->report = std::move(report);
    fnd::RunLoop::main().beginWork();
    const bool web = startsWith(url, "http://") || startsWith(url, "https://");
    const std::string path = startsWith(url, "file:") ? VideoFrames::localPath(url) : "";
    if (!web && path.empty()) {
        m_shared->fail(m_shared, url.empty() ? "no address" : "not a video address: " + url);
        m_shared->endWork();
        return;
    }
    // The worker holds only the shared state: the loader may go while it still runs. It stops
    // counting as work only after its last report is on the loop.
    std::thread worker([shared = m_shared, web, target = web ? url : path] {
        if (web)
            download(shared, target);
        else
            readFile(shared, target);
        shared->endWork();
    });
    worker.detach();
}

MediaLoader::~MediaLoader()
{
    cancel();
}

void MediaLoader::cancel()
{
    m_shared->cancelled = true;
    m_shared->endWork();
}

LoadProgress MediaLoader::progress() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->state;
}

std::shared_ptr<const ByteSource> MediaLoader::bytes() const
{
    return m_shared;
}

double MediaLoader::secondsCovered(const VideoProbe& probe, int64_t bytes)
{
    if (probe.streams.empty())
        return 0;
    double covered = probe.duration;
    for (const auto& stream : probe.streams) {
        // The first packet, in time order, that has not fully arrived.
        auto missing = std::find_if(stream.begin(), stream.end(), [&](const PacketEnd& packet) { return packet.byteEnd > bytes; });
        if (missing != stream.end())
            covered = std::min(covered, missing->time);
    }
    return std::max(0.0, covered);
}

}
