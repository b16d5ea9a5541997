#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

// Shrinks a picture handed over one row at a time (straight RGBA, top to bottom) into an
// `outWidth` × `outHeight` one, each output pixel the average of the input it covers, weighted by
// alpha so that transparent pixels lend it no colour. Only two rows of sums are held besides the
// output: a decoder can feed it rows as it reads them, without the whole picture in memory.
class RowScaler {
public:
    // The output is never larger than the input: sizes past the input's are taken as the input's.
    RowScaler(int inWidth, int inHeight, int outWidth, int outHeight);

    // The bytes a scaler holds besides its output, for rows of `inWidth` shrunk to `outWidth`.
    static size_t memoryFor(int inWidth, int outWidth)
    {
        return size_t(std::max(1, inWidth)) * (sizeof(int) + 2 * sizeof(float)) + size_t(std::max(1, outWidth)) * 4 * 3 * sizeof(float);
    }

    void addRow(const uint8_t* rgba);
    // Whether every input row has been added.
    bool done() const { return m_rowsIn == m_inHeight; }
    int width() const { return m_outWidth; }
    int height() const { return m_outHeight; }
    // The output; complete once done().
    std::vector<uint8_t>&& takePixels() { return std::move(m_out); }

private:
    void finishRow(int row, std::vector<float>& sums);

    int m_inWidth;
    int m_inHeight;
    int m_outWidth;
    int m_outHeight;
    int m_rowsIn = 0;
    // For each input column: the output column it starts in and the part of it that falls there
    // (the rest falls in the next column).
    std::vector<int> m_column;
    std::vector<float> m_columnShare;
    std::vector<float> m_scaledRow;
    std::vector<float> m_current;
    std::vector<float> m_next;
    int m_currentRow = 0;
    std::vector<uint8_t> m_out;
};

}
