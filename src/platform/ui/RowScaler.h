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
//
// Only a window of the output may be wanted (what a view that clips shows of it): then only those
// pixels are made, each exactly as the whole output would have it, from just the input rows and
// columns that reach them.
class RowScaler {
public:
    // A part of the output, in its pixels.
    struct Window {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // The output is never larger than the input: sizes past the input's are taken as the input's.
    RowScaler(int inWidth, int inHeight, int outWidth, int outHeight);
    // Makes only `window` of the output (clipped to it).
    RowScaler(int inWidth, int inHeight, int outWidth, int outHeight, Window window);

    // The bytes a scaler holds besides its output, for rows of `inWidth` shrunk to `outWidth`.
    static size_t memoryFor(int inWidth, int outWidth)
    {
        return size_t(std::max(1, inWidth)) * (sizeof(int) + 2 * sizeof(float)) + size_t(std::max(1, outWidth)) * 4 * 3 * sizeof(float);
    }

    // The input the window is made of: the columns from firstColumn() to endColumn() (excluded) of
    // the rows from firstRow() to endRow().
    int firstColumn() const { return m_firstColumn; }
    int endColumn() const { return m_endColumn; }
    int firstRow() const { return m_firstRow; }
    int endRow() const { return m_endRow; }
    // The next input row, from firstRow() on; `rgba` points at its pixel in firstColumn().
    void addRow(const uint8_t* rgba);
    // Whether every input row the window needs has been added.
    bool done() const { return m_rowsIn == m_endRow; }
    // The output made: the window's size.
    int width() const { return m_window.width; }
    int height() const { return m_window.height; }
    // The output; complete once done().
    std::vector<uint8_t>&& takePixels() { return std::move(m_out); }

private:
    void finishRow(int row, std::vector<float>& sums);

    int m_inWidth;
    int m_inHeight;
    int m_outWidth;
    int m_outHeight;
    Window m_window;
    int m_firstColumn = 0;
    int m_endColumn = 0;
    int m_firstRow = 0;
    int m_endRow = 0;
    // The next input row to come.
    int m_rowsIn = 0;
    // For each input column of the window's: the output column it starts in, relative to the
    // window, and the part of it that falls there (the rest falls in the next column).
    std::vector<int> m_column;
    std::vector<float> m_columnShare;
    std::vector<float> m_scaledRow;
    std::vector<float> m_current;
    std::vector<float> m_next;
    // The output row (of the whole) that m_current sums.
    int m_currentRow = 0;
    std::vector<uint8_t> m_out;
};

}
