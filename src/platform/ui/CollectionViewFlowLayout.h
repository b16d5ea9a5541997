#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"

#include <functional>
#include <vector>

namespace ui {

enum class CollectionViewScrollDirection { Vertical };

// Items in rows, left to right, top to bottom: a row takes as many items as fit between the
// section's insets with at least the minimum spacing, and spreads the spare width evenly
// between them; rows are at least the minimum line spacing apart.
class CollectionViewFlowLayout {
public:
    Size itemSize { 50, 50 };
    double minimumInteritemSpacing = 10;
    double minimumLineSpacing = 10;
    EdgeInsets sectionInset;
    CollectionViewScrollDirection scrollDirection = CollectionViewScrollDirection::Vertical;

    // What a delegate may answer per item or section instead of the values above.
    struct Metrics {
        std::function<Size(const IndexPath&)> itemSize;
        std::function<EdgeInsets(int section)> inset;
        std::function<double(int section)> lineSpacing;
        std::function<double(int section)> interitemSpacing;
    };

    // Frames of every item of every section for a view `width` wide, and the content height.
    struct Result {
        std::vector<std::vector<Rect>> frames;
        double contentHeight = 0;
    };
    Result layout(double width, const std::vector<int>& itemsPerSection, const Metrics& metrics = {}) const;
};

}
