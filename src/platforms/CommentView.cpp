#include "platforms/CommentView.h"

#include "platform/ui/TableViewCell.h"

void CommentView::clearRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    if (auto cell = table.cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, true);
}
