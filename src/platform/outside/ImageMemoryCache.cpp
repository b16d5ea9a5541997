/*
 * Keeps decoded pictures in a map by URL, beside a list of URLs with the most recently used first.
 * Each entry holds its own place in that list, so take can move it to the front and remove can
 * unlink it without a search. put and setLimit both end in trim, which drops entries from the
 * list's back until the summed cost fits the limit.
 */
#include "platform/outside/ImageMemoryCache.h"

#include "platform/ui/Image.h"

namespace outside {

std::shared_ptr<ui::Image> ImageMemoryCache::take(const std::string& url)
{
    auto found = m_entries.find(url);
    if (found == m_entries.end())
        return nullptr;
    // splice relinks the node without invalidating the iterator stored in the entry.
    m_order.splice(m_order.begin(), m_order, found->second.place);
    return found->second.image;
}

std::shared_ptr<ui::Image> ImageMemoryCache::peek(const std::string& url) const
{
    auto found = m_entries.find(url);
    return found == m_entries.end() ? nullptr : found->second.image;
}

void ImageMemoryCache::put(const std::string& url, const std::shared_ptr<ui::Image>& image)
{
    // Dropping the old entry first keeps its cost from being counted twice; a null image only
    // removes it.
    if (auto found = m_entries.find(url); found != m_entries.end())
        remove(found);
    if (!image)
        return;
    const size_t cost = image->cost();
    if (cost > m_limit)
        return;
    m_order.push_front(url);
    m_entries[url] = Entry { image, cost, m_order.begin() };
    m_cost += cost;
    trim();
}

void ImageMemoryCache::clear()
{
    m_entries.clear();
    m_order.clear();
    m_cost = 0;
}

void ImageMemoryCache::setLimit(size_t bytes)
{
    m_limit = bytes;
    trim();
}

void ImageMemoryCache::remove(std::unordered_map<std::string, Entry>::iterator entry)
{
    m_cost -= entry->second.cost;
    m_order.erase(entry->second.place);
    m_entries.erase(entry);
}

void ImageMemoryCache::trim()
{
    while (m_cost > m_limit && !m_order.empty())
        remove(m_entries.find(m_order.back()));
}

}
