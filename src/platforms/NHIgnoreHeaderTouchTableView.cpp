#include "platforms/NHIgnoreHeaderTouchTableView.h"

bool NHIgnoreHeaderTouchTableView::pointInside(ui::Point point) const
{
    if (const auto& header = tableHeaderView(); header && header->frame().contains(point))
        return true;
    return ui::TableView::pointInside(point);
}
