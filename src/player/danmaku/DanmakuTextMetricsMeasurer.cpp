#include "player/danmaku/DanmakuTextMetricsMeasurer.h"

#include "platform/ui/TextMetrics.h"

#include <functional>

DanmakuTextMetricsMeasurer::DanmakuTextMetricsMeasurer(std::size_t capacity)
    : m_capacity(capacity)
{
    // Room for a full generation, so that storing a width never has to grow the table.
    m_widths.reserve(m_capacity);
}

std::size_t DanmakuTextMetricsMeasurer::KeyHash::operator()(const KeyView& key) const noexcept
{
    return std::hash<std::string_view>()(key.text) ^ (std::hash<double>()(key.size) * 31);
}

std::optional<double> DanmakuTextMetricsMeasurer::kept(KeyView key) const
{
    if (auto found = m_widths.find(key); found != m_widths.end()) {
        ++m_hits;
        return found->second;
    }
    if (auto found = m_older.find(key); found != m_older.end()) {
        ++m_hits;
        double width = found->second;
        remember(key, width);
        return width;
    }
    return std::nullopt;
}

std::optional<double> DanmakuTextMetricsMeasurer::width(const std::string& text, double fontSize, bool quickOnly) const
{
    const KeyView key { text, fontSize };
    {
        std::lock_guard lock(m_mutex);
        if (auto width = kept(key))
            return width;
    }
    const ui::Font font = ui::Font::system(fontSize);
    const std::optional<double> width = quickOnly ? ui::TextMetrics::quickSingleLineWidth(text, font)
                                                  : ui::TextMetrics::singleLineWidth(text, font);
    if (!width)
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    ++m_layouts;
    remember(key, *width);
    return width;
}

double DanmakuTextMetricsMeasurer::widthOfText(const std::string& text, double fontSize) const
{
    return *width(text, fontSize, false);
}

std::optional<double> DanmakuTextMetricsMeasurer::quickWidthOfText(const std::string& text, double fontSize) const
{
    return width(text, fontSize, true);
}

void DanmakuTextMetricsMeasurer::remember(KeyView key, double width) const
{
    if (m_widths.size() >= m_capacity) {
        m_older = std::move(m_widths);
        m_widths = {};
        m_widths.reserve(m_capacity);
    }
    m_widths.emplace(Key { std::string(key.text), key.size }, width);
}

std::size_t DanmakuTextMetricsMeasurer::layouts() const
{
    std::lock_guard lock(m_mutex);
    return m_layouts;
}

std::size_t DanmakuTextMetricsMeasurer::hits() const
{
    std::lock_guard lock(m_mutex);
    return m_hits;
}

const DanmakuTextMetricsMeasurer& DanmakuTextMetricsMeasurer::shared()
{
    static const DanmakuTextMetricsMeasurer measurer;
    return measurer;
}
