#include "platform/outside/ImageLoader.h"

#include "platform/outside/ImageDiskCache.h"
#include "platform/outside/PictureHost.h"
#include "platform/outside/PictureNeed.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/http/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace outside {

namespace {

std::span<const uint8_t> bytesOf(const std::string& body)
{
    return { reinterpret_cast<const uint8_t*>(body.data()), body.size() };
}

bool fetchable(const std::string& url)
{
    auto colon = url.find("://");
    if (colon == std::string::npos)
        return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https";
}

}

ImageLoader& ImageLoader::shared()
{
    static ImageLoader loader;
    return loader;
}

ImageLoader::ImageLoader()
{
    // The pool is made first so that it is gone last: at exit this loader stops its decodes
    // before the pool waits for the jobs it runs.
    fnd::Dispatch::global();
}

ImageLoader::~ImageLoader()
{
    m_stop->store(true);
}

std::string ImageLoader::cacheDirectory() const
{
    return ImageDiskCache::directory();
}

std::shared_ptr<ui::Image> ImageLoader::imageFromMemory(const std::string& url) const
{
    return m_memory.peek(url);
}

void ImageLoader::loadImage(const std::string& url, Completion completion)
{
    load(url, nullptr, 0, std::move(completion));
}

void ImageLoader::load(const std::string& url, const std::shared_ptr<const ui::View>& view, uint64_t token,
                       Completion completion)
{
    // A picture kept in memory at a size too small for this view, or only in another part, is read
    // again, larger, from the disk cache.
    auto kept = m_memory.take(url);
    if (kept && PictureNeed::of(view.get(), kept->size()).servedBy(*kept)) {
        if (completion)
            completion(kept, "", true);
        return;
    }
    if (!fetchable(url)) {
        // Answered on a later turn like any miss, so callers see one order of events.
        fnd::RunLoop::main().post([completion, url] {
            if (completion)
                completion(nullptr, url.empty() ? "no URL" : "unsupported URL", false);
        });
        return;
    }
    auto& waiting = m_pending[url];
    waiting.waiters.push_back({ std::move(completion), view, view != nullptr, token });
    // A picture kept smaller is an answer when the disk no longer has it; one kept only in part
    // is, only for a view that shows no more than that part.
    if (kept && PictureNeed::covers(*kept, PictureNeed::of(view.get(), kept->size()).part))
        waiting.smaller = kept;
    if (waiting.waiters.size() == 1) {
        m_toFetch.push_back(url);
        pump();
    }
}

void ImageLoader::pump()
{
    // Bodies that ended while their reply was parked take the places given back first: their bytes
    // are here already.
    while (!m_endedParked.empty() && m_endedParked.front().arrival->takeAfterEnd()) {
        auto ended = std::move(m_endedParked.front());
        m_endedParked.pop_front();
        arrived(ended.url, std::move(ended.body));
    }
    // The disk cache first, each read taking one of the disk's places; then the network, a host's
    // pictures waiting while it has its share of requests out, the other hosts' going by them. A
    // request takes its place when its reply's bytes arrive, so one that no host answers holds
    // none; it is sent only while a place is free all the same, so that a reply seldom waits
    // paused at its first byte (a server gives up on a reader that stops for long).
    for (auto it = m_toFetch.begin(); it != m_toFetch.end();) {
        const std::string url = *it;
        const auto waiting = m_pending.find(url);
        const bool onDisk = waiting == m_pending.end() || !waiting->second.lookedOnDisk;
        const bool held = onDisk ? !m_places->takeForDisk()
                                 : !m_places->anyFree() || m_fetchingFrom[PictureHost::of(url)] >= maxPerHost;
        if (held) {
            ++it;
            continue;
        }
        it = m_toFetch.erase(it);
        if (onDisk)
            readDisk(url);
        else
            fetch(url);
    }
    // A picture that needs a buffer of its whole size waits until no other such decode runs;
    // the others go by it.
    for (auto it = m_toDecode.begin(); it != m_toDecode.end() && m_decoding < maxDecodes;) {
        if (it->header.wholeBuffer && m_decodingWhole) {
            ++it;
            continue;
        }
        Decode job = std::move(*it);
        it = m_toDecode.erase(it);
        decode(std::move(job));
    }
}

void ImageLoader::readDisk(const std::string& url)
{
    if (auto waiting = m_pending.find(url); waiting != m_pending.end())
        waiting->second.lookedOnDisk = true;
    std::weak_ptr<bool> alive = m_alive;
    // Even the file's bytes are read on the pool: a picture of megabytes on a slow disk.
    fnd::Dispatch::globalThenMain([folder = cacheDirectory(), url] { return ImageDiskCache::read(folder, url, pictureBudget); },
                                  [this, alive, url](std::shared_ptr<const std::string> bytes) {
                                      if (!alive.expired())
                                          readFromDisk(url, std::move(bytes));
                                  });
}

