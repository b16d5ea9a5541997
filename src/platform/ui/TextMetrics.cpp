#include "platform/ui/TextMetrics.h"

#include "platform/ui/PlainTextWidths.h"

#include <pango/pangocairo.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <atomic>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <list>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

namespace ui {

namespace {

// Bumped to make every thread's measurer forget its measured sizes.
std::atomic<std::uint64_t> g_forgetGeneration { 0 };

// A font map, context, layout and cache of measured sizes for each thread that measures: Pango
// objects are not safe to share between threads, and with one set per thread a worker measuring
// ahead never waits for the main thread, nor the main thread for it.
class Measurer {
public:
    static Measurer& forThisThread()
    {
        thread_local std::unique_ptr<Measurer> measurer;
        if (!measurer)
            measurer.reset(new Measurer);
        return *measurer;
    }

    ~Measurer()
    {
        m_plainWidths.clear();
        for (auto& entry : m_descriptions)
            pango_font_description_free(entry.second);
        g_object_unref(m_layout);
        g_object_unref(m_context);
        g_object_unref(m_fontMap);
    }
    Measurer(const Measurer&) = delete;
    Measurer& operator=(const Measurer&) = delete;

    PangoLayout* layout(const Font& font)
    {
        pango_layout_set_font_description(m_layout, description(font));
        return m_layout;
    }

    // The widths of plain texts in this font, made on first use. The rule is used only after it
    // has given the layout's own width for a few texts.
    PlainTextWidths& plainWidths(const Font& font);

    struct Key {
        std::string text;
        double size;
        bool bold;
        double width;
        double height;
        int mode;
        int maxLines;
        bool operator==(const Key&) const = default;

        // The key of the size of `shown` (a text as bounded for the box) laid out so.
        static Key of(std::string_view shown, const Font& font, Size maxSize, LineBreakMode mode, int maxLines)
        {
            return { std::string(shown), font.size, font.bold, maxSize.width, maxSize.height, static_cast<int>(mode), maxLines };
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            size_t h = std::hash<std::string>()(k.text);
            auto mix = [&](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
            mix(std::hash<double>()(k.size));
            mix(k.bold);
            mix(std::hash<double>()(k.width));
            mix(std::hash<double>()(k.height));
            mix(static_cast<size_t>(k.mode));
            mix(static_cast<size_t>(k.maxLines));
            return h;
        }
    };

    // A small LRU of measured sizes: lists and bullet comments measure the same texts often.
    std::optional<Size> cached(const Key& key)
    {
        forgetIfAsked();
        auto it = m_index.find(key);
        if (it == m_index.end())
            return std::nullopt;
        m_lru.splice(m_lru.begin(), m_lru, it->second);
        return it->second->second;
    }
    void store(const Key& key, Size size)
    {
        if (m_index.count(key))
            return;
        m_lru.emplace_front(key, size);
        m_index[key] = m_lru.begin();
        if (m_lru.size() > capacity) {
            m_index.erase(m_lru.back().first);
            m_lru.pop_back();
        }
    }

private:
    static constexpr size_t capacity = 4096;

    void forgetIfAsked()
    {
        if (auto generation = g_forgetGeneration.load(std::memory_order_relaxed); generation != m_generation) {
            m_generation = generation;
            m_index.clear();
            m_lru.clear();
            for (auto& entry : m_plainWidths)
                entry.second->forget();
        }
    }

    Measurer()
    {
        m_fontMap = pango_cairo_font_map_new();
        m_context = pango_font_map_create_context(m_fontMap);
        // One Pango unit per point: sizes come out in points, as the screens lay out.
        pango_cairo_context_set_resolution(m_context, 72);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(m_context, options);
        cairo_font_options_destroy(options);
        m_layout = pango_layout_new(m_context);
    }

