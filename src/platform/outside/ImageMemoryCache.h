#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace ui {
class Image;
}

namespace outside {

// Decoded pictures by URL, bounded by the bytes they hold: past the limit, the least recently
// used go first. A picture larger than the whole limit is not kept.
class ImageMemoryCache {
public:
    explicit ImageMemoryCache(size_t limit) : m_limit(limit) { }

    // The picture, now counted as the most recently used; nullptr when not kept.
    std::shared_ptr<ui::Image> take(const std::string& url);
    // The picture without touching its place in the order.
    std::shared_ptr<ui::Image> peek(const std::string& url) const;
    void put(const std::string& url, const std::shared_ptr<ui::Image>& image);
    void clear();

    size_t cost() const { return m_cost; }
    size_t limit() const { return m_limit; }
    void setLimit(size_t bytes);

private:
    struct Entry {
        std::shared_ptr<ui::Image> image;
        size_t cost = 0;
        std::list<std::string>::iterator place;
    };
    void remove(std::unordered_map<std::string, Entry>::iterator entry);
    void trim();

    std::unordered_map<std::string, Entry> m_entries;
    // Most recently used first.
    std::list<std::string> m_order;
    size_t m_cost = 0;
    size_t m_limit;
};

}
