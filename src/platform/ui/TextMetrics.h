#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// Measures text with Pango in the one font family the app draws with. Safe to call from any
// thread: the bullet-comment engine measures on a worker. Only what a box can ever show of a
// text is laid out (about as many characters as its lines hold at the narrowest glyph, a box
// without a limit taken as 10,000 points), so a text of any length costs what the box holds.
// Everything the platform measures or draws comes through here.
class TextMetrics {
public:
    // The family every Font maps to.
    static constexpr const char* family = "Noto Sans CJK SC";

    // Size of `text` laid out within `maxSize` (a width <= 0 means unlimited). Lines wrap at word
    // boundaries (or characters for CharWrap); Clip and the truncating modes keep what fits and
    // shorten the last visible line. `maxLines` 0 = no line limit. Lines that do not fit the
    // height are dropped, but at least one line is kept.
    static Size measure(const std::string& text, const Font& font, Size maxSize,
                        LineBreakMode mode = LineBreakMode::WordWrap, int maxLines = 0);
    // Width of the text on one line, without wrapping.
    static double singleLineWidth(const std::string& text, const Font& font);
    // The same width when it comes without laying out or shaping the text (remembered, or the
    // sum of its glyphs' advances), else nothing. Cheap either way.
    static std::optional<double> quickSingleLineWidth(const std::string& text, const Font& font);
    // Height of one line of the font.
    static double lineHeight(const Font& font);
    // The lines as they would show: wrapped, limited and truncated ("…") the same way as measure().
    static std::vector<std::string> lines(const std::string& text, const Font& font, Size maxSize,
                                          LineBreakMode mode = LineBreakMode::WordWrap, int maxLines = 0);
    // Forgets every size measured so far, on every thread, so that a benchmark can time a first
    // pass over texts as a new process meets them.
    static void forgetMeasuredSizes();
};

}