    PangoFontDescription* description(const Font& font)
    {
        auto key = std::make_pair(font.size, font.bold);
        auto it = m_descriptions.find(key);
        if (it != m_descriptions.end())
            return it->second;
        PangoFontDescription* d = pango_font_description_new();
        pango_font_description_set_family(d, TextMetrics::family);
        pango_font_description_set_weight(d, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_absolute_size(d, font.size * PANGO_SCALE);
        m_descriptions[key] = d;
        return d;
    }

    PangoFontMap* m_fontMap = nullptr;
    PangoContext* m_context = nullptr;
    PangoLayout* m_layout = nullptr;
    std::map<std::pair<double, bool>, PangoFontDescription*> m_descriptions;
    std::map<std::pair<double, bool>, std::unique_ptr<PlainTextWidths>> m_plainWidths;
    std::uint64_t m_generation = g_forgetGeneration.load();
    std::list<std::pair<Key, Size>> m_lru;
    std::unordered_map<Key, std::list<std::pair<Key, Size>>::iterator, KeyHash> m_index;
};

bool unlimited(double v)
{
    return v <= 0 || !std::isfinite(v) || v >= 1e7;
}

bool truncating(LineBreakMode mode)
{
    return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateMiddle
        || mode == LineBreakMode::TruncateTail || mode == LineBreakMode::Clip;
}

// A box with no limit in one direction is taken as this many points: no screen shows more of a
// text than that, and Cairo draws no surface larger.
constexpr double largestBox = 10000;
// No glyph of the font advances less than this share of an em (thin spaces come closest), and
// no line is shorter than an em.
constexpr double narrowestGlyph = 0.1;

// Pango shapes a paragraph on one line before it breaks it into lines, adding up the advances in
// 1/1024 points in an int: a paragraph of more than 2^21 points of glyphs overflows and comes out
// as one empty line. No glyph advances more than `widestGlyph` ems, so a text cut to
// `longestShapedLine` / (widestGlyph × em) characters is always laid out.
constexpr double longestShapedLine = 2'000'000;
constexpr double widestGlyph = 8;

// How many characters a box can ever show of a text: lines × (what the widest line holds, its
// break and one more for a mark that ends it), and never more than Pango can lay out.
size_t visibleCharacterBound(const Font& font, Size maxSize, int maxLines)
{
    const double em = std::max(font.size, 1.0);
    const double width = unlimited(maxSize.width) ? largestBox : std::min(maxSize.width, largestBox);
    double lines = (unlimited(maxSize.height) ? largestBox : std::min(maxSize.height, largestBox)) / em + 1;
    if (maxLines > 0)
        lines = std::min(lines, double(maxLines));
    const double shown = std::ceil(lines) * (std::ceil(width / (em * narrowestGlyph)) + 2);
    return static_cast<size_t>(std::min(shown, std::floor(longestShapedLine / (widestGlyph * em))));
}

// The byte offset of the grapheme cluster boundary nearest `at` (at or before it, or at or after
// it when `forward`): a base with its marks, a flag's pair or a joined emoji is never broken.
// Only the text around `at` is read.
size_t clusterBoundary(const std::string& text, size_t at, bool forward)
{
    const size_t from = at > 256 ? at - 256 : 0;
    const size_t to = std::min(text.size(), at + 256);
    size_t result = at;
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data() + from, static_cast<int64_t>(to - from), &status);
    UBreakIterator* breaks = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    if (U_SUCCESS(status))
        ubrk_setUText(breaks, utext, &status);
    const auto local = static_cast<int32_t>(at - from);
    if (U_SUCCESS(status) && !ubrk_isBoundary(breaks, local)) {
        int32_t found = forward ? ubrk_following(breaks, local) : ubrk_preceding(breaks, local);
        if (found != UBRK_DONE)
            result = from + static_cast<size_t>(found);
    }
    ubrk_close(breaks);
    utext_close(utext);
    return result;
}

// The byte where the code point `index` starts (the size when the text has fewer); continuation
// bytes are not counted.
size_t codePointOffset(const std::string& text, size_t index)
{
    size_t at = 0;
    for (size_t counted = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && counted++ == index)
            break;
    }
    return at;
}

// What a box can show of `text`: a text of a million characters then costs no more to lay out
// than the box can hold. Cut where a user-perceived character ends. A mode that shows the end of
// a text on its one line (head and middle truncation) keeps the end as well, joined to the start
// where the ellipsis will stand. `storage` holds the cut text when there is one.
std::string_view bounded(const std::string& text, const Font& font, Size maxSize, int maxLines, LineBreakMode mode,
                         std::string& storage)
{
    const size_t limit = visibleCharacterBound(font, maxSize, maxLines);
    if (text.size() <= limit)
        return text;
    const size_t headEnd = codePointOffset(text, limit);
    if (headEnd >= text.size())
        return text;
    const size_t cut = clusterBoundary(text, headEnd, false);
    if (mode != LineBreakMode::TruncateHead && mode != LineBreakMode::TruncateMiddle)
        return std::string_view(text).substr(0, cut);
    // The last `limit` code points, counted back from the end.
    size_t tailStart = text.size();
    for (size_t counted = 0; tailStart > cut && counted < limit;) {
        --tailStart;
        if ((static_cast<unsigned char>(text[tailStart]) & 0xC0) != 0x80)
            ++counted;
    }
    tailStart = std::max(cut, clusterBoundary(text, tailStart, true));
    storage.reserve(cut + text.size() - tailStart);
    storage.assign(text, 0, cut);
    storage.append(text, tailStart, std::string::npos);
    return storage;
}

// Whether `text` has a stretch with no line break opportunity longer than `limit` bytes.
bool hasUnbreakableStretch(std::string_view text, size_t limit)
{
    if (text.size() <= limit)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    UBreakIterator* breaks = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
    if (U_SUCCESS(status))
        ubrk_setUText(breaks, utext, &status);
    bool found = false;
    if (U_SUCCESS(status)) {
        int32_t previous = ubrk_first(breaks);
        for (int32_t next = ubrk_next(breaks); next != UBRK_DONE && !found; next = ubrk_next(breaks)) {
            found = static_cast<size_t>(next - previous) > limit;
            previous = next;
        }
    }
    ubrk_close(breaks);
    utext_close(utext);
    return found;
}

// Lays `text` out on the shared layout; returns how many lines are visible.
int prepare(PangoLayout* layout, std::string_view text, Size maxSize, LineBreakMode mode, int maxLines, const Font& font)
{
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_height(layout, -1);
    if (unlimited(maxSize.width)) {
        pango_layout_set_width(layout, -1);
    } else {
        pango_layout_set_width(layout, static_cast<int>(maxSize.width * PANGO_SCALE));
        // Pango breaks a word longer than its line anew for every line, which grows with the
        // square of the word: a text holding a "word" of many lines (no prose has one) is
        // wrapped at characters throughout, as that word would be anyway.
        const size_t longestWord = 4 * static_cast<size_t>(std::ceil(maxSize.width / (std::max(font.size, 1.0) * narrowestGlyph)));
        const bool charWrap = mode == LineBreakMode::CharWrap || hasUnbreakableStretch(text, longestWord);
        pango_layout_set_wrap(layout, charWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    }
    int total = pango_layout_get_line_count(layout);
    int visible = total;
    if (maxLines > 0)
        visible = std::min(visible, maxLines);
    if (!unlimited(maxSize.height)) {
        // Whole lines that fit the height, at least one.
        int fit = 0;
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            if ((logical.y + logical.height) / double(PANGO_SCALE) > maxSize.height + 0.01)
                break;
            ++fit;
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        visible = std::min(visible, std::max(1, fit));
    }
    if (visible < total && !unlimited(maxSize.width) && truncating(mode) && mode != LineBreakMode::Clip) {
        // Shorten the last visible line the way the mode asks.
        PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_END;
        if (mode == LineBreakMode::TruncateHead && visible == 1)
            ellipsize = PANGO_ELLIPSIZE_START;
        else if (mode == LineBreakMode::TruncateMiddle && visible == 1)
            ellipsize = PANGO_ELLIPSIZE_MIDDLE;
        pango_layout_set_ellipsize(layout, ellipsize);
        pango_layout_set_height(layout, -visible);
    }
    return visible;
}

Size extents(PangoLayout* layout, int visible)
{
    double width = 0, height = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int index = 0;
    do {
        if (index >= visible)
            break;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        width = std::max(width, logical.width / double(PANGO_SCALE));
        height = (logical.y + logical.height) / double(PANGO_SCALE);
        ++index;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return { width, height };
}

PlainTextWidths& Measurer::plainWidths(const Font& font)
{
    forgetIfAsked();
    auto key = std::make_pair(font.size, font.bold);
    auto it = m_plainWidths.find(key);
    if (it != m_plainWidths.end())
        return *it->second;
    auto widths = std::make_unique<PlainTextWidths>(m_context, description(font));
    static const char* const probes[] = { "\u4e2d\u6587", "\u3042\u30a2", "0123456789", "\u3002\uff01" };
    for (const char* probe : probes) {
        auto width = widths->width(probe);
        if (!width)
            continue;
        PangoLayout* layout = this->layout(font);
        prepare(layout, probe, { 0, 0 }, LineBreakMode::Clip, 1, font);
        if (*width != extents(layout, 1).width)
            widths->disable();
    }
    return *m_plainWidths.emplace(key, std::move(widths)).first->second;
}

// The longest cut of `text` that fits `width` with "…" where the mode cuts (end, start or
// middle). `cutAnyway`: the text goes on after this line, so it is shortened at the end even if
// it fits.
std::string fitWithEllipsis(PangoLayout* layout, const std::string& text, double width, LineBreakMode mode, bool cutAnyway)
{
    auto measureOne = [&](const std::string& s) {
        pango_layout_set_width(layout, -1);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
        pango_layout_set_height(layout, -1);
        pango_layout_set_text(layout, s.c_str(), static_cast<int>(s.size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return logical.width / double(PANGO_SCALE);
    };
    if (!cutAnyway && measureOne(text) <= width)
        return text;
    std::vector<size_t> starts;   // byte offsets of code points
    for (size_t i = 0; i < text.size();) {
        starts.push_back(i);
        unsigned char c = static_cast<unsigned char>(text[i]);
        i += c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    }
    starts.push_back(text.size());
    size_t n = starts.size() - 1;
    const std::string ellipsis = "\u2026";
    auto build = [&](size_t keep) {
        if (mode == LineBreakMode::TruncateHead)
            return ellipsis + text.substr(starts[n - keep]);
        if (mode == LineBreakMode::TruncateMiddle) {
            size_t front = (keep + 1) / 2, back = keep / 2;
            return text.substr(0, starts[front]) + ellipsis + text.substr(starts[n - back]);
        }
        return text.substr(0, starts[keep]) + ellipsis;
    };
    size_t lo = 0, hi = cutAnyway ? n : n - 1;
    while (lo < hi) {
        size_t mid = (lo + hi + 1) / 2;
        if (measureOne(build(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return build(lo);
}

}

namespace {

// The size of `shown`, a text already bounded for the box: kept, else laid out and kept.
Size measureShown(std::string_view shown, const Font& font, Size maxSize, LineBreakMode mode, int maxLines)
{
    if (shown.empty())
        return { 0, 0 };
    auto& m = Measurer::forThisThread();
    const Measurer::Key key = Measurer::Key::of(shown, font, maxSize, mode, maxLines);
    if (auto hit = m.cached(key))
        return *hit;
    PangoLayout* layout = m.layout(font);
    int visible = prepare(layout, shown, maxSize, mode, maxLines, font);
    Size size = extents(layout, visible);
    if (!unlimited(maxSize.width))
        size.width = std::min(size.width, maxSize.width);
    m.store(key, size);
    return size;
}

}

Size TextMetrics::measure(const std::string& text, const Font& font, Size maxSize, LineBreakMode mode, int maxLines)
{
    if (text.empty())
        return { 0, 0 };
    std::string storage;
    return measureShown(bounded(text, font, maxSize, maxLines, mode, storage), font, maxSize, mode, maxLines);
}

double TextMetrics::singleLineWidth(const std::string& text, const Font& font)
{
    // Most short texts need no layout: the advances of their glyphs add up to the width.
    std::string storage;
    const std::string_view shown = bounded(text, font, { 0, 0 }, 1, LineBreakMode::Clip, storage);
    if (auto width = Measurer::forThisThread().plainWidths(font).width(shown))
        return *width;
    return measureShown(shown, font, { 0, 0 }, LineBreakMode::Clip, 1).width;
}

std::optional<double> TextMetrics::quickSingleLineWidth(const std::string& text, const Font& font)
{
    if (text.empty())
        return 0.0;
    std::string storage;
    const std::string_view shown = bounded(text, font, { 0, 0 }, 1, LineBreakMode::Clip, storage);
    auto& m = Measurer::forThisThread();
    if (auto width = m.plainWidths(font).width(shown, false))
        return width;
    // A width singleLineWidth() laid out before.
    if (auto hit = m.cached(Measurer::Key::of(shown, font, { 0, 0 }, LineBreakMode::Clip, 1)))
        return hit->width;
    return std::nullopt;
}

double TextMetrics::lineHeight(const Font& font)
{
    auto& m = Measurer::forThisThread();
    PangoLayout* layout = m.layout(font);
    prepare(layout, "Xg", { 0, 0 }, LineBreakMode::Clip, 1, font);
    return extents(layout, 1).height;
}

std::vector<std::string> TextMetrics::lines(const std::string& text, const Font& font, Size maxSize,
                                            LineBreakMode mode, int maxLines)
{
    std::vector<std::string> result;
    if (text.empty())
        return result;
    std::string storage;
    const std::string_view shown = bounded(text, font, maxSize, maxLines, mode, storage);
    auto& m = Measurer::forThisThread();
    PangoLayout* layout = m.layout(font);
    int visible = prepare(layout, shown, maxSize, mode, maxLines, font);
    bool ellipsized = pango_layout_is_ellipsized(layout);
    std::string copy = pango_layout_get_text(layout);
    int count = std::min(pango_layout_get_line_count(layout), visible);
    std::vector<std::pair<size_t, size_t>> spans;
    for (int i = 0; i < count; ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
        spans.push_back({ static_cast<size_t>(line->start_index), static_cast<size_t>(line->length) });
    }
    for (size_t i = 0; i < spans.size(); ++i) {
        bool last = i + 1 == spans.size();
        std::string piece = copy.substr(spans[i].first, last && ellipsized ? std::string::npos : spans[i].second);
        if (last && ellipsized) {
            auto newline = piece.find('\n');
            bool more = newline != std::string::npos;
            piece = piece.substr(0, newline);
            piece = fitWithEllipsis(layout, piece, maxSize.width, spans.size() > 1 ? LineBreakMode::TruncateTail : mode, more);
        }
        while (!piece.empty() && (piece.back() == '\n' || piece.back() == '\r'))
            piece.pop_back();
        result.push_back(piece);
    }
    return result;
}

void TextMetrics::forgetMeasuredSizes()
{
    g_forgetGeneration.fetch_add(1);
}

}