void ImageLoader::readFromDisk(const std::string& url, std::shared_ptr<const std::string> bytes)
{
    auto header = bytes ? ui::Image::readHeader(bytesOf(*bytes)) : std::nullopt;
    if (header) {
        toDecode({ url, std::move(bytes), *header, true });
        return;
    }
    if (bytes)
        ImageDiskCache::remove(cacheDirectory(), url);
    m_places->giveForDisk();
    auto waiting = m_pending.find(url);
    if (waiting == m_pending.end()) {
        pump();
        return;
    }
    // Not on the disk (any more): what memory keeps at a smaller size, else the network.
    if (auto smaller = waiting->second.smaller) {
        finish(url, smaller, "", true);
        pump();
        return;
    }
    m_toFetch.push_front(url);
    pump();
}

void ImageLoader::fetch(const std::string& url)
{
    ++m_networkLoads;
    ++m_fetchingFrom[PictureHost::of(url)];
    if (auto waiting = m_pending.find(url); waiting != m_pending.end())
        ++waiting->second.asks;
    auto arrival = std::make_shared<PicturePlaces::Arrival>(m_places);
    m_arriving[url] = arrival;
    watchForStalls();
    std::weak_ptr<bool> alive = m_alive;
    http::HttpClient::shared().getRaw(
        url,
        [this, alive, url, arrival](int, std::string, std::string body, std::optional<http::Error> error) {
            if (alive.expired()) {
                arrival->ended(false);
                return;
            }
            fetched(url, std::move(body), error, arrival);
        },
        // Asked on the HTTP worker for each piece of the body.
        pictureBudget, [arrival](size_t bytes) { return arrival->admit(bytes); });
}

void ImageLoader::watchForStalls()
{
    if (!m_stallCheck.expired() || m_arriving.empty())
        return;
    std::weak_ptr<bool> alive = m_alive;
    m_stallCheck = fnd::RunLoop::main().after(stallSeconds, [this, alive] {
        if (!alive.expired())
            lookForStalls();
    });
}

void ImageLoader::lookForStalls()
{
    m_stallCheck.reset();
    bool freed = false;
    for (const auto& [url, arrival] : m_arriving)
        freed = arrival->parkIfStalled() || freed;
    if (freed)
        pump();
    watchForStalls();
}

void ImageLoader::fetched(const std::string& url, std::string body, const std::optional<http::Error>& error,
                          const std::shared_ptr<PicturePlaces::Arrival>& arrival)
{
    if (auto from = m_fetchingFrom.find(PictureHost::of(url)); from != m_fetchingFrom.end() && --from->second <= 0)
        m_fetchingFrom.erase(from);
    if (auto out = m_arriving.find(url); out != m_arriving.end() && out->second == arrival)
        m_arriving.erase(out);
    const bool keepsBody = !error && !body.empty();
    const auto end = arrival->ended(keepsBody);
    if (end.holdsPlace) {
        if (error) {
            decoded({ url, nullptr, {} }, nullptr, error->message);
            return;
        }
        arrived(url, std::move(body));
        return;
    }
    if (keepsBody) {
        // The whole body came while its reply was parked: it waits for a place to be decoded.
        m_endedParked.push_back({ url, std::move(body), arrival });
        pump();
        return;
    }
    // A reply that ran out while it waited for a place is asked for again: the wait was ours.
    auto waiting = m_pending.find(url);
    if (end.waitedForPlace && waiting != m_pending.end() && waiting->second.asks < maxAsks && stillWanted(url)) {
        m_toFetch.push_front(url);
        pump();
        return;
    }
    // No byte arrived (a host that closed, refused or timed out), or an empty reply.
    finish(url, nullptr, error ? error->message : "not an image");
    pump();
}

bool ImageLoader::stillWanted(const std::string& url) const
{
    const auto waiting = m_pending.find(url);
    if (waiting == m_pending.end())
        return false;
    return std::any_of(waiting->second.waiters.begin(), waiting->second.waiters.end(), [&](const Waiter& waiter) {
        if (!waiter.withView)
            return true;
        const auto view = waiter.view.lock();
        const auto wanted = view ? m_wanted.find(view.get()) : m_wanted.end();
        return wanted != m_wanted.end() && wanted->second == waiter.token;
    });
}

void ImageLoader::arrived(const std::string& url, std::string body)
{
    auto kept = std::make_shared<const std::string>(std::move(body));
    // The header says how large the picture is: one past the limit is refused before a pixel
    // is decoded, so a small file declaring gigabytes of pixels costs nothing.
    auto header = ui::Image::readHeader(bytesOf(*kept));
    if (!header) {
        decoded({ url, nullptr, {} }, nullptr, "not an image");
        return;
    }
    toDecode({ url, std::move(kept), *header, false });
}

