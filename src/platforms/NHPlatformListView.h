#pragma once

#include "platforms/NHTabItemBaseView.h"

// What the three platform-list pages share: one platform row per element of the page's data,
// 103 points high; a tap posts "didSelectedRow" with the page's list index and the row.
class NHPlatformListView : public NHTabItemBaseView {
public:
    const char* className() const override { return "NHPlatformListView"; }

    int numberOfRows(ui::TableView&, int) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

protected:
    // The list index posted as "tag".
    virtual const char* tag() const = 0;
    // Takes the tapped row's selection away again.
    virtual void clearRow(ui::TableView& table, const ui::IndexPath& indexPath);
};
