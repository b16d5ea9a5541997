#include "platform/ui/TableView.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace ui {

std::shared_ptr<TableViewDelegate> TableView::tableDelegate() const
{
    return std::dynamic_pointer_cast<TableViewDelegate>(delegate.lock());
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    if (m_tableHeaderView)
        m_tableHeaderView->removeFromSuperview();
    m_tableHeaderView = std::move(view);
    if (m_tableHeaderView)
        insertSubview(m_tableHeaderView, m_cells.visibleCount() + m_headers.size() + m_footers.size());
    if (m_loaded) {
        computeGeometry();
        tile();
    }
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    if (m_tableFooterView)
        m_tableFooterView->removeFromSuperview();
    m_tableFooterView = std::move(view);
    if (m_tableFooterView)
        insertSubview(m_tableFooterView, m_cells.visibleCount() + m_headers.size() + m_footers.size());
    if (m_loaded) {
        computeGeometry();
        tile();
    }
}

void TableView::registerCell(const std::string& reuseIdentifier, CellFactory factory)
{
    m_cells.registerCell(reuseIdentifier, std::move(factory));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier)
{
    return m_cells.takeFree(reuseIdentifier);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier, const IndexPath&)
{
    if (auto cell = dequeueReusableCell(reuseIdentifier))
        return cell;
    // A registered factory is trusted even when it makes no cell.
    if (m_cells.hasFactory(reuseIdentifier))
        return m_cells.makeRegistered(reuseIdentifier);
    return std::make_shared<TableViewCell>(TableViewCellStyle::Default, reuseIdentifier);
}

void TableView::loadIfNeeded()
{
    // A data source set (or replaced) after the last load is asked afresh, as the phone does.
    if (!m_loaded || dataSource.lock().get() != m_loadedSource)
        reloadData();
}

void TableView::reloadData()
{
    if (m_tiling)
        return;
    m_loaded = true;
    m_loadedSource = dataSource.lock().get();
    m_selected.reset();
    hideDeleteConfirmation();
    removeAllVisible();
    computeGeometry();
    tile();
}

void TableView::insertRows(const std::vector<IndexPath>&, TableViewRowAnimation)
{
    reloadData();
}

void TableView::deleteRows(const std::vector<IndexPath>&, TableViewRowAnimation)
{
    reloadData();
}

void TableView::reloadRows(const std::vector<IndexPath>&, TableViewRowAnimation)
{
    reloadData();
}

void TableView::reloadSections(const std::vector<int>&, TableViewRowAnimation)
{
    reloadData();
}

void TableView::removeAllVisible()
{
    m_cells.recycleAll();
    for (auto& [section, view] : m_headers)
        view->removeFromSuperview();
    for (auto& [section, view] : m_footers)
        view->removeFromSuperview();
    m_headers.clear();
    m_footers.clear();
}

void TableView::computeGeometry()
{
    auto source = dataSource.lock();
    auto d = tableDelegate();
    m_sections.clear();
    double y = m_tableHeaderView ? m_tableHeaderView->frame().height() : 0;
    int sections = source ? std::max(0, source->numberOfSections(*this)) : 0;
    m_sections.resize(static_cast<size_t>(sections));
    for (int s = 0; s < sections; ++s) {
        auto& g = m_sections[static_cast<size_t>(s)];
        g.top = y;
        g.headerHeight = std::max(0.0, d ? d->heightForHeader(*this, s) : sectionHeaderHeight);
        y += g.headerHeight;
        int rows = std::max(0, source->numberOfRows(*this, s));
        g.rowTops.reserve(static_cast<size_t>(rows));
        g.rowHeights.reserve(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            double h = std::max(0.0, d ? d->heightForRow(*this, { s, r }) : rowHeight);
            g.rowTops.push_back(y);
            g.rowHeights.push_back(h);
            y += h;
        }
        g.rowsBottom = y;
        g.footerHeight = std::max(0.0, d ? d->heightForFooter(*this, s) : sectionFooterHeight);
        y += g.footerHeight;
        g.bottom = y;
    }
    double width = bounds().width();
    if (m_tableHeaderView)
        m_tableHeaderView->setFrame({ 0, 0, width, m_tableHeaderView->frame().height() });
    if (m_tableFooterView) {
        m_tableFooterView->setFrame({ 0, y, width, m_tableFooterView->frame().height() });
        y += m_tableFooterView->frame().height();
    }
    setContentSize({ width, y });
}

