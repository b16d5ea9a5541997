#pragma once

#include <compare>

namespace ui {

// A row (tables) or item (grids) within a section.
struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath forRow(int row, int section) { return { section, row }; }
    static IndexPath forItem(int item, int section) { return { section, item }; }
    int item() const { return row; }

    auto operator<=>(const IndexPath&) const = default;
};

}
