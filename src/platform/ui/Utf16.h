#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ui {

// Text inputs report edit ranges in UTF-16 units, as the phone's delegates receive them, while
// our strings are UTF-8.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

namespace utf16 {

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
inline size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if ((lead >> 3) == 0x1E)
        return 4;
    return 1;
}

// The text split into its code points, each as UTF-8.
inline std::vector<std::string> codePoints(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// UTF-16 units of the text: 2 for a code point beyond the basic plane, else 1.
inline size_t length(const std::string& text)
{
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

// The byte offset of UTF-16 unit `unit` (clamped to the end; a unit inside a pair maps to its
// code point's start).
inline size_t byteOffset(const std::string& text, size_t unit)
{
    size_t units = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        size_t w = n == 4 ? 2 : 1;
        if (units + w > unit)
            break;
        units += w;
        i += n;
    }
    return i;
}

// `text` with the UTF-16 range replaced.
inline std::string replace(const std::string& text, TextRange range, const std::string& replacement)
{
    size_t from = byteOffset(text, range.location);
    size_t to = byteOffset(text, range.location + range.length);
    return text.substr(0, from) + replacement + text.substr(std::max(from, to));
}

// The range of the last code point, for a delete-backward.
inline TextRange lastCharacter(const std::string& text)
{
    if (text.empty())
        return {};
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        --i;
    size_t units = sequenceLength(static_cast<unsigned char>(text[i])) == 4 ? 2 : 1;
    size_t total = length(text);
    return { total - units, units };
}

}

}
