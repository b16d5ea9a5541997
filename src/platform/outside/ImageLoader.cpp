#include "platform/outside/ImageLoader.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/http/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace fs = std::filesystem;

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

// FNV-1a; the file also keeps its URL, so a clash of names is a miss, never a wrong picture.
std::string hashName(const std::string& url)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : url) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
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

bool enoughFor(const ui::Image& image, Pixels needed)
{
    const bool whole = image.pixelWidth() >= image.size().width && image.pixelHeight() >= image.size().height;
    return whole || (image.pixelWidth() >= needed.width && image.pixelHeight() >= needed.height);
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
    std::string base = fnd::Settings::shared().data_dir;
    if (base.empty()) {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/.vardly";
    }
    return (fs::path(base) / "Caches" / "ImageCache").string();
}

std::string ImageLoader::fileFor(const std::string& url) const
{
    return (fs::path(cacheDirectory()) / hashName(url)).string();
}

std::shared_ptr<ui::Image> ImageLoader::imageFromMemory(const std::string& url) const
{
    return m_memory.peek(url);
}

std::shared_ptr<ui::Image> ImageLoader::imageFromDisk(const std::string& url)
{
    return fromDisk(url, nullptr);
}

std::shared_ptr<ui::Image> ImageLoader::fromDisk(const std::string& url, const ui::View* view)
{
    std::string file = fileFor(url);
    auto stored = ui::Image::fileBytes(file + ".url");
    if (std::string(stored.begin(), stored.end()) != url)
        return nullptr;
    auto bytes = ui::Image::fileBytes(file);
    auto header = ui::Image::readHeader(bytes);
    if (!header)
        return nullptr;
    // Checked when it was stored: only the header is read now, the pixels when first drawn.
    const Pixels pixels = pixelsFor(view, { static_cast<double>(header->width), static_cast<double>(header->height) });
    auto image = ui::Image::decodedWhenDrawn(std::move(bytes), pixels.width, pixels.height);
    if (image)
        m_memory.put(url, image);
    return image;
}

std::shared_ptr<ui::Image> ImageLoader::cached(const std::string& url, const ui::View* view)
{
    auto kept = m_memory.take(url);
    if (kept && enoughFor(*kept, pixelsFor(view, kept->size())))
        return kept;
    // Kept smaller than this view draws it: decoded again, larger, from the disk.
    if (!fetchable(url))
        return nullptr;
    auto larger = fromDisk(url, view);
    return larger ? larger : kept;
}

void ImageLoader::store(const std::string& url, std::span<const uint8_t> bytes, const std::shared_ptr<ui::Image>& image)
{
    if (image)
        m_memory.put(url, image);
    std::error_code ec;
    fs::create_directories(cacheDirectory(), ec);
    std::string file = fileFor(url);
    // Written aside and renamed, so a crash never leaves half a picture under the name. The
    // bytes are written from where they are: a copy of a large picture would cost its size again.
    const std::pair<std::string, std::string_view> files[] = {
        { file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()) },
        { file + ".url", url },
    };
    for (const auto& [path, data] : files) {
        std::string temp = path + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            if (!out)
                return;
            out.write(data.data(), static_cast<std::streamsize>(data.size()));
        }
        fs::rename(temp, path, ec);
    }
}

void ImageLoader::loadImage(const std::string& url, Completion completion)
{
    load(url, nullptr, std::move(completion));
}

void ImageLoader::load(const std::string& url, const std::shared_ptr<const ui::View>& view, Completion completion)
{
    if (auto image = cached(url, view.get())) {
        if (completion)
            completion(image, "", true);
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
    if (waiting.completions.size() == 1) {
        m_toFetch.push_back(url);
        pump();
    }
}

void ImageLoader::pump()
{
    while (m_inWork < maxInWork && !m_toFetch.empty()) {
        std::string url = std::move(m_toFetch.front());
        m_toFetch.pop_front();
        ++m_inWork;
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

void ImageLoader::fetch(const std::string& url)
{
    ++m_networkLoads;
    std::weak_ptr<bool> alive = m_alive;
    http::HttpClient::shared().getRaw(url, [this, alive, url](int, std::string, std::string body, std::optional<http::Error> error) {
        if (alive.expired())
            return;
        fetched(url, std::move(body), error ? std::optional<std::string>(error->message) : std::nullopt);
    });
}

void ImageLoader::fetched(const std::string& url, std::string body, const std::optional<std::string>& error)
{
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
    if (!ui::Image::acceptableSize(header->width, header->height)) {
        decoded({ url, nullptr, *header }, nullptr,
                "picture too large (" + std::to_string(header->width) + " × " + std::to_string(header->height) + ")");
        return;
    }
    m_toDecode.push_back({ url, std::move(kept), *header });
    pump();
}

void ImageLoader::decode(Decode job)
{
    const ui::Size picture { static_cast<double>(job.header.width), static_cast<double>(job.header.height) };
    // Sized now, not when asked for: the views waiting may have been laid out since.
    Pixels pixels;
    if (auto waiting = m_pending.find(job.url); waiting != m_pending.end()) {
        bool anywhere = waiting->second.withoutView;
        for (const auto& weak : waiting->second.views) {
            auto view = weak.lock();
            const Pixels need = pixelsFor(view.get(), picture);
            anywhere = anywhere || !view;
            pixels = { std::max(pixels.width, need.width), std::max(pixels.height, need.height) };
        }
        if (anywhere || pixels.width == 0) {
            const Pixels need = pixelsFor(nullptr, picture);
            pixels = { std::max(pixels.width, need.width), std::max(pixels.height, need.height) };
        }
    }
    ++m_decoding;
    m_decodingWhole = m_decodingWhole || job.header.wholeBuffer;
    std::weak_ptr<bool> alive = m_alive;
    auto stop = m_stop;
    auto body = job.body;
    // Decoding a large picture takes long enough to hold up the screen: it runs on the pool.
    fnd::Dispatch::globalThenMain(
        [body, pixels, stop]() mutable {
            auto result = ui::Image::decode(bytesOf(*body), { pixels.width, pixels.height, [stop] { return stop->load(); } });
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
            if (result.image)
                store(job.url, bytesOf(*job.body), result.image);
            // Megabytes made on the HTTP worker's arena, which glibc would keep.
            fnd::Dispatch::releaseToSystemOnGlobal(std::move(job.body));
            decoded(job, result.image, ui::describe(result.error));
        });
}

void ImageLoader::decoded(const Decode& job, const std::shared_ptr<ui::Image>& image, const std::string& reason)
{
    --m_inWork;
    finish(job.url, image, reason);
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

void ImageLoader::finish(const std::string& url, const std::shared_ptr<ui::Image>& image, const std::string& reason)
{
    auto waiting = std::move(m_pending[url].completions);
    m_pending.erase(url);
    for (auto& completion : waiting)
        if (completion)
            completion(image, reason, false);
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
    uint64_t total = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(cacheDirectory(), ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension().empty())
            total += it->file_size(ec);
    return total;
}

int ImageLoader::diskCacheCount() const
{
    int count = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(cacheDirectory(), ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension().empty())
            ++count;
    return count;
}

void ImageLoader::clearDisk()
{
    std::error_code ec;
    fs::remove_all(cacheDirectory(), ec);
}

void ImageLoader::clearMemory()
{
    m_memory.clear();
}

}
