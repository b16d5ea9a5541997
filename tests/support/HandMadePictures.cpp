#include "support/HandMadePictures.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <zlib.h>

namespace vt {

namespace {

// Byte by byte: GCC's optimiser misreads the bounds of a vector's range inserts.
void add(std::vector<uint8_t>& out, std::initializer_list<uint8_t> bytes)
{
    for (uint8_t byte : bytes)
        out.push_back(byte);
}

void fill(std::vector<uint8_t>& out, size_t count, uint8_t value)
{
    out.resize(out.size() + count, value);
}

void put16(std::vector<uint8_t>& out, unsigned value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    put16(out, value >> 16);
    put16(out, value & 0xffff);
}

// Entropy-coded bits, most significant first, with the 0xff bytes stuffed.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : m_out(out) { }
    void put(uint32_t code, int length)
    {
        for (int i = length - 1; i >= 0; --i) {
            m_byte = static_cast<uint8_t>((m_byte << 1) | ((code >> i) & 1));
            if (++m_bits == 8)
                emit();
        }
    }
    void zeros(size_t count)
    {
        while (count > 0 && m_bits != 0) {
            put(0, 1);
            --count;
        }
        fill(m_out, count / 8, 0);
        put(0, static_cast<int>(count % 8));
    }
    // The last byte is filled with ones, as the format asks.
    void flush()
    {
        while (m_bits != 0)
            put(1, 1);
    }

private:
    void emit()
    {
        m_out.push_back(m_byte);
        if (m_byte == 0xff)
            m_out.push_back(0);
        m_byte = 0;
        m_bits = 0;
    }
    std::vector<uint8_t>& m_out;
    uint8_t m_byte = 0;
    int m_bits = 0;
};

void startOfScan(std::vector<uint8_t>& out, const std::vector<int>& components, int from, int to)
{
    add(out, { 0xff, 0xda });
    put16(out, static_cast<unsigned>(6 + 2 * components.size()));
    out.push_back(static_cast<uint8_t>(components.size()));
    for (int component : components) {
        out.push_back(static_cast<uint8_t>(component));
        out.push_back(0x00);
    }
    out.push_back(static_cast<uint8_t>(from));
    out.push_back(static_cast<uint8_t>(to));
    out.push_back(0x00);
}

void pngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

std::vector<uint8_t> pngSignature()
{
    return { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
}

std::vector<uint8_t> pngHeaderData(int width, int height, uint8_t colourType, uint8_t interlace)
{
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    // 8 bits a sample, deflate, adaptive filters.
    add(header, { 8, colourType, 0, 0, interlace });
    return header;
}

std::vector<uint8_t> deflated(const std::vector<uint8_t>& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more)
{
    for (uint8_t byte : more)
        out.push_back(byte);
}

// `head`, then `size` bytes of `value`; made whole first, for the optimiser's sake as above.
std::vector<uint8_t> headed(std::initializer_list<uint8_t> head, size_t size, uint8_t value)
{
    std::vector<uint8_t> out(head.size() + size, value);
    std::copy(head.begin(), head.end(), out.begin());
    return out;
}

// The data of one chunk of `kind` that holds `size` bytes once read.
std::vector<uint8_t> extraData(PngExtra kind, size_t size)
{
    std::vector<uint8_t> data;
    switch (kind) {
    case PngExtra::CompressedText:
        add(data, { 'k', 0, 0 });
        append(data, deflated(std::vector<uint8_t>(size, 'a')));
        break;
    case PngExtra::InternationalText:
        // Keyword, compressed, deflate, no language, no translated keyword.
        add(data, { 'k', 0, 1, 0, 0, 0 });
        append(data, deflated(std::vector<uint8_t>(size, 'a')));
        break;
    case PngExtra::PlainText:
        data = headed({ 'k', 0 }, size, 'a');
        break;
    case PngExtra::ColourProfile: {
        // The header's fields at their places, zeros elsewhere (no tags).
        const size_t length = std::max<size_t>(132, size & ~size_t(3));
        std::vector<uint8_t> profile(length, 0);
        auto place = [&](size_t at, std::initializer_list<uint8_t> bytes) { std::copy(bytes.begin(), bytes.end(), profile.begin() + long(at)); };
        place(0, { uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length) });
        // Version 4.2, a monitor's RGB profile connecting through XYZ.
        place(8, { 4, 0x20, 0, 0, 'm', 'n', 't', 'r', 'R', 'G', 'B', ' ', 'X', 'Y', 'Z', ' ' });
        place(36, { 'a', 'c', 's', 'p' });
        // The D50 white of the connection space.
        place(68, { 0x00, 0x00, 0xf6, 0xd6, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xd3, 0x2d });
        add(data, { 'p', 0, 0 });
        append(data, deflated(profile));
        break;
    }
    case PngExtra::SuggestedPalette:
        data = headed({ 'p', 0, 8 }, size / 6 * 6, 0x40);
        break;
    case PngExtra::Private:
        fill(data, size, 0);
        break;
    }
    return data;
}

const char* extraType(PngExtra kind)
{
    switch (kind) {
    case PngExtra::CompressedText: return "zTXt";
    case PngExtra::InternationalText: return "iTXt";
    case PngExtra::PlainText: return "tEXt";
    case PngExtra::ColourProfile: return "iCCP";
    case PngExtra::SuggestedPalette: return "sPLT";
    case PngExtra::Private: return "vdXt";
    }
    return "vdXt";
}

}