void ImageLoader::toDecode(Decode job)
{
    if (!ui::Image::acceptableSize(job.header.width, job.header.height)) {
        const std::string reason = "picture too large (" + std::to_string(job.header.width) + " × "
            + std::to_string(job.header.height) + ")";
        decoded(job, nullptr, reason);
        return;
    }
    // Its bytes leave the decoder nothing of the budget.
    if (job.body->size() >= pictureBudget) {
        decoded(job, nullptr, ui::describe(ui::DecodeError::TooLarge));
        return;
    }
    m_toDecode.push_back(std::move(job));
    pump();
}

void ImageLoader::decode(Decode job)
{
    const ui::Size picture { static_cast<double>(job.header.width), static_cast<double>(job.header.height) };
    // Sized now, not when asked for: the views waiting may have been laid out since. Only the part
    // that the views show is kept, where each clips the picture to its bounds; those who join
    // while it runs are looked at when it is done.
    PictureNeed need;
    if (auto waiting = m_pending.find(job.url); waiting != m_pending.end())
        for (auto& waiter : waiting->second.waiters) {
            const auto view = waiter.view.lock();
            need = need.with(PictureNeed::of(view.get(), picture));
            waiter.inDecode = true;
        }
    if (need.width == 0)
        need = PictureNeed::of(nullptr, picture);
    ++m_decoding;
    m_decodingWhole = m_decodingWhole || job.header.wholeBuffer;
    std::weak_ptr<bool> alive = m_alive;
    auto stop = m_stop;
    auto body = job.body;
    // The decoder has what the picture's bytes leave of its budget.
    const size_t memoryLimit = pictureBudget - body->size();
    // Decoding a large picture takes long enough to hold up the screen: it runs on the pool.
    fnd::Dispatch::globalThenMain(
        [body, need, stop, memoryLimit]() mutable {
            auto result = ui::Image::decode(
                bytesOf(*body), { need.width, need.height, [stop] { return stop->load(); }, memoryLimit, need.part });
            // Once back on the main thread, the body has only the one owner there.
            body.reset();
            return result;
        },
        [this, alive, job = std::move(job)](ui::Image::Decoded result) mutable {
            if (alive.expired())
                return;
            --m_decoding;
            if (job.header.wholeBuffer)
                m_decodingWhole = false;
            if (job.fromDisk && !result.image && result.error != ui::DecodeError::Stopped) {
                // A cache file that no longer decodes is dropped, and the picture fetched again.
                ImageDiskCache::remove(cacheDirectory(), job.url);
                fnd::Dispatch::releaseToSystemOnGlobal(std::move(job.body));
                givePlace(job);
                if (m_pending.count(job.url))
                    m_toFetch.push_front(job.url);
                pump();
                return;
            }
            if (!result.image) {
                fnd::Dispatch::releaseToSystemOnGlobal(std::move(job.body));
                decoded(job, nullptr, ui::describe(result.error));
                return;
            }
            m_memory.put(job.url, result.image);
            if (answerServed(job.url, result.image, job.fromDisk)) {
                // Those who joined while it ran and show more have the same bytes decoded again,
                // the place still held.
                m_toDecode.push_front(std::move(job));
                pump();
                return;
            }
            if (!job.fromDisk) {
                // Its place in work (and its bytes) is given up once written.
                store(job.url, std::move(job.body));
                return;
            }
            // Megabytes made on the HTTP worker's arena, which glibc would keep.
            fnd::Dispatch::releaseToSystemOnGlobal(std::move(job.body));
            givePlace(job);
            pump();
        });
}

void ImageLoader::store(const std::string& url, std::shared_ptr<const std::string> body)
{
    auto generation = m_diskGeneration;
    const uint64_t started = generation->load();
    std::weak_ptr<bool> alive = m_alive;
    // Written and synced on the pool: a sync can take a while on a busy disk. Nothing is kept
    // when the cache was cleared meanwhile. The next picture starts once this one's bytes are
    // let go.
    fnd::Dispatch::globalThenMain(
        [folder = cacheDirectory(), url, body = std::move(body), generation, started]() mutable {
            ImageDiskCache::write(folder, url, *body, [&] { return generation->load() == started; });
            fnd::Dispatch::releaseToSystemOnGlobal(std::move(body));
        },
        [this, alive] {
            if (alive.expired())
                return;
            m_places->give();
            pump();
        });
}

void ImageLoader::givePlace(const Decode& job)
{
    if (job.fromDisk)
        m_places->giveForDisk();
    else
        m_places->give();
}

void ImageLoader::decoded(const Decode& job, const std::shared_ptr<ui::Image>& image, const std::string& reason)
{
    givePlace(job);
    finish(job.url, image, reason, job.fromDisk && image);
    pump();
}

