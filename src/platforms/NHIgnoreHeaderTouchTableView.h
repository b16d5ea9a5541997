#pragma once

#include "platform/ui/TableView.h"

// A table that claims every touch inside its header view's frame, so the header's own views never
// keep a touch from the table.
class NHIgnoreHeaderTouchTableView : public ui::TableView {
public:
    using ui::TableView::TableView;
    const char* className() const override { return "NHIgnoreHeaderTouchTableView"; }

    bool pointInside(ui::Point point) const override;
};
