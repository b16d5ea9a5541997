#include "platform/media/MediaLoader.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TemporaryDirectory.h"
#include "platform/media/VideoFrames.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace media {

namespace {

// A download is kept in a temporary file, not in memory; a larger one is refused rather than
// fill the disk.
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

// A file without a name in the app's temporary folder: it goes with its last descriptor, also
// when the app is killed. -1 when none can be made.
int anonymousFile()
{
    std::vector<std::string> folders = { fnd::temporaryDirectory() };
    std::error_code error;
    folders.push_back(std::filesystem::temp_directory_path(error).string());
    for (const auto& folder : folders) {
        std::string path = folder + "/video-XXXXXX";
        int fd = ::mkostemp(path.data(), O_CLOEXEC);
        if (fd >= 0) {
            ::unlink(path.c_str());
            return fd;
        }
    }
    return -1;
}

// Opened without waiting: a pipe under the name would hold the open, on the main thread, for good.
bool openRegularFile(const std::string& path, int& fd)
{
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        return true;
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    return false;
}

bool writeAllAt(int fd, const char* bytes, size_t length, int64_t offset)
{
    while (length > 0) {
        ssize_t wrote = ::pwrite(fd, bytes, length, static_cast<off_t>(offset));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        bytes += wrote;
        length -= static_cast<size_t>(wrote);
        offset += wrote;
    }
    return true;
}

}

struct MediaLoader::Shared : ByteSource {
    mutable std::mutex mutex;
    // Told whenever bytes arrive, the download ends or fails, or it is cancelled.
    mutable std::condition_variable changed;
    // The bytes that arrived: a downloaded video goes into a file of its own, a local one is
    // read where it lies, so a video never sits in memory whatever its size.
    int fd = -1;
    int64_t size = 0;
    LoadProgress state;
    int64_t nextProbeAt = firstProbeAt;
    std::atomic<bool> cancelled { false };
    std::atomic<bool> workEnded { false };
    bool reportPending = false;
    Report report;

    ~Shared() override
    {
        if (fd >= 0)
            ::close(fd);
    }

    int64_t totalSize() const override
    {
        std::lock_guard lock(mutex);
        return state.totalBytes >= 0 ? state.totalBytes : (state.finished ? size : -1);
    }

    size_t readAt(int64_t offset, uint8_t* into, size_t length) const override
    {
        std::lock_guard lock(mutex);
        return readLocked(offset, into, length);
    }

    // Whether more bytes may still come.
    bool goesOn() const { return !state.finished && !state.failed && !cancelled; }