void ImageLoader::cancelDecodes()
{
    m_stop->store(true);
    m_stop = std::make_shared<std::atomic<bool>>(false);
    auto waiting = std::move(m_toDecode);
    m_toDecode.clear();
    for (const auto& job : waiting)
        decoded(job, nullptr, ui::describe(ui::DecodeError::Stopped));
}

void ImageLoader::finish(const std::string& url, const std::shared_ptr<ui::Image>& image, const std::string& reason,
                         bool fromCache)
{
    auto waiting = std::move(m_pending[url].waiters);
    m_pending.erase(url);
    for (auto& waiter : waiting)
        if (waiter.completion)
            waiter.completion(image, reason, fromCache);
}

bool ImageLoader::answerServed(const std::string& url, const std::shared_ptr<ui::Image>& image, bool fromCache)
{
    auto waiting = m_pending.find(url);
    if (waiting == m_pending.end())
        return false;
    std::vector<Waiter> served, left;
    for (auto& waiter : waiting->second.waiters) {
        const auto view = waiter.view.lock();
        // A view gone or moved on to another picture takes nothing; one the decode was sized for
        // is served by it.
        const auto wanted = view ? m_wanted.find(view.get()) : m_wanted.end();
        const bool movedOn = waiter.withView && (wanted == m_wanted.end() || wanted->second != waiter.token);
        const bool isServed = waiter.inDecode || movedOn || PictureNeed::of(view.get(), image->size()).servedBy(*image);
        (isServed ? served : left).push_back(std::move(waiter));
    }
    const bool anyLeft = !left.empty();
    if (anyLeft)
        waiting->second.waiters = std::move(left);
    else
        m_pending.erase(waiting);
    for (auto& waiter : served)
        if (waiter.completion)
            waiter.completion(image, "", fromCache);
    return anyLeft;
}

uint64_t ImageLoader::bind(const ui::View& view)
{
    uint64_t token = m_nextToken++;
    m_wanted[&view] = token;
    return token;
}

bool ImageLoader::release(const ui::View* view, uint64_t token)
{
    auto it = m_wanted.find(view);
    if (it == m_wanted.end() || it->second != token)
        return false;
    m_wanted.erase(it);
    return true;
}

void ImageLoader::cancel(const ui::View& view)
{
    m_wanted.erase(&view);
}

template <typename V>
void ImageLoader::showWhenLoaded(const std::shared_ptr<V>& view, const std::string& url,
                                 std::shared_ptr<ui::Image> placeholder,
                                 std::function<void(V&, std::shared_ptr<ui::Image>)> show, Completion completion)
{
    if (!view)
        return;
    uint64_t token = bind(*view);
    std::weak_ptr<V> weak = view;
    show(*view, std::move(placeholder));
    const ui::View* key = view.get();
    load(url, view, token, [this, key, weak, token, show, completion](std::shared_ptr<ui::Image> image, const std::string& error, bool cached) {
        auto shown = weak.lock();
        if (!release(key, token) || !shown)
            return;
        if (image)
            show(*shown, image);
        if (completion)
            completion(image, error, cached);
    });
}

void ImageLoader::setImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                           std::shared_ptr<ui::Image> placeholder, Completion completion)
{
    showWhenLoaded<ui::ImageView>(view, url, std::move(placeholder),
                                  [](ui::ImageView& shown, std::shared_ptr<ui::Image> image) { shown.setImage(std::move(image)); },
                                  std::move(completion));
}

void ImageLoader::setImage(const std::shared_ptr<ui::Button>& button, const std::string& url, ui::ControlState state,
                           std::shared_ptr<ui::Image> placeholder, Completion completion)
{
    showWhenLoaded<ui::Button>(button, url, std::move(placeholder),
                               [state](ui::Button& shown, std::shared_ptr<ui::Image> image) { shown.setImage(std::move(image), state); },
                               std::move(completion));
}

void ImageLoader::setBackgroundImage(const std::shared_ptr<ui::Button>& button, const std::string& url,
                                     ui::ControlState state, std::shared_ptr<ui::Image> placeholder,
                                     Completion completion)
{
    showWhenLoaded<ui::Button>(button, url, std::move(placeholder),
                               [state](ui::Button& shown, std::shared_ptr<ui::Image> image) { shown.setBackgroundImage(std::move(image), state); },
                               std::move(completion));
}

uint64_t ImageLoader::diskCacheSize() const
{
    return ImageDiskCache::size(cacheDirectory());
}

int ImageLoader::diskCacheCount() const
{
    return ImageDiskCache::count(cacheDirectory());
}

void ImageLoader::clearDisk()
{
    ++*m_diskGeneration;
    ImageDiskCache::clear(cacheDirectory());
}

void ImageLoader::clearMemory()
{
    m_memory.clear();
}

}
