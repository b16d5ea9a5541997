#pragma once

#include "platform/outside/ImageMemoryCache.h"
#include "platform/outside/PicturePlaces.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace fnd {
class Timer;
}

namespace http {
struct Error;
}

namespace ui {
class Button;
class ImageView;
class View;
}

namespace outside {

// Pictures by URL: from memory, else from the disk cache under the data folder, else over HTTP
// (the app's HTTP client), then kept in both caches. Image views and buttons show a placeholder
// until their picture arrives; when a view is asked for another URL in between (a reused cell),
// only the latest picture is set. Only http and https URLs are fetched. No picture is decoded on
// the main thread: one from the disk cache is read and decoded on the pool as one from the
// network is, within bounds of its own, and stops with them. A fetched picture is sized from its
// header first; one past the pixel limit is refused undecoded, one whose decoding would take more
// than the picture budget is refused before that memory is taken, and one that does not decode
// whole is refused and never kept. A cache file is kept only when it was written whole, and one
// that no longer decodes is dropped and the picture fetched again.
//
// A picture is decoded at the size it is drawn at, never larger than it is: the largest that any
// view waiting for it draws it (its bounds in the screen's pixels, each side at most the screen's,
// covered whatever the content mode), and where a view has no size yet (a picture set before
// layout) or none is given, the size that covers the whole screen. A picture kept smaller than a
// later view needs is decoded again from the disk cache. Either way no picture is decoded to more
// pixels than twice the screen has. Where every view waiting for a picture clips it to its bounds
// (an aspect fill of another shape), only the part they show is decoded and kept; a view that
// shows another part later has it decoded again, as one that needs more pixels does, and so does
// one that asks for the picture while its decode runs, from the same bytes.
//
// A host that is slow or never answers holds back no other host's pictures: each host (its address
// and port, however the URL spells them) has at most maxPerHost pictures fetched at once, and a
// request takes one of the places for pictures in work only once its reply's bytes arrive, so
// requests that no host answers take none. A reply whose host stops sending gives its place up
// after a few seconds, and a picture whose request ran out while it waited for a place is asked
// for again while anyone still waits for it. The disk cache's pictures have places of their own
// (see PicturePlaces).
class ImageLoader {
public:
    // image is nullptr on failure (with a reason); fromCache tells a cache hit.
    using Completion = std::function<void(std::shared_ptr<ui::Image> image, const std::string& error, bool fromCache)>;

    static ImageLoader& shared();
    ImageLoader();
    // Stops its decodes: exit does not wait for them.
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // Pictures whose bytes are held at once, by the network: arriving (from their reply's first
    // byte; a request waits there for a place), waiting for their decode, decoded or written; and
    // by the disk cache, read and decoded. The others wait their turn, their bytes not yet read:
    // each holds at most the picture budget, so these bound the memory of all pictures, with what
    // the replies that stopped sending hold (PicturePlaces::mostParked). Requests sent to one host
    // at once, answered or not. Decodes at once, of which one at most holds a buffer of the whole
    // picture.
    static constexpr int maxInWork = PicturePlaces::maxInWork;
    static constexpr int maxPerHost = 2;
    static constexpr int maxDecodes = 2;
    // How often replies are looked at: one that sent nothing since the last look gives its place
    // up, so it holds one at most two of these after its last byte.
    static constexpr double stallSeconds = 2.0;
    // Requests sent for one picture at most, when it waited for a place until it ran out.
    static constexpr int maxAsks = 3;
    static constexpr size_t defaultMemoryLimit = size_t(32) << 20;
    // The most memory one picture may take: its file's bytes, and its decoder's buffers and
    // pixels besides. A picture that would need more is refused before it is taken (a longer
    // file is not read on).
    static constexpr size_t pictureBudget = size_t(32) << 20;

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

    // The disk cache: bytes and files in it, and clearing.
    std::string cacheDirectory() const;
    uint64_t diskCacheSize() const;
    int diskCacheCount() const;
    void clearDisk();
    void clearMemory();
    // The bytes the memory cache may hold (defaultMemoryLimit unless set), and holds.
    void setMemoryLimit(size_t bytes) { m_memory.setLimit(bytes); }
    size_t memoryCost() const { return m_memory.cost(); }

    // Stops every decode, running or waiting, as at exit: those waiting for it hear that it
    // stopped, and nothing is kept.
    void cancelDecodes();

