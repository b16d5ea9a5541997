#include "platform/outside/ImageLoader.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/http/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace outside {

namespace {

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

std::vector<uint8_t> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

}

ImageLoader& ImageLoader::shared()
{
    static ImageLoader loader;
    return loader;
}

ImageLoader::ImageLoader() = default;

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
    auto it = m_memory.find(url);
    return it == m_memory.end() ? nullptr : it->second;
}

std::shared_ptr<ui::Image> ImageLoader::imageFromDisk(const std::string& url)
{
    std::string file = fileFor(url);
    auto stored = readFile(file + ".url");
    if (std::string(stored.begin(), stored.end()) != url)
        return nullptr;
    // Checked when it was stored: only the header is read now, the pixels when first drawn.
    auto image = ui::Image::decodedWhenDrawn(readFile(file));
    if (image)
        m_memory[url] = image;
    return image;
}

void ImageLoader::store(const std::string& url, const std::vector<uint8_t>& bytes, const std::shared_ptr<ui::Image>& image)
{
    if (image)
        m_memory[url] = image;
    std::error_code ec;
    fs::create_directories(cacheDirectory(), ec);
    std::string file = fileFor(url);
    // Written aside and renamed, so a crash never leaves half a picture under the name.
    for (auto& [path, data] : { std::pair { file, std::string(bytes.begin(), bytes.end()) }, std::pair { file + ".url", url } }) {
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
    if (auto image = imageFromMemory(url); image || (fetchable(url) && (image = imageFromDisk(url)))) {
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
    waiting.push_back(std::move(completion));
    if (waiting.size() == 1)
        fetch(url);
}

void ImageLoader::fetch(const std::string& url)
{
    ++m_networkLoads;
    std::weak_ptr<bool> alive = m_alive;
    http::HttpClient::shared().getRaw(url, [this, alive, url](int, std::string, std::string body, std::optional<http::Error> error) {
        if (alive.expired())
            return;
        if (error) {
            finish(url, nullptr, error->message);
            return;
        }
        auto bytes = std::make_shared<std::vector<uint8_t>>(body.begin(), body.end());
        body = {};
        // The header says how large the picture is: one past the limit is refused before a pixel
        // is decoded, so a small file declaring gigabytes of pixels costs nothing.
        auto header = ui::Image::readHeader(*bytes);
        if (!header) {
            finish(url, nullptr, "not an image");
            return;
        }
        if (!ui::Image::acceptableSize(header->width, header->height)) {
            finish(url, nullptr, "picture too large (" + std::to_string(header->width) + " × " + std::to_string(header->height) + ")");
            return;
        }
        // Decoding a large picture takes long enough to hold up the screen: it runs on the pool.
        fnd::Dispatch::globalThenMain(
            [bytes] { return ui::Image::fromData(*bytes); },
            [this, alive, url, bytes](std::shared_ptr<ui::Image> image) {
                if (alive.expired())
                    return;
                if (image)
                    store(url, *bytes, image);
                finish(url, image, image ? "" : "not an image");
            });
    });
}

void ImageLoader::finish(const std::string& url, const std::shared_ptr<ui::Image>& image, const std::string& reason)
{
    auto waiting = std::move(m_pending[url]);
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
    loadImage(url, [this, key, weak, token, show, completion](std::shared_ptr<ui::Image> image, const std::string& error, bool cached) {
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
