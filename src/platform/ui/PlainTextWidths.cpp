#include "platform/ui/PlainTextWidths.h"

#include <pango/pango.h>
#include <hb-ot.h>
#include <hb.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace ui {

namespace {

// The scripts whose characters may qualify, common (digits, punctuation) among them: a run of
// common characters takes the script of the characters around it, so the lookups of each of
// these scripts count.
constexpr std::array<GUnicodeScript, 5> plainScripts = { G_UNICODE_SCRIPT_HAN, G_UNICODE_SCRIPT_HIRAGANA,
                                                         G_UNICODE_SCRIPT_KATAKANA, G_UNICODE_SCRIPT_LATIN,
                                                         G_UNICODE_SCRIPT_COMMON };

// The script's place in plainScripts, or plainScripts.size() when it is not there.
std::size_t plainScriptIndex(GUnicodeScript script)
{
    for (std::size_t i = 0; i < plainScripts.size(); ++i) {
        if (script == plainScripts[i])
            return i;
    }
    return plainScripts.size();
}

// The language the layout shapes a run of `script` in: the context's, unless that language is
// not written in the script (then the script's sample language, or one used nowhere).
PangoLanguage* runLanguage(PangoLanguage* language, GUnicodeScript script)
{
    auto pangoScript = static_cast<PangoScript>(script);
    if (language && pango_language_includes_script(language, pangoScript))
        return language;
    PangoLanguage* sample = pango_script_get_sample_language(pangoScript);
    return sample ? sample : pango_language_from_string("xx");
}

gboolean takeFirst(PangoFontset*, PangoFont* font, gpointer data)
{
    *static_cast<PangoFont**>(data) = font;
    return TRUE;
}

bool hasTable(hb_face_t* face, hb_tag_t tag)
{
    hb_blob_t* blob = hb_face_reference_table(face, tag);
    bool has = hb_blob_get_length(blob) > 0;
    hb_blob_destroy(blob);
    return has;
}

// A letter, number, punctuation mark or symbol other than the "other symbols", where emoji are.
bool isPlainCategory(GUnicodeType type)
{
    switch (type) {
    case G_UNICODE_LOWERCASE_LETTER:
    case G_UNICODE_MODIFIER_LETTER:
    case G_UNICODE_OTHER_LETTER:
    case G_UNICODE_TITLECASE_LETTER:
    case G_UNICODE_UPPERCASE_LETTER:
    case G_UNICODE_DECIMAL_NUMBER:
    case G_UNICODE_LETTER_NUMBER:
    case G_UNICODE_OTHER_NUMBER:
    case G_UNICODE_CONNECT_PUNCTUATION:
    case G_UNICODE_DASH_PUNCTUATION:
    case G_UNICODE_CLOSE_PUNCTUATION:
    case G_UNICODE_FINAL_PUNCTUATION:
    case G_UNICODE_INITIAL_PUNCTUATION:
    case G_UNICODE_OTHER_PUNCTUATION:
    case G_UNICODE_OPEN_PUNCTUATION:
    case G_UNICODE_CURRENCY_SYMBOL:
    case G_UNICODE_MODIFIER_SYMBOL:
    case G_UNICODE_MATH_SYMBOL:
        return true;
    default:
        return false;
    }
}


// Collecting the glyphs a face's lookups act on takes a millisecond or two, and every size of a
// font shares its face: the sets are kept per thread (as the faces are) for each face, languages
// and features.
class TouchedGlyphCache {
public:
    ~TouchedGlyphCache()
    {
        for (auto& entry : m_entries) {
            hb_set_destroy(entry.second.glyphs);
            hb_face_destroy(entry.second.face);
        }
    }
    // The script's set (a reference), made on first use.
    hb_set_t* glyphs(hb_face_t* face, std::size_t script, PangoLanguage* language, const hb_feature_t* features,
                     unsigned featureCount)
    {
        std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(face)) + " " + std::to_string(script) + " "
            + pango_language_to_string(language);
        for (unsigned i = 0; i < featureCount; ++i) {
            std::array<char, 128> name {};
            hb_feature_to_string(const_cast<hb_feature_t*>(&features[i]), name.data(), static_cast<unsigned>(name.size()));
            key.append(" ").append(name.data());
        }
        auto found = m_entries.find(key);
        if (found == m_entries.end()) {
            // The face is held so that no other face can take its address while the set is kept.
            Entry entry { hb_face_reference(face), collect(face, script, language, features, featureCount) };
            found = m_entries.emplace(std::move(key), entry).first;
        }
        return hb_set_reference(found->second.glyphs);
    }

private:
    struct Entry {
        hb_face_t* face;
        hb_set_t* glyphs;
    };

