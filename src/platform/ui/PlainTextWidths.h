#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

typedef struct _PangoAttrList PangoAttrList;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoFont PangoFont;
typedef struct hb_font_t hb_font_t;
typedef struct hb_set_t hb_set_t;

namespace ui {

// The width of a line of plain text without laying it out. A text qualifies when every character
// is an ordinary letter, digit, punctuation mark or symbol of the Han, kana, Latin or common
// scripts that the font the layout picks first has a glyph for: one line, one direction, one
// font, nothing for the layout to do but shape. When no lookup of the font's shaping (for the
// scripts and languages the layout would shape these characters in) can act on any of its
// glyphs, shaping gives each character its glyph at its advance, and the line is as wide as the
// advances, each rounded to a whole point as the layout rounds them. (The layout shapes common
// characters, such as digits, in the script of the text around them, or in the common script
// when there is none, so only those scripts' lookups count.) Otherwise (kerned pairs)
// the text is shaped as the layout shapes it, without the rest of the layout's work. Anything
// else (spaces, controls, marks, emoji, fallback fonts) is left to the layout. One per thread
// and font, as the layout's objects are.
class PlainTextWidths {
public:
    // For text in `description` laid out in `context` (which must outlive this object).
    PlainTextWidths(PangoContext* context, const PangoFontDescription* description);
    ~PlainTextWidths();
    PlainTextWidths(const PlainTextWidths&) = delete;
    PlainTextWidths& operator=(const PlainTextWidths&) = delete;

    // The width in points, or nothing when the text needs the layout (also for an empty text).
    // Without `mayShape`, also nothing when the text would have to be shaped.
    std::optional<double> width(std::string_view text, bool mayShape = true);
    // Leaves every text to the layout from now on.
    void disable() { m_usable = false; }
    // Forgets what was found out about each character (measured sizes are forgotten together).
    void forget() { m_characters.clear(); }

private:
    // The scripts whose characters may qualify, in this order; the last is the common script.
    static constexpr std::size_t scriptCount = 5;
    static constexpr std::size_t commonScript = scriptCount - 1;

    // What is known of a character: whether the rule takes it, its script, the scripts under
    // whose shaping a lookup may act on its glyph, and its rounded advance in Pango units.
    struct Character {
        bool plain = false;
        std::uint8_t script = 0;
        std::uint8_t touchedUnder = 0;
        std::int32_t advance = 0;
    };
    const Character& character(std::uint32_t c);
    double shapedWidth(std::string_view text) const;

    PangoContext* m_context;
    PangoAttrList* m_attributes;     // the font, over the whole text
    bool m_usable = false;
    PangoFont* m_font = nullptr;     // the first font of the font set: a reference held
    hb_font_t* m_hbFont = nullptr;   // owned by m_font
    // For each script, the glyphs some lookup of its shaping may act on (references held).
    std::array<hb_set_t*, scriptCount> m_touched {};
    // Each character met so far, looked up once: the tables behind the look-up are large, and
    // the texts of one overlay use few characters again and again.
    std::unordered_map<std::uint32_t, Character> m_characters;
};

}
