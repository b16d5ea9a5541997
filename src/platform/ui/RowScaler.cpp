#include "platform/ui/RowScaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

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

// The first input cell `i` for which `reaches(i, at)` holds (it holds for every cell after it);
// `in` when none does.
template <typename Reaches>
int firstReaching(int at, int in, int out, Reaches&& reaches)
{
    int i = std::clamp(static_cast<int>(static_cast<int64_t>(at) * in / out), 0, in);
    while (i > 0 && reaches(i - 1, at))
        --i;
    while (i < in && !reaches(i, at))
        ++i;
    return i;
}

// The input cells that add to output cells `from` to `to` (excluded): [first, end).
std::pair<int, int> inputOf(int from, int to, int in, int out)
{
    const int first = firstReaching(from, in, out, [&](int i, int at) {
        const Span span = spanOf(i, in, out);
        return span.first >= at || (span.first + 1 >= at && span.inNext > 0);
    });
    const int end = to >= out ? in : firstReaching(to, in, out, [&](int i, int at) { return spanOf(i, in, out).first >= at; });
    return { first, end };
}

}

RowScaler::RowScaler(int inWidth, int inHeight, int outWidth, int outHeight)
    : RowScaler(inWidth, inHeight, outWidth, outHeight, { 0, 0, outWidth, outHeight })
{
}

RowScaler::RowScaler(int inWidth, int inHeight, int outWidth, int outHeight, Window window)
    : m_inWidth(std::max(1, inWidth))
    , m_inHeight(std::max(1, inHeight))
    , m_outWidth(std::clamp(outWidth, 1, m_inWidth))
    , m_outHeight(std::clamp(outHeight, 1, m_inHeight))
{
    m_window.x = std::clamp(window.x, 0, m_outWidth - 1);
    m_window.y = std::clamp(window.y, 0, m_outHeight - 1);
    m_window.width = std::clamp(window.width, 1, m_outWidth - m_window.x);
    m_window.height = std::clamp(window.height, 1, m_outHeight - m_window.y);
    std::tie(m_firstColumn, m_endColumn) = inputOf(m_window.x, m_window.x + m_window.width, m_inWidth, m_outWidth);
    std::tie(m_firstRow, m_endRow) = inputOf(m_window.y, m_window.y + m_window.height, m_inHeight, m_outHeight);
    m_rowsIn = m_firstRow;
    m_currentRow = spanOf(m_firstRow, m_inHeight, m_outHeight).first;
    const size_t columns = static_cast<size_t>(m_endColumn - m_firstColumn);
    m_column.resize(columns);
    m_columnShare.resize(columns * 2);
    for (size_t k = 0; k < columns; ++k) {
        const Span span = spanOf(m_firstColumn + static_cast<int>(k), m_inWidth, m_outWidth);
        m_column[k] = span.first - m_window.x;
        m_columnShare[k * 2] = span.inFirst;
        m_columnShare[k * 2 + 1] = span.inNext;
    }
    const size_t sums = static_cast<size_t>(m_window.width) * 4;
    m_scaledRow.resize(sums);
    m_current.assign(sums, 0.0f);
    m_next.assign(sums, 0.0f);
    m_out.resize(static_cast<size_t>(m_window.width) * m_window.height * 4);
}

void RowScaler::addRow(const uint8_t* rgba)
{
    if (done())
        return;
    const size_t rowBytes = static_cast<size_t>(m_window.width) * 4;
    if (m_outWidth == m_inWidth && m_outHeight == m_inHeight) {
        std::memcpy(m_out.data() + static_cast<size_t>(m_rowsIn - m_window.y) * rowBytes, rgba, rowBytes);
        ++m_rowsIn;
        return;
    }
    // Across: colour is summed premultiplied, so a transparent pixel adds nothing but its alpha.
    // A column's share that falls outside the window is dropped.
    std::fill(m_scaledRow.begin(), m_scaledRow.end(), 0.0f);
    for (size_t k = 0; k < m_column.size(); ++k) {
        const uint8_t* p = rgba + k * 4;
        const float a = p[3];
        const float premultiplied[4] = { p[0] * a / 255.0f, p[1] * a / 255.0f, p[2] * a / 255.0f, a };
        const int column = m_column[k];
        const float first = m_columnShare[k * 2];
        const float next = m_columnShare[k * 2 + 1];
        if (column >= 0)
            for (int c = 0; c < 4; ++c)
                m_scaledRow[static_cast<size_t>(column) * 4 + c] += premultiplied[c] * first;
        if (next > 0 && column + 1 < m_window.width)
            for (int c = 0; c < 4; ++c)
                m_scaledRow[static_cast<size_t>(column + 1) * 4 + c] += premultiplied[c] * next;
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
        finishRow(m_currentRow + 1, m_next);
    }
}

void RowScaler::finishRow(int row, std::vector<float>& sums)
{
    if (row < m_window.y || row >= m_window.y + m_window.height)
        return;
    uint8_t* out = m_out.data() + static_cast<size_t>(row - m_window.y) * m_window.width * 4;
    for (int x = 0; x < m_window.width; ++x) {
        const float* s = &sums[static_cast<size_t>(x) * 4];
        const float a = s[3];
        for (int c = 0; c < 3; ++c)
            out[x * 4 + c] = a > 0 ? static_cast<uint8_t>(std::clamp(std::lround(s[c] * 255.0f / a), 0L, 255L)) : 0;
        out[x * 4 + 3] = static_cast<uint8_t>(std::clamp(std::lround(a), 0L, 255L));
    }
}

}