bool TableView::validIndexPath(const IndexPath& p) const
{
    return p.section >= 0 && p.section < static_cast<int>(m_sections.size()) && p.row >= 0
        && p.row < static_cast<int>(m_sections[static_cast<size_t>(p.section)].rowTops.size());
}

Rect TableView::rowFrame(const IndexPath& p) const
{
    if (!validIndexPath(p))
        return {};
    const auto& g = m_sections[static_cast<size_t>(p.section)];
    return { 0, g.rowTops[static_cast<size_t>(p.row)], bounds().width(), g.rowHeights[static_cast<size_t>(p.row)] };
}

void TableView::tile()
{
    if (m_tiling || !m_loaded)
        return;
    m_tiling = true;
    Rect visible = bounds();
    auto source = dataSource.lock();
    auto d = tableDelegate();

    std::vector<IndexPath> needed;
    // First section whose end lies below the top of the visible area.
    auto first = std::upper_bound(m_sections.begin(), m_sections.end(), visible.minY(),
                                  [](double y, const SectionGeometry& g) { return y < g.bottom; });
    for (auto it = first; it != m_sections.end() && it->top < visible.maxY(); ++it) {
        int s = static_cast<int>(it - m_sections.begin());
        auto row = std::upper_bound(it->rowTops.begin(), it->rowTops.end(), visible.minY());
        size_t r = row == it->rowTops.begin() ? 0 : static_cast<size_t>(row - it->rowTops.begin()) - 1;
        for (; r < it->rowTops.size() && it->rowTops[r] < visible.maxY(); ++r) {
            if (it->rowHeights[r] <= 0 || it->rowTops[r] + it->rowHeights[r] <= visible.minY())
                continue;
            needed.push_back({ s, static_cast<int>(r) });
        }
    }

    m_cells.show(
        needed,
        [&](const IndexPath& path) { return source ? source->cellForRow(*this, path) : nullptr; },
        [&](TableViewCell& cell, const IndexPath& path, bool fresh) {
            cell.setFrame(rowFrame(path));
            if (!fresh)
                return;
            cell.setSelected(m_selected == path, false);
            cell.layoutIfNeeded();
            if (d)
                d->willDisplayCell(*this, cell, path);
        });

    std::map<int, std::shared_ptr<View>> headers, footers;
    for (auto it = first; it != m_sections.end() && it->top < visible.maxY(); ++it) {
        int s = static_cast<int>(it - m_sections.begin());
        placeSupplementary(true, s, visible, headers);
        placeSupplementary(false, s, visible, footers);
    }
    for (auto& [s, view] : m_headers)
        if (!headers.count(s))
            view->removeFromSuperview();
    for (auto& [s, view] : m_footers)
        if (!footers.count(s))
            view->removeFromSuperview();
    m_headers = std::move(headers);
    m_footers = std::move(footers);
    m_tiling = false;
}

void TableView::placeSupplementary(bool header, int section, const Rect& visible,
                                   std::map<int, std::shared_ptr<View>>& placed)
{
    const auto& g = m_sections[static_cast<size_t>(section)];
    double height = header ? g.headerHeight : g.footerHeight;
    if (height <= 0)
        return;
    double y = header ? g.top : g.rowsBottom;
    // Plain tables keep a section's header at the top while its rows pass under it.
    if (header && m_style == TableViewStyle::Plain)
        y = std::max(g.top, std::min(visible.minY() + contentInset().top, g.rowsBottom - height));
    if (y + height <= visible.minY() || y >= visible.maxY())
        return;
    auto& current = header ? m_headers : m_footers;
    std::shared_ptr<View> view;
    if (auto it = current.find(section); it != current.end()) {
        view = it->second;
    } else if (auto d = tableDelegate()) {
        view = header ? d->viewForHeader(*this, section) : d->viewForFooter(*this, section);
    }
    if (!view)
        return;
    view->setFrame({ 0, y, bounds().width(), height });
    if (view->superview() != this)
        insertSubview(view, m_cells.visibleCount() + placed.size());
    placed[section] = view;
}

