#pragma once

#include "player/danmaku/DanmakuTextMeasurer.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

// Measures with the app's text layout. The same comment text comes back again and again ("666",
// "哈哈哈"), so widths are kept per text and size: a repeated text costs a hash look-up instead
// of a layout. Safe to use from several threads at once: the overlay measures comments on a
// worker before they are due.
class DanmakuTextMetricsMeasurer : public DanmakuTextMeasurer {
public:
    // At most about twice `capacity` widths are kept.
    explicit DanmakuTextMetricsMeasurer(std::size_t capacity = 8192);

    double widthOfText(const std::string& text, double fontSize) const override;
    // A width kept here or one that needs no shaping (see ui::TextMetrics::quickSingleLineWidth).
    std::optional<double> quickWidthOfText(const std::string& text, double fontSize) const override;

    std::size_t layouts() const;
    std::size_t hits() const;

    // One measurer for the whole app, so every overlay shares what was measured.
    static const DanmakuTextMetricsMeasurer& shared();

private:
    struct Key {
        std::string text;
        double size;
    };
    // A text and size looked up without copying the text.
    struct KeyView {
        std::string_view text;
        double size;
    };
    // Keys and views hash and compare alike, so a look-up needs no copy of the text.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& key) const noexcept;
        std::size_t operator()(const Key& key) const noexcept { return (*this)(KeyView { key.text, key.size }); }
    };
    struct KeyEqual {
        using is_transparent = void;
        static KeyView view(const Key& key) { return { key.text, key.size }; }
        static KeyView view(const KeyView& key) { return key; }
        template<typename A, typename B>
        bool operator()(const A& a, const B& b) const noexcept
        {
            return view(a).size == view(b).size && view(a).text == view(b).text;
        }
    };
    using Widths = std::unordered_map<Key, double, KeyHash, KeyEqual>;

    // Called with the mutex held.
    void remember(KeyView key, double width) const;
    std::optional<double> kept(KeyView key) const;
    // The width kept, else measured and kept; with `quickOnly`, measured only where no shaping
    // is needed (nothing otherwise).
    std::optional<double> width(const std::string& text, double fontSize, bool quickOnly) const;

    std::size_t m_capacity;
    mutable std::mutex m_mutex;
    // The widths stored or used lately, and those of the generation before. When the newer is
    // full it becomes the older one, so a width measured ahead is not dropped just before use.
    mutable Widths m_widths;
    mutable Widths m_older;
    mutable std::size_t m_layouts = 0;
    mutable std::size_t m_hits = 0;
};
