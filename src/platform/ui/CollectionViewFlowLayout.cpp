#include "platform/ui/CollectionViewFlowLayout.h"

#include <algorithm>

namespace ui {

CollectionViewFlowLayout::Result CollectionViewFlowLayout::layout(double width, const std::vector<int>& itemsPerSection,
                                                                  const Metrics& metrics) const
{
    Result result;
    double y = 0;
    for (int s = 0; s < static_cast<int>(itemsPerSection.size()); ++s) {
        EdgeInsets inset = metrics.inset ? metrics.inset(s) : sectionInset;
        double lineSpacing = metrics.lineSpacing ? metrics.lineSpacing(s) : minimumLineSpacing;
        double spacing = metrics.interitemSpacing ? metrics.interitemSpacing(s) : minimumInteritemSpacing;
        double available = std::max(0.0, width - inset.left - inset.right);
        std::vector<Rect> frames;
        y += inset.top;
        int count = std::max(0, itemsPerSection[static_cast<size_t>(s)]);
        int i = 0;
        bool firstRow = true;
        while (i < count) {
            // Gather one row.
            std::vector<Size> row;
            double used = 0;
            for (int j = i; j < count; ++j) {
                Size size = metrics.itemSize ? metrics.itemSize({ s, j }) : itemSize;
                double needed = used + (row.empty() ? 0 : spacing) + size.width;
                if (!row.empty() && needed > available + 1e-9)
                    break;
                row.push_back(size);
                used = needed;
            }
            if (!firstRow)
                y += lineSpacing;
            firstRow = false;
            double rowHeight = 0;
            double widths = 0;
            for (auto& size : row) {
                rowHeight = std::max(rowHeight, size.height);
                widths += size.width;
            }
            double gap = row.size() > 1 ? (available - widths) / static_cast<double>(row.size() - 1) : 0;
            double x = inset.left;
            for (auto& size : row) {
                // Items shorter than their row sit in its middle.
                frames.push_back({ x, y + (rowHeight - size.height) / 2, size.width, size.height });
                x += size.width + gap;
            }
            y += rowHeight;
            i += static_cast<int>(row.size());
        }
        y += inset.bottom;
        result.frames.push_back(std::move(frames));
    }
    result.contentHeight = y;
    return result;
}

}
