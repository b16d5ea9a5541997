#include "platform/outside/ImageLoader.h"

#include "platform/outside/ImageDiskCache.h"
#include "platform/outside/PictureHost.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/http/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string_view>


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

struct Pixels {
    int width = 0;
    int height = 0;
};

bool scalesToBounds(ui::ContentMode mode)
{
    return mode == ui::ContentMode::ScaleToFill || mode == ui::ContentMode::ScaleAspectFit
        || mode == ui::ContentMode::ScaleAspectFill || mode == ui::ContentMode::Redraw;
}

// The pixels a picture of `picture` points needs to be drawn in `view` (nullptr, or a view not
// laid out yet: anywhere on the screen).
Pixels pixelsFor(const ui::View* view, ui::Size picture)
{
    if (picture.width <= 0 || picture.height <= 0)
        return {};
    const auto& screen = ui::Screen::main();
    const double screenWidth = screen.bounds().width() * screen.scale, screenHeight = screen.bounds().height() * screen.scale;
    double boxWidth = screenWidth, boxHeight = screenHeight;
    bool scales = true;
    if (view && view->bounds().width() > 0 && view->bounds().height() > 0) {
        boxWidth = std::min(view->bounds().width() * screen.scale, screenWidth);
        boxHeight = std::min(view->bounds().height() * screen.scale, screenHeight);
        scales = scalesToBounds(view->contentMode());
    }
    // Covering the box serves every mode that scales (an aspect fill needs the most); a mode that
    // does not scale draws the picture as it is.
    double scale = std::min(1.0, scales ? std::max(boxWidth / picture.width, boxHeight / picture.height) : 1.0);
    const double most = 2 * screenWidth * screenHeight;
    if (picture.width * picture.height * scale * scale > most) {
        scale = std::sqrt(most / (picture.width * picture.height));
        return { std::max(1, static_cast<int>(picture.width * scale)), std::max(1, static_cast<int>(picture.height * scale)) };
    }
    return { std::max(1, static_cast<int>(std::ceil(picture.width * scale - 1e-6))),
             std::max(1, static_cast<int>(std::ceil(picture.height * scale - 1e-6))) };
}

// The part of a picture of `picture` points that `view` shows (nullptr: anywhere, all of it).
ui::Rect partFor(const ui::View* view, ui::Size picture)
{
    const auto* imageView = dynamic_cast<const ui::ImageView*>(view);
    return imageView ? imageView->shownPart(picture) : ui::Rect { 0, 0, picture.width, picture.height };
}

ui::Rect unite(const ui::Rect& a, const ui::Rect& b)
{
    if (a.isEmpty())
        return b;
    const double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    return { x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0 };
}

// Whether `image` holds the pixels of `part` of the picture.
bool covers(const ui::Image& image, const ui::Rect& part)
{
    const ui::Rect kept = image.part();
    const double slack = 1e-6;
    return part.minX() >= kept.minX() - slack && part.minY() >= kept.minY() - slack && part.maxX() <= kept.maxX() + slack
        && part.maxY() <= kept.maxY() + slack;
}

bool enoughFor(const ui::Image& image, Pixels needed, const ui::Rect& part)
{
    if (!covers(image, part))
        return false;
    const ui::Rect kept = image.part();
    // The pixels a side of the whole picture at the size it was decoded at.
    const double width = image.pixelWidth() * image.size().width / kept.width();
    const double height = image.pixelHeight() * image.size().height / kept.height();
    const bool whole = width >= image.size().width - 0.5 && height >= image.size().height - 0.5;
    return whole || (width >= needed.width - 0.5 && height >= needed.height - 0.5);
}

}

bool ImageLoader::Places::take()
{
    int now = free.load();
    while (now > 0)
        if (free.compare_exchange_weak(now, now - 1))
            return true;
    return false;
}

void ImageLoader::Places::give()
{
    ++free;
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
    load(url, nullptr, std::move(completion));
}