    static hb_set_t* collect(hb_face_t* face, std::size_t script, PangoLanguage* language, const hb_feature_t* features,
                             unsigned featureCount)
    {
        hb_set_t* touched = hb_set_create();
        hb_set_t* lookups = hb_set_create();
        hb_segment_properties_t properties = HB_SEGMENT_PROPERTIES_DEFAULT;
        properties.direction = HB_DIRECTION_LTR;
        properties.script = hb_script_from_iso15924_tag(g_unicode_script_to_iso15924(plainScripts[script]));
        properties.language = hb_language_from_string(pango_language_to_string(language), -1);
        hb_shape_plan_t* plan = hb_shape_plan_create_cached(face, &properties, features, featureCount, nullptr);
        for (hb_tag_t table : { HB_OT_TAG_GSUB, HB_OT_TAG_GPOS }) {
            hb_set_clear(lookups);
            hb_ot_shape_plan_collect_lookups(plan, table, lookups);
            for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups, &lookup);)
                hb_ot_layout_lookup_collect_glyphs(face, table, lookup, nullptr, touched, nullptr, nullptr);
        }
        hb_shape_plan_destroy(plan);
        hb_set_destroy(lookups);
        return touched;
    }

    std::map<std::string, Entry> m_entries;
};

hb_set_t* touchedGlyphsOf(hb_face_t* face, std::size_t script, PangoLanguage* language, const hb_feature_t* features,
                          unsigned featureCount)
{
    thread_local TouchedGlyphCache cache;
    return cache.glyphs(face, script, language, features, featureCount);
}

}

PlainTextWidths::PlainTextWidths(PangoContext* context, const PangoFontDescription* description)
    : m_context(context)
    , m_attributes(pango_attr_list_new())
{
    // Both ways below round as the layout does: to whole points.
    if (!pango_context_get_round_glyph_positions(context))
        return;
    pango_attr_list_insert(m_attributes, pango_attr_font_desc_new(description));
    PangoFontMap* fontMap = pango_context_get_font_map(context);
    // The layout shapes in the language set on the context, else in the process's.
    PangoLanguage* language = pango_context_get_language(context);
    if (!language)
        language = pango_language_get_default();
    // Every script's run must pick the same first font, whatever language it is shaped in.
    std::array<PangoLanguage*, plainScripts.size()> languages {};
    for (size_t i = 0; i < plainScripts.size(); ++i) {
        languages[i] = runLanguage(language, plainScripts[i]);
        PangoFontset* fontset = pango_font_map_load_fontset(fontMap, context, description, languages[i]);
        if (!fontset)
            return;
        PangoFont* first = nullptr;
        pango_fontset_foreach(fontset, takeFirst, &first);
        bool same = first && (!m_font || first == m_font);
        if (first && !m_font)
            m_font = PANGO_FONT(g_object_ref(first));
        g_object_unref(fontset);
        if (!same)
            return;
    }
    m_hbFont = pango_font_get_hb_font(m_font);
    if (!m_hbFont)
        return;
    hb_face_t* face = hb_font_get_face(m_hbFont);
    // Shaping that the lookups below do not show: the old kerning table, the other system's
    // tables, variations.
    if (hasTable(face, HB_TAG('k', 'e', 'r', 'n')) || hasTable(face, HB_TAG('m', 'o', 'r', 'x'))
        || hasTable(face, HB_TAG('m', 'o', 'r', 't')) || hasTable(face, HB_TAG('k', 'e', 'r', 'x'))
        || hasTable(face, HB_TAG('t', 'r', 'a', 'k')) || hb_ot_var_has_data(face))
        return;

    // The features the layout adds for this font, then every glyph an enabled lookup of each
    // script's shaping may start at.
    std::array<hb_feature_t, 32> features {};
    guint featureCount = 0;
    pango_font_get_features(m_font, features.data(), static_cast<guint>(features.size()), &featureCount);
    static_assert(plainScripts.size() == scriptCount && plainScripts[commonScript] == G_UNICODE_SCRIPT_COMMON);
    m_usable = true;
    for (std::size_t i = 0; i < scriptCount; ++i) {
        m_touched[i] = touchedGlyphsOf(face, i, languages[i], features.data(), featureCount);
        m_usable = m_usable && hb_set_allocation_successful(m_touched[i]);
    }
}