void TableView::layoutSubviews()
{
    loadIfNeeded();
    tile();
}

void TableView::contentOffsetDidChange()
{
    // Scrolling puts a delete button away, before its row can leave the screen.
    hideDeleteConfirmation();
    loadIfNeeded();
    tile();
}

void TableView::boundsSizeDidChange()
{
    ScrollView::boundsSizeDidChange();
    if (!m_loaded)
        return;
    setContentSize({ bounds().width(), contentSize().height });
    if (m_tableHeaderView)
        m_tableHeaderView->setFrame({ 0, 0, bounds().width(), m_tableHeaderView->frame().height() });
    if (m_tableFooterView)
        m_tableFooterView->setFrame({ 0, m_tableFooterView->frame().y(), bounds().width(), m_tableFooterView->frame().height() });
    tile();
}

int TableView::numberOfSections()
{
    loadIfNeeded();
    return static_cast<int>(m_sections.size());
}

int TableView::numberOfRowsInSection(int section)
{
    loadIfNeeded();
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return 0;
    return static_cast<int>(m_sections[static_cast<size_t>(section)].rowTops.size());
}

Rect TableView::rectForRow(const IndexPath& indexPath)
{
    loadIfNeeded();
    return rowFrame(indexPath);
}

Rect TableView::rectForSection(int section)
{
    loadIfNeeded();
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return {};
    const auto& g = m_sections[static_cast<size_t>(section)];
    return { 0, g.top, bounds().width(), g.bottom - g.top };
}

Rect TableView::rectForHeaderInSection(int section)
{
    loadIfNeeded();
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return {};
    const auto& g = m_sections[static_cast<size_t>(section)];
    return { 0, g.top, bounds().width(), g.headerHeight };
}

Rect TableView::rectForFooterInSection(int section)
{
    loadIfNeeded();
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return {};
    const auto& g = m_sections[static_cast<size_t>(section)];
    return { 0, g.rowsBottom, bounds().width(), g.footerHeight };
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point)
{
    loadIfNeeded();
    auto it = std::upper_bound(m_sections.begin(), m_sections.end(), point.y,
                               [](double y, const SectionGeometry& g) { return y < g.bottom; });
    if (it == m_sections.end() || point.y < it->top)
        return std::nullopt;
    auto row = std::upper_bound(it->rowTops.begin(), it->rowTops.end(), point.y);
    if (row == it->rowTops.begin())
        return std::nullopt;
    size_t r = static_cast<size_t>(row - it->rowTops.begin()) - 1;
    if (point.y >= it->rowTops[r] + it->rowHeights[r])
        return std::nullopt;
    return IndexPath { static_cast<int>(it - m_sections.begin()), static_cast<int>(r) };
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath)
{
    loadIfNeeded();
    return m_cells.visibleCell(indexPath);
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell)
{
    return m_cells.indexPathFor(cell);
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells()
{
    loadIfNeeded();
    return m_cells.visibleCells();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    loadIfNeeded();
    return m_cells.visiblePaths();
}

std::shared_ptr<View> TableView::headerViewForSection(int section)
{
    loadIfNeeded();
    auto it = m_headers.find(section);
    return it == m_headers.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(int section)
{
    loadIfNeeded();
    auto it = m_footers.find(section);
    return it == m_footers.end() ? nullptr : it->second;
}

void TableView::scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated)
{
    loadIfNeeded();
    if (!validIndexPath(indexPath))
        return;
    Rect row = rowFrame(indexPath);
    double height = bounds().height();
    Point offset = contentOffset();
    switch (position) {
    case TableViewScrollPosition::Top:
        offset.y = row.y();
        break;
    case TableViewScrollPosition::Middle:
        offset.y = row.midY() - height / 2;
        break;
    case TableViewScrollPosition::Bottom:
        offset.y = row.maxY() - height;
        break;
    case TableViewScrollPosition::None:
        if (row.minY() < offset.y)
            offset.y = row.minY();
        else if (row.maxY() > offset.y + height)
            offset.y = row.maxY() - height;
        break;
    }
    offset.y = std::max(minimumContentOffset().y, std::min(offset.y, maximumContentOffset().y));
    if (offset != contentOffset())
        setContentOffset(offset, animated);
}

}
