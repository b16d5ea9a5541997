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
    std::vector<uint8_t> out { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    // 8-bit RGBA, deflate, adaptive filters, Adam7.
    add(header, { 8, 6, 0, 0, 1 });
    pngChunk(out, "IHDR", header);
    pngChunk(out, "IDAT", {});
    pngChunk(out, "IEND", {});
    return out;
}

}
