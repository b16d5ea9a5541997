#pragma once

#include "platforms/NHPlatformListView.h"

// The page of game platforms.
class CommentView : public NHPlatformListView {
public:
    const char* className() const override { return "CommentView"; }

protected:
    const char* tag() const override { return "2"; }
    // Only the cell is unselected; the list keeps its selection.
    void clearRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
};
