/*
 * Builds the table a paged screen scrolls, adds it to the given parent, and makes the single row
 * an empty list shows, reusing a queued one when it can.
 */
#include "common/PagedTable.h"

#include "common/VDNoDataTableViewCell.h"

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <string>

void PagedTable::makeTable(ui::View& parent, ui::TableViewStyle style)
{
    const ui::Rect screen = ui::Screen::main().bounds();
    // The table starts 64 down and is 64 shorter, so it ends at the screen's bottom: a 375 by 667
    // screen gives 375 by 603 at y 64.
    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 64, screen.width(), screen.height() - 64), style);
    tableView->setAccessibilityIdentifier("tableView");
    parent.addSubview(tableView);
}

std::shared_ptr<VDNoDataTableViewCell> PagedTable::noDataCell(ui::TableView& table, bool failed, const char* emptyText,
    const char* emptyImage, const char* failureText)
{
    auto cell = std::dynamic_pointer_cast<VDNoDataTableViewCell>(table.dequeueReusableCell("VDNoDataTableViewCell"));
    if (!cell)
        cell = VDNoDataTableViewCell::fromNib();
    if (failed) {
        // The header's own words for a pull-down say how to try again.
        cell->contentLabel->setText(std::string(failureText) + "\n下拉可以刷新");
        cell->topImageView->setImage(ui::Image::named("showFailure"));
    } else {
        cell->contentLabel->setText(emptyText);
        cell->topImageView->setImage(ui::Image::named(emptyImage));
    }
    return cell;
}
