#pragma once

#include "player/danmaku/DanmakuTextMeasurer.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

// Measures with the app's text layout. The same comment text comes back again and again ("666",
// "哈哈哈"), so widths are kept per text and size: a repeated text costs a hash look-up instead
// of a layout.
class DanmakuTextMetricsMeasurer : public DanmakuTextMeasurer {
public:
    explicit DanmakuTextMetricsMeasurer(std::size_t capacity = 8192)
        : m_capacity(capacity)
    {
    }

    double widthOfText(const std::string& text, double fontSize) const override;

    std::size_t layouts() const;
    std::size_t hits() const;

    // One measurer for the whole app, so every overlay shares what was measured.
    static const DanmakuTextMetricsMeasurer& shared();

private:
    struct Key {
        std::string text;
        double size;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };

    std::size_t m_capacity;
    mutable std::mutex m_mutex;
    mutable std::unordered_map<Key, double, KeyHash> m_widths;
    mutable std::size_t m_layouts = 0;
    mutable std::size_t m_hits = 0;
};