void ImageLoader::load(const std::string& url, const std::shared_ptr<const ui::View>& view, Completion completion)
{
    // From memory when kept with pixels enough for `view`; a picture kept smaller is decoded
    // again, larger, from the disk cache.
    auto kept = m_memory.take(url);
    if (kept && enoughFor(*kept, pixelsFor(view.get(), kept->size()), partFor(view.get(), kept->size()))) {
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
    waiting.completions.push_back(std::move(completion));
    if (view)
        waiting.views.push_back(view);
    else
        waiting.withoutView = true;
    // A picture kept smaller is an answer when the disk no longer has it; one kept only in part
    // is, only for a view that shows no more than that part.
    if (kept && covers(*kept, partFor(view.get(), kept->size())))
        waiting.smaller = kept;
    if (waiting.completions.size() == 1) {
        m_toFetch.push_back(url);
        pump();
    }
}

void ImageLoader::pump()
{
    // The disk cache first, each read taking a place in work; then the network, a host's pictures
    // waiting while it has its share of requests out, the other hosts' going by them. A request
    // takes its place when its reply's bytes arrive, so one that no host answers holds none; it
    // is sent only while a place is free all the same, so that a reply seldom waits paused at its
    // first byte (a server gives up on a reader that stops for long).
    for (auto it = m_toFetch.begin(); it != m_toFetch.end();) {
        const std::string url = *it;
        const auto waiting = m_pending.find(url);
        const bool onDisk = waiting == m_pending.end() || !waiting->second.lookedOnDisk;
        const bool held = onDisk ? !m_places->take()
                                 : m_places->free.load() <= 0 || m_fetchingFrom[PictureHost::of(url)] >= maxPerHost;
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
    m_places->give();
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
    std::weak_ptr<bool> alive = m_alive;
    auto holdsPlace = std::make_shared<std::atomic<bool>>(false);
    // Asked on the HTTP worker at the reply's first byte; the places outlive this loader there.
    auto admit = [places = m_places, holdsPlace] {
        if (!places->take())
            return false;
        holdsPlace->store(true);
        return true;
    };
    http::HttpClient::shared().getRaw(
        url,
        [this, alive, url, holdsPlace](int, std::string, std::string body, std::optional<http::Error> error) {
            if (alive.expired())
                return;
            fetched(url, std::move(body), error ? std::optional<std::string>(error->message) : std::nullopt, holdsPlace->load());
        },
        pictureBudget, admit);
}

void ImageLoader::fetched(const std::string& url, std::string body, const std::optional<std::string>& error, bool holdsPlace)
{
    if (auto from = m_fetchingFrom.find(PictureHost::of(url)); from != m_fetchingFrom.end() && --from->second <= 0)
        m_fetchingFrom.erase(from);
    if (!holdsPlace) {
        // No byte arrived (a host that closed, refused or timed out), or an empty reply.
        finish(url, nullptr, error ? *error : "not an image");
        pump();
        return;
    }
    if (error) {
        decoded({ url, nullptr, {} }, nullptr, *error);
        return;
    }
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
    // Sized now, not when asked for: the views waiting may have been laid out since.
    // Only the part that the views show is kept, where each clips the picture to its bounds.
    Pixels pixels;
    ui::Rect part;
    if (auto waiting = m_pending.find(job.url); waiting != m_pending.end()) {
        bool anywhere = waiting->second.withoutView;
        for (const auto& weak : waiting->second.views) {
            auto view = weak.lock();
            const Pixels need = pixelsFor(view.get(), picture);
            anywhere = anywhere || !view;
            pixels = { std::max(pixels.width, need.width), std::max(pixels.height, need.height) };
            part = unite(part, partFor(view.get(), picture));
        }
        if (anywhere || pixels.width == 0) {
            const Pixels need = pixelsFor(nullptr, picture);
            pixels = { std::max(pixels.width, need.width), std::max(pixels.height, need.height) };
            part = {};
        }
    }
    ++m_decoding;
    m_decodingWhole = m_decodingWhole || job.header.wholeBuffer;
    std::weak_ptr<bool> alive = m_alive;
    auto stop = m_stop;
    auto body = job.body;
    // The decoder has what the picture's bytes leave of its budget.
    const size_t memoryLimit = pictureBudget - body->size();
    // Decoding a large picture takes long enough to hold up the screen: it runs on the pool.
    fnd::Dispatch::globalThenMain(
        [body, pixels, part, stop, memoryLimit]() mutable {
            auto result = ui::Image::decode(bytesOf(*body),
                                            { pixels.width, pixels.height, [stop] { return stop->load(); }, memoryLimit, part });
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
                m_places->give();
                if (m_pending.count(job.url))
                    m_toFetch.push_front(job.url);
                pump();
                return;
            }
            if (result.image && !job.fromDisk) {
                // The picture is answered now; its place in work (and its bytes) is given up once
                // written.
                m_memory.put(job.url, result.image);
                store(job.url, std::move(job.body));
                finish(job.url, result.image, "");
                return;
            }
            if (result.image)
                m_memory.put(job.url, result.image);
            // Megabytes made on the HTTP worker's arena, which glibc would keep.
            fnd::Dispatch::releaseToSystemOnGlobal(std::move(job.body));
            decoded(job, result.image, ui::describe(result.error));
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

void ImageLoader::decoded(const Decode& job, const std::shared_ptr<ui::Image>& image, const std::string& reason)
{
    m_places->give();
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
    auto waiting = std::move(m_pending[url].completions);
    m_pending.erase(url);
    for (auto& completion : waiting)
        if (completion)
            completion(image, reason, fromCache);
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
    load(url, view, [this, key, weak, token, show, completion](std::shared_ptr<ui::Image> image, const std::string& error, bool cached) {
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
