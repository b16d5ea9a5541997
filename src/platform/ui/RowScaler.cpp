#include "platform/ui/RowScaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui {

namespace {

// Where input cell `i` of `in` lands among `out` cells: the cell it starts in, and the part of its
// length (in output cells) that falls there and in the next one. Downscaling only, so a cell
// spans at most two.
struct Span {
    int first;
    float inFirst;
    float inNext;
};

Span spanOf(int i, int in, int out)
{
    const double from = static_cast<double>(i) * out / in;
    const double to = static_cast<double>(i + 1) * out / in;
    const int first = std::min(out - 1, static_cast<int>(std::floor(from)));
    const double boundary = first + 1.0;
    if (to > boundary && first + 1 < out)
        return { first, static_cast<float>(boundary - from), static_cast<float>(to - boundary) };
    return { first, static_cast<float>(to - from), 0.0f };
}

}

RowScaler::RowScaler(int inWidth, int inHeight, int outWidth, int outHeight)
    : m_inWidth(std::max(1, inWidth))
    , m_inHeight(std::max(1, inHeight))
    , m_outWidth(std::clamp(outWidth, 1, m_inWidth))
    , m_outHeight(std::clamp(outHeight, 1, m_inHeight))
{
    m_column.resize(static_cast<size_t>(m_inWidth));
    m_columnShare.resize(static_cast<size_t>(m_inWidth) * 2);
    for (int x = 0; x < m_inWidth; ++x) {
        const Span span = spanOf(x, m_inWidth, m_outWidth);
        m_column[static_cast<size_t>(x)] = span.first;
        m_columnShare[static_cast<size_t>(x) * 2] = span.inFirst;
        m_columnShare[static_cast<size_t>(x) * 2 + 1] = span.inNext;
    }
    const size_t sums = static_cast<size_t>(m_outWidth) * 4;
    m_scaledRow.resize(sums);
    m_current.assign(sums, 0.0f);
    m_next.assign(sums, 0.0f);
    m_out.resize(static_cast<size_t>(m_outWidth) * m_outHeight * 4);
}

void RowScaler::addRow(const uint8_t* rgba)
{
    if (done())
        return;
    if (m_outWidth == m_inWidth && m_outHeight == m_inHeight) {
        std::memcpy(m_out.data() + static_cast<size_t>(m_rowsIn) * m_inWidth * 4, rgba, static_cast<size_t>(m_inWidth) * 4);
        ++m_rowsIn;
        return;
    }
    // Across: colour is summed premultiplied, so a transparent pixel adds nothing but its alpha.
    std::fill(m_scaledRow.begin(), m_scaledRow.end(), 0.0f);
    for (int x = 0; x < m_inWidth; ++x) {
        const uint8_t* p = rgba + static_cast<size_t>(x) * 4;
        const float a = p[3];
        const float premultiplied[4] = { p[0] * a / 255.0f, p[1] * a / 255.0f, p[2] * a / 255.0f, a };
        const size_t at = static_cast<size_t>(m_column[static_cast<size_t>(x)]) * 4;
        const float first = m_columnShare[static_cast<size_t>(x) * 2];
        const float next = m_columnShare[static_cast<size_t>(x) * 2 + 1];
        for (int c = 0; c < 4; ++c)
            m_scaledRow[at + c] += premultiplied[c] * first;
        if (next > 0)
            for (int c = 0; c < 4; ++c)
                m_scaledRow[at + 4 + c] += premultiplied[c] * next;
    }
    // Down: the row falls into one output row or across the boundary of two.
    const Span span = spanOf(m_rowsIn, m_inHeight, m_outHeight);
    while (m_currentRow < span.first) {
        finishRow(m_currentRow++, m_current);
        m_current.swap(m_next);
        std::fill(m_next.begin(), m_next.end(), 0.0f);
    }
    for (size_t i = 0; i < m_scaledRow.size(); ++i) {
        m_current[i] += m_scaledRow[i] * span.inFirst;
        if (span.inNext > 0)
            m_next[i] += m_scaledRow[i] * span.inNext;
    }
    ++m_rowsIn;
    if (done()) {
        finishRow(m_currentRow, m_current);
        if (m_currentRow + 1 < m_outHeight)
            finishRow(m_currentRow + 1, m_next);
    }
}

void RowScaler::finishRow(int row, std::vector<float>& sums)
{
    if (row < 0 || row >= m_outHeight)
        return;
    uint8_t* out = m_out.data() + static_cast<size_t>(row) * m_outWidth * 4;
    for (int x = 0; x < m_outWidth; ++x) {
        const float* s = &sums[static_cast<size_t>(x) * 4];
        const float a = s[3];
        for (int c = 0; c < 3; ++c)
            out[x * 4 + c] = a > 0 ? static_cast<uint8_t>(std::clamp(std::lround(s[c] * 255.0f / a), 0L, 255L)) : 0;
        out[x * 4 + 3] = static_cast<uint8_t>(std::clamp(std::lround(a), 0L, 255L));
    }
}

}