    // Called with the mutex held.
    size_t readLocked(int64_t offset, uint8_t* into, size_t length) const
    {
        if (offset < 0 || offset >= size)
            return 0;
        size_t count = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(length), size - offset));
        size_t done = 0;
        while (done < count) {
            ssize_t got = ::pread(fd, into + done, count - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        return done;
    }

    int64_t arrivedBytes() const
    {
        std::lock_guard lock(mutex);
        return size;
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
        // Whatever changed (bytes, the end, a failure) may end a reader's wait.
        changed.notify_all();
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
        int64_t have;
        {
            std::lock_guard lock(mutex);
            have = size;
            if (complete) {
                state.finished = true;
                state.totalBytes = have;
            }
            probeNow = !state.probe && (complete || have >= nextProbeAt);
            if (probeNow)
                nextProbeAt = have + std::max(have / 2, firstProbeAt);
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
                else if (complete || have >= giveUpProbingAt)
                    failure = found.error.empty() ? "not a video" : "not a video: " + found.error;
            }
        }
        {
            std::lock_guard lock(mutex);
            if (probe)
                state.probe = std::move(probe);
            state.bytes = size;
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

    // Appends a chunk to the download's file; the reason when it cannot.
    std::optional<std::string> append(const char* bytes, size_t length)
    {
        std::lock_guard lock(mutex);
        if (size + static_cast<int64_t>(length) > maxBytes)
            return "the video is too large";
        if (!writeAllAt(fd, bytes, length, size))
            return "no room for the video";
        size += static_cast<int64_t>(length);
        return std::nullopt;
    }

    // The rest of the file is `length` bytes from what has arrived.
    void announced(int64_t length)
    {
        std::lock_guard lock(mutex);
        if (!state.finished)
            state.totalBytes = size + length;
    }

    // The server sent the whole file again instead of the rest: it starts over.
    void discardArrived()
    {
        std::lock_guard lock(mutex);
        size = 0;
        if (::ftruncate(fd, 0) != 0) {
            // The stale bytes stay beyond `size`, where nothing reads them, and are overwritten.
        }
    }
};

namespace {

class ArrivingView : public ArrivingBytes {
public:
    explicit ArrivingView(std::shared_ptr<MediaLoader::Shared> shared)
        : m_shared(std::move(shared))
    {
    }

    int64_t totalSize() const override { return m_shared->totalSize(); }

    size_t readAt(int64_t offset, uint8_t* into, size_t length) const override
    {
        auto& s = *m_shared;
        std::unique_lock lock(s.mutex);
        bool told = false;
        while (offset >= s.size && s.goesOn() && !m_stopped && !m_interrupted) {
            m_waitingAt = offset;
            if (!told) {
                told = true;
                // A settling main loop looks again at what waits for what.
                fnd::RunLoop::main().post([] {});
            }
            s.changed.wait(lock);
        }
        m_waitingAt = -1;
        return s.readLocked(offset, into, length);
    }

    void interrupt() override { set(m_interrupted, true); }
    void resume() override { set(m_interrupted, false); }
    void stop() override { set(m_stopped, true); }

    bool isWaitingForBytes() const override
    {
        auto& s = *m_shared;
        std::lock_guard lock(s.mutex);
        return m_waitingAt >= 0 && s.size <= m_waitingAt && s.goesOn() && !m_stopped && !m_interrupted;
    }

private:
    void set(bool& flag, bool value)
    {
        {
            std::lock_guard lock(m_shared->mutex);
            flag = value;
        }
        m_shared->changed.notify_all();
    }

    std::shared_ptr<MediaLoader::Shared> m_shared;
    // Guarded by the loader's mutex.
    bool m_interrupted = false;
    bool m_stopped = false;
    mutable int64_t m_waitingAt = -1;
};

struct Transfer {
    std::shared_ptr<MediaLoader::Shared> shared;
    CURL* easy = nullptr;
    bool askedForRest = false;   // this try asked for the bytes after those already there
    bool firstChunk = true;
    std::optional<std::string> refused = std::nullopt;   // why a chunk could not be kept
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
        if (transfer->askedForRest && status != 206)
            transfer->shared->discardArrived();
        // The length the server announces: a reader of a container whose last part has not
        // arrived can tell where the file ends without waiting for it.
        curl_off_t length = -1;
        if (curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
            transfer->shared->announced(static_cast<int64_t>(length));
    }
    if (auto refused = transfer->shared->append(bytes, length)) {
        transfer->refused = std::move(refused);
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
        const int64_t have = shared->arrivedBytes();
        transfer.askedForRest = have > 0;
        transfer.firstChunk = true;
        curl_easy_reset(easy);
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, MediaLoader::redirectProtocols(url));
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
        const int64_t now = shared->arrivedBytes();
        if (result == CURLE_OK) {
            shared->arrived(shared, true);
            break;
        }
        if (transfer.refused) {
            shared->fail(shared, *transfer.refused);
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

// A local file is read where it lies; it is taken in steps all the same, so that it is probed and
// reported as a download would be.
void readFile(std::shared_ptr<MediaLoader::Shared> shared)
{
    struct stat info {};
    if (::fstat(shared->fd, &info) != 0) {
        shared->fail(shared, "cannot read the video");
        return;
    }
    const int64_t length = info.st_size;
    constexpr int64_t step = 256 * 1024;
    while (!shared->cancelled) {
        bool last;
        {
            std::lock_guard lock(shared->mutex);
            shared->size = std::min(length, shared->size + step);
            last = shared->size == length;
        }
        shared->arrived(shared, last);
        if (last)
            return;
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
    std::string failure;
    if (!web && path.empty())
        failure = url.empty() ? "no address" : "not a video address: " + url;
    else if (web && (m_shared->fd = anonymousFile()) < 0)
        failure = "no room for the video";
    else if (!web && !openRegularFile(path, m_shared->fd))
        failure = "cannot open " + path;
    if (!failure.empty()) {
        m_shared->fail(m_shared, failure);
        m_shared->endWork();
        return;
    }
    // The worker holds only the shared state: the loader may go while it still runs. It stops
    // counting as work only after its last report is on the loop.
    std::thread worker([shared = m_shared, web, url] {
        if (web)
            download(shared, url);
        else
            readFile(shared);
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
    {
        // Under the lock, so that a reader about to wait sees it.
        std::lock_guard lock(m_shared->mutex);
        m_shared->cancelled = true;
    }
    m_shared->changed.notify_all();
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

std::shared_ptr<ArrivingBytes> MediaLoader::arrivingBytes() const
{
    return std::make_shared<ArrivingView>(m_shared);
}

const char* MediaLoader::redirectProtocols(const std::string& url)
{
    // A redirect never leaves a secure connection for a plain one.
    return startsWith(url, "https://") ? "https" : "http,https";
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
