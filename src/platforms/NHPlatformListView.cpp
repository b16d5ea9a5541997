#include "platforms/NHPlatformListView.h"

#include "platforms/VDPlatformTableViewCell.h"

int NHPlatformListView::numberOfRows(ui::TableView&, int)
{
    return info.data ? static_cast<int>(info.data->size()) : 0;
}

double NHPlatformListView::heightForRow(ui::TableView&, const ui::IndexPath&)
{
    return VDPlatformTableViewCell::rowHeight;
}

std::shared_ptr<ui::TableViewCell> NHPlatformListView::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<VDPlatformTableViewCell>(table.dequeueReusableCell(VDPlatformTableViewCell::cellIdentifier));
    if (!cell)
        cell = VDPlatformTableViewCell::fromNib();
    if (info.data && indexPath.row < static_cast<int>(info.data->size()))
        cell->setPlatform(*(*info.data)[static_cast<size_t>(indexPath.row)]);
    return cell;
}

void NHPlatformListView::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    clearRow(table, indexPath);
    fnd::NotificationCenter::defaultCenter().post(NHTabNotification::didSelectedRow, {},
                                                  fnd::Value { { "tag", tag() }, { "row", std::to_string(indexPath.row) } });
}

void NHPlatformListView::clearRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
}
