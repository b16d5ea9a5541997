#pragma once

#include "platform/ui/Control.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ui {
class Button;
class Image;
class ImageView;
class View;
}

namespace outside {

// Pictures by URL: from memory, else from the disk cache under the data folder, else over HTTP
// (the app's HTTP client), then kept in both caches. Image views and buttons show a placeholder
// until their picture arrives; when a view is asked for another URL in between (a reused cell),
// only the latest picture is set. Only http and https URLs are fetched. A fetched picture is
// sized from its header first and decoded off the main thread; one past the pixel limit is
// refused undecoded.
class ImageLoader {
public:
    // image is nullptr on failure (with a reason); fromCache tells a cache hit.
    using Completion = std::function<void(std::shared_ptr<ui::Image> image, const std::string& error, bool fromCache)>;

    static ImageLoader& shared();
    ImageLoader();

    // The completion runs at once for a cache hit, else on a later turn of the main loop.
    void loadImage(const std::string& url, Completion completion);

    void setImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                  std::shared_ptr<ui::Image> placeholder = nullptr, Completion completion = {});
    void setImage(const std::shared_ptr<ui::Button>& button, const std::string& url, ui::ControlState state,
                  std::shared_ptr<ui::Image> placeholder = nullptr, Completion completion = {});
    void setBackgroundImage(const std::shared_ptr<ui::Button>& button, const std::string& url, ui::ControlState state,
                            std::shared_ptr<ui::Image> placeholder = nullptr, Completion completion = {});
    // Forgets what `view` was waiting for (its picture will not be set).
    void cancel(const ui::View& view);

    std::shared_ptr<ui::Image> imageFromMemory(const std::string& url) const;
    std::shared_ptr<ui::Image> imageFromDisk(const std::string& url);
    void store(const std::string& url, const std::vector<uint8_t>& bytes, const std::shared_ptr<ui::Image>& image);

    // The disk cache: bytes and files in it, and clearing.
    std::string cacheDirectory() const;
    uint64_t diskCacheSize() const;
    int diskCacheCount() const;
    void clearDisk();
    void clearMemory();

    // Requests sent over the network so far (tests).
    int networkLoads() const { return m_networkLoads; }

private:
    void fetch(const std::string& url);
    // Answers everyone waiting for `url`.
    void finish(const std::string& url, const std::shared_ptr<ui::Image>& image, const std::string& reason);
    std::string fileFor(const std::string& url) const;
    uint64_t bind(const ui::View& view);
    // Whether `view` still waits for the picture of `token`; it stops waiting either way.
    bool release(const ui::View* view, uint64_t token);
    // Shows `placeholder` on `view` now and the picture of `url` once it arrives, unless the view
    // is gone or was asked for another picture in between.
    template <typename V>
    void showWhenLoaded(const std::shared_ptr<V>& view, const std::string& url, std::shared_ptr<ui::Image> placeholder,
                        std::function<void(V&, std::shared_ptr<ui::Image>)> show, Completion completion);

    std::unordered_map<std::string, std::shared_ptr<ui::Image>> m_memory;
    std::unordered_map<std::string, std::vector<Completion>> m_pending;
    std::unordered_map<const ui::View*, uint64_t> m_wanted;
    uint64_t m_nextToken = 1;
    int m_networkLoads = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}