PlainTextWidths::~PlainTextWidths()
{
    pango_attr_list_unref(m_attributes);
    for (hb_set_t* touched : m_touched) {
        if (touched)
            hb_set_destroy(touched);
    }
    if (m_font)
        g_object_unref(m_font);
}

std::optional<double> PlainTextWidths::width(std::string_view text, bool mayShape)
{
    if (!m_usable || text.empty() || text.size() > static_cast<std::size_t>(G_MAXINT))
        return std::nullopt;
    const char* end = text.data() + text.size();
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return std::nullopt;
    std::int64_t units = 0;
    // The scripts of the text's own (not common) characters, and those under which a lookup may
    // act on some glyph of it.
    unsigned scripts = 0, touchedUnder = 0;
    for (const char* p = text.data(); p < end; p = g_utf8_next_char(p)) {
        const Character& c = character(g_utf8_get_char(p));
        if (!c.plain)
            return std::nullopt;
        if (c.script != commonScript)
            scripts |= 1u << c.script;
        touchedUnder |= c.touchedUnder;
        units += c.advance;
    }
    // The scripts the layout shapes the text in.
    const unsigned shapedUnder = scripts ? scripts : 1u << commonScript;
    if (touchedUnder & shapedUnder)
        return mayShape ? std::optional<double>(shapedWidth(text)) : std::nullopt;
    return static_cast<double>(units) / PANGO_SCALE;
}

const PlainTextWidths::Character& PlainTextWidths::character(std::uint32_t code)
{
    if (auto known = m_characters.find(code); known != m_characters.end())
        return known->second;
    Character found;
    const auto c = static_cast<gunichar>(code);
    const std::size_t script = plainScriptIndex(g_unichar_get_script(c));
    // A character with a canonical decomposition may be shaped as its parts.
    gunichar a = 0, b = 0;
    hb_codepoint_t glyph = 0;
    if (isPlainCategory(g_unichar_type(c)) && script < scriptCount && !g_unichar_decompose(c, &a, &b)
        // The layout takes the first font of the set that has the character.
        && pango_font_has_char(m_font, c) && hb_font_get_nominal_glyph(m_hbFont, c, &glyph)) {
        found.plain = true;
        found.script = static_cast<std::uint8_t>(script);
        for (std::size_t i = 0; i < scriptCount; ++i) {
            if (hb_set_has(m_touched[i], glyph))
                found.touchedUnder = static_cast<std::uint8_t>(found.touchedUnder | (1u << i));
        }
        // The font's scale is in Pango units; the layout rounds each advance to a whole point.
        found.advance = static_cast<std::int32_t>(PANGO_UNITS_ROUND(hb_font_get_glyph_h_advance(m_hbFont, glyph)));
    }
    return m_characters.emplace(code, found).first->second;
}

double PlainTextWidths::shapedWidth(std::string_view text) const
{
    // What the layout does for one line, less finding where lines break: split into runs of one
    // script and font, shape each run and add up the advances.
    const auto length = static_cast<int>(text.size());
    GList* items = pango_itemize(m_context, text.data(), 0, length, m_attributes, nullptr);
    PangoGlyphString* glyphs = pango_glyph_string_new();
    std::int64_t units = 0;
    for (GList* item = items; item; item = item->next) {
        auto* run = static_cast<PangoItem*>(item->data);
        pango_shape_with_flags(text.data() + run->offset, run->length, text.data(), length, &run->analysis, glyphs,
                               PANGO_SHAPE_ROUND_POSITIONS);
        units += pango_glyph_string_get_width(glyphs);
        pango_item_free(run);
    }
    pango_glyph_string_free(glyphs);
    g_list_free(items);
    return static_cast<double>(units) / PANGO_SCALE;
}

}
