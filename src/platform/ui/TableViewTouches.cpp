#include "platform/ui/TableView.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

// The table's touches: a row swiped aside to show its delete button, rows selected and tapped.

namespace ui {

namespace {

// A horizontal swipe that begins only where the table says so, so that a table inside a pager
// still lets sideways swipes through to the pager everywhere else.
class RowSwipeGestureRecognizer : public SwipeGestureRecognizer {
public:
    std::function<bool(Point)> allow;
    const char* className() const override { return "RowSwipeGestureRecognizer"; }

protected:
    bool shouldBeginAt(Point windowPoint) const override { return allow && allow(windowPoint); }
};

}

double TableViewDelegate::heightForRow(TableView& table, const IndexPath&)
{
    return table.rowHeight;
}

double TableViewDelegate::heightForHeader(TableView& table, int)
{
    return table.sectionHeaderHeight;
}

double TableViewDelegate::heightForFooter(TableView& table, int)
{
    return table.sectionFooterHeight;
}

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame)
    , sectionHeaderHeight(style == TableViewStyle::Grouped ? 10 : 0)
    , sectionFooterHeight(style == TableViewStyle::Grouped ? 10 : 0)
    , m_style(style)
{
    alwaysBounceVertical = true;
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgb255(239, 239, 244) : Color::white());
    addRowSwipes();
}

void TableView::addRowSwipes()
{
    auto left = std::make_shared<RowSwipeGestureRecognizer>();
    left->direction = SwipeDirection::Left;
    left->priority = 1;
    left->allow = [this](Point windowPoint) { return canSwipeRowAt(windowPoint); };
    left->addAction([this](GestureRecognizer& recognizer) { rowSwipedLeft(recognizer.locationInView(nullptr)); });
    addGestureRecognizer(left);

    auto right = std::make_shared<RowSwipeGestureRecognizer>();
    right->direction = SwipeDirection::Right;
    right->priority = 1;
    right->allow = [this](Point) { return m_deleteRow.has_value(); };
    right->addAction([this](GestureRecognizer&) { hideDeleteConfirmation(); });
    addGestureRecognizer(right);
}

bool TableView::canSwipeRowAt(Point windowPoint)
{
    auto source = dataSource.lock();
    if (!source || !m_loaded)
        return false;
    auto path = indexPathForRowAtPoint(convertFromRoot(windowPoint));
    return path && source->canEditRow(*this, *path);
}

void TableView::rowSwipedLeft(Point windowPoint)
{
    // The swipe ends where the finger left; only its height tells the row.
    Point start = convertFromRoot(windowPoint);
    auto path = indexPathForRowAtPoint({ bounds().x() + 1, start.y });
    hideDeleteConfirmation();
    auto source = dataSource.lock();
    if (!path || !source || !source->canEditRow(*this, *path))
        return;
    auto cell = cellForRowAtIndexPath(*path);
    if (!cell)
        return;
    m_deleteRow = path;
    std::weak_ptr<TableViewCell> weakCell = cell;
    auto d = tableDelegate();
    const std::string title = d ? d->titleForDeleteConfirmationButton(*this, *path) : "删除";
    cell->showDeleteConfirmation(title, [this, weakCell] {
        auto shown = weakCell.lock();
        if (!shown)
            return;
        auto row = indexPathForCell(*shown);
        hideDeleteConfirmation();
        auto source = dataSource.lock();
        if (row && source)
            source->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, *row);
    });
}

void TableView::hideDeleteConfirmation()
{
    if (!m_deleteRow)
        return;
    auto path = *m_deleteRow;
    m_deleteRow.reset();
    if (auto cell = cellForRowAtIndexPath(path))
        cell->hideDeleteConfirmation();
}

TableView::~TableView() = default;

void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                                     TableViewScrollPosition position)
{
    loadIfNeeded();
    if (m_selected) {
        if (auto cell = cellForRowAtIndexPath(*m_selected))
            cell->setSelected(false, animated);
        m_selected.reset();
    }
    if (!indexPath || !validIndexPath(*indexPath))
        return;
    m_selected = indexPath;
    if (position != TableViewScrollPosition::None)
        scrollToRow(*indexPath, position, animated);
    if (auto cell = cellForRowAtIndexPath(*indexPath))
        cell->setSelected(true, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated)
{
    if (m_selected != indexPath)
        return;
    m_selected.reset();
    if (auto cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, animated);
}

void TableView::selectRow(const IndexPath& indexPath)
{
    loadIfNeeded();
    if (!allowsSelection || !validIndexPath(indexPath))
        return;
    // The delegate may reload or drop the table while it is told.
    auto keep = shared_from_this();
    scrollToRow(indexPath, TableViewScrollPosition::None, false);
    auto d = tableDelegate();
    if (m_selected && *m_selected != indexPath) {
        IndexPath previous = *m_selected;
        deselectRowAtIndexPath(previous, false);
        if (d)
            d->didDeselectRow(*this, previous);
    }
    m_selected = indexPath;
    if (auto cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(true, false);
    if (d)
        d->didSelectRow(*this, indexPath);
}

void TableView::userTapped(TableViewCell& cell)
{
    // A tap while a delete button shows only puts the button away.
    if (m_deleteRow) {
        hideDeleteConfirmation();
        return;
    }
    if (auto path = indexPathForCell(cell))
        selectRow(*path);
}

}