std::vector<uint8_t> pngWithExtras(PngExtra kind, int count, size_t size)
{
    constexpr int side = 16;
    std::vector<uint8_t> out = pngSignature();
    pngChunk(out, "IHDR", pngHeaderData(side, side, 2, 0));
    const std::vector<uint8_t> extra = extraData(kind, size);
    for (int i = 0; i < count; ++i)
        pngChunk(out, extraType(kind), extra);
    // Each row: no filter, then its pixels.
    std::vector<uint8_t> rows;
    for (int y = 0; y < side; ++y) {
        rows.push_back(0);
        for (int x = 0; x < side; ++x)
            add(rows, { 200, 80, 120 });
    }
    pngChunk(out, "IDAT", deflated(rows));
    pngChunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> progressiveJpeg(int width, int height, int components, int acScans)
{
    std::vector<uint8_t> out { 0xff, 0xd8 };
    // One quantisation table of ones.
    add(out, { 0xff, 0xdb, 0x00, 0x43, 0x00 });
    fill(out, 64, 1);
    // The progressive frame: every component at full size.
    add(out, { 0xff, 0xc2 });
    put16(out, static_cast<unsigned>(8 + 3 * components));
    out.push_back(8);
    put16(out, static_cast<unsigned>(height));
    put16(out, static_cast<unsigned>(width));
    out.push_back(static_cast<uint8_t>(components));
    for (int c = 1; c <= components; ++c)
        add(out, { static_cast<uint8_t>(c), 0x11, 0x00 });
    // DC: one code, "0", for a difference of nothing. AC: fifteen codes of four bits, code n for
    // a run of 2^n and more empty blocks.
    add(out, { 0xff, 0xc4, 0x00, 0x14, 0x00, 0x01 });
    fill(out, 15, 0);
    out.push_back(0x00);
    add(out, { 0xff, 0xc4, 0x00, 0x22, 0x10, 0, 0, 0, 15 });
    fill(out, 12, 0);
    for (int n = 0; n < 15; ++n)
        out.push_back(static_cast<uint8_t>(n << 4));

    const size_t blocks = size_t((width + 7) / 8) * size_t((height + 7) / 8);
    std::vector<int> all;
    for (int c = 1; c <= components; ++c)
        all.push_back(c);
    startOfScan(out, all, 0, 0);
    {
        BitWriter bits(out);
        bits.zeros(blocks * size_t(components));
        bits.flush();
    }
    for (int scan = 0; scan < acScans; ++scan) {
        startOfScan(out, { 1 + scan % components }, 1, 63);
        BitWriter bits(out);
        for (size_t left = blocks; left > 0;) {
            int n = 0;
            while (n < 14 && (size_t(2) << n) <= left)
                ++n;
            const size_t run = std::min(left, (size_t(2) << n) - 1);
            bits.put(static_cast<uint32_t>(n), 4);
            bits.put(static_cast<uint32_t>(run - (size_t(1) << n)), n);
            left -= run;
        }
        bits.flush();
    }
    add(out, { 0xff, 0xd9 });
    return out;
}

std::vector<uint8_t> interlacedPngHeader(int width, int height)
{
    std::vector<uint8_t> out = pngSignature();
    // RGBA, Adam7.
    pngChunk(out, "IHDR", pngHeaderData(width, height, 6, 1));
    pngChunk(out, "IDAT", {});
    pngChunk(out, "IEND", {});
    return out;
}

}