    // Requests sent over the network so far, decodes running now, the network's places taken and
    // the bytes of replies that stopped sending (tests).
    int networkLoads() const { return m_networkLoads; }
    int decodesRunning() const { return m_decoding; }
    int placesTaken() const { return m_places->taken(); }
    size_t parkedBytes() const { return m_places->parkedBytes(); }

private:
    struct Waiter {
        Completion completion;
        // The view that will draw it and the ask it answers; without one, drawn anywhere.
        std::weak_ptr<const ui::View> view;
        bool withView = false;
        uint64_t token = 0;
        // Whether the decode under way was sized for it: one who joined later may need more.
        bool inDecode = false;
    };
    struct Pending {
        std::vector<Waiter> waiters;
        // Whether the disk cache was looked in, and what memory keeps of it at a smaller size (the
        // answer when the disk no longer has it).
        bool lookedOnDisk = false;
        std::shared_ptr<ui::Image> smaller;
        int asks = 0;
    };
    struct Decode {
        std::string url;
        // The reply's body as it arrived, or the cache file's bytes: a picture of megabytes is
        // never copied on its way to the decoder and the disk cache.
        std::shared_ptr<const std::string> body;
        // Read once, when the body arrived.
        ui::Image::Header header;
        bool fromDisk = false;
    };

    void load(const std::string& url, const std::shared_ptr<const ui::View>& view, uint64_t token, Completion completion);
    // Starts what waits, as far as the bounds allow.
    void pump();
    void readDisk(const std::string& url);
    void readFromDisk(const std::string& url, std::shared_ptr<const std::string> bytes);
    void fetch(const std::string& url);
    void fetched(const std::string& url, std::string body, const std::optional<http::Error>& error,
                 const std::shared_ptr<PicturePlaces::Arrival>& arrival);
    // A body whose reply ended while it held a place.
    void arrived(const std::string& url, std::string body);
    // Whether a view still shows the picture of `url`, or a caller without a view waits for it.
    bool stillWanted(const std::string& url) const;
    // Gives up the places of replies that stopped sending, and looks again later while any is out.
    void lookForStalls();
    void watchForStalls();
    // Queues the decode of a body that arrived, or answers at once when its header refuses it.
    void toDecode(Decode job);
    void decode(Decode job);
    void decoded(const Decode& job, const std::shared_ptr<ui::Image>& image, const std::string& reason);
    // Writes a decoded picture's bytes to the disk cache, off the main thread, and then gives up
    // its place in work.
    void store(const std::string& url, std::shared_ptr<const std::string> body);
    // Answers everyone waiting for `url`.
    void finish(const std::string& url, const std::shared_ptr<ui::Image>& image, const std::string& reason,
                bool fromCache = false);
    // Answers those waiting for `url` whom a decoded `image` serves; returns whether any are left
    // (who joined after its decode started and show more of the picture).
    bool answerServed(const std::string& url, const std::shared_ptr<ui::Image>& image, bool fromCache);
    void givePlace(const Decode& job);
    uint64_t bind(const ui::View& view);
    // Whether `view` still waits for the picture of `token`; it stops waiting either way.
    bool release(const ui::View* view, uint64_t token);
    // Shows `placeholder` on `view` now and the picture of `url` once it arrives, unless the view
    // is gone or was asked for another picture in between.
    template <typename V>
    void showWhenLoaded(const std::shared_ptr<V>& view, const std::string& url, std::shared_ptr<ui::Image> placeholder,
                        std::function<void(V&, std::shared_ptr<ui::Image>)> show, Completion completion);

    ImageMemoryCache m_memory { defaultMemoryLimit };
    std::unordered_map<std::string, Pending> m_pending;
    std::deque<std::string> m_toFetch;
    std::deque<Decode> m_toDecode;
    std::shared_ptr<PicturePlaces> m_places = std::make_shared<PicturePlaces>();
    // Replies out, and bodies that ended parked, waiting for a place to be decoded.
    std::unordered_map<std::string, std::shared_ptr<PicturePlaces::Arrival>> m_arriving;
    struct EndedParked {
        std::string url;
        std::string body;
        std::shared_ptr<PicturePlaces::Arrival> arrival;
    };
    std::deque<EndedParked> m_endedParked;
    std::weak_ptr<fnd::Timer> m_stallCheck;
    // Pictures being fetched, by host (see PictureHost).
    std::unordered_map<std::string, int> m_fetchingFrom;
    // Raised by every clearing of the disk cache: a picture written after it started is not kept.
    std::shared_ptr<std::atomic<uint64_t>> m_diskGeneration = std::make_shared<std::atomic<uint64_t>>(0);
    int m_decoding = 0;
    bool m_decodingWhole = false;
    // Raised to stop the decodes running; a fresh flag serves those started after.
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    std::unordered_map<const ui::View*, uint64_t> m_wanted;
    uint64_t m_nextToken = 1;
    int m_networkLoads = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}
