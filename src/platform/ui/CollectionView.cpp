#include "platform/ui/CollectionView.h"

#include "platform/ui/CollectionViewCell.h"

#include <algorithm>

namespace ui {

Size CollectionViewDelegate::sizeForItem(CollectionView& grid, const IndexPath&)
{
    return grid.collectionViewLayout()->itemSize;
}

EdgeInsets CollectionViewDelegate::insetForSection(CollectionView& grid, int)
{
    return grid.collectionViewLayout()->sectionInset;
}

double CollectionViewDelegate::minimumLineSpacingForSection(CollectionView& grid, int)
{
    return grid.collectionViewLayout()->minimumLineSpacing;
}

double CollectionViewDelegate::minimumInteritemSpacingForSection(CollectionView& grid, int)
{
    return grid.collectionViewLayout()->minimumInteritemSpacing;
}

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame)
    , m_layout(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>())
{
    setBackgroundColor(Color::black());
}

CollectionView::~CollectionView() = default;

std::shared_ptr<CollectionViewDelegate> CollectionView::gridDelegate() const
{
    return std::dynamic_pointer_cast<CollectionViewDelegate>(delegate.lock());
}

void CollectionView::registerCell(const std::string& reuseIdentifier, CellFactory factory)
{
    m_cells.registerCell(reuseIdentifier, std::move(factory));
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& reuseIdentifier, const IndexPath&)
{
    if (auto cell = m_cells.takeFree(reuseIdentifier))
        return cell;
    if (auto cell = m_cells.makeRegistered(reuseIdentifier))
        return cell;
    return std::make_shared<CollectionViewCell>(reuseIdentifier);
}

void CollectionView::loadIfNeeded()
{
    if (!m_loaded || dataSource.lock().get() != m_loadedSource)
        reloadData();
}

void CollectionView::reloadData()
{
    if (m_tiling)
        return;
    m_loaded = true;
    m_loadedSource = dataSource.lock().get();
    m_selected.clear();
    m_cells.recycleAll();
    computeLayout();
    tile();
}

void CollectionView::insertItems(const std::vector<IndexPath>&)
{
    reloadData();
}

void CollectionView::deleteItems(const std::vector<IndexPath>&)
{
    reloadData();
}

void CollectionView::computeLayout()
{
    auto source = dataSource.lock();
    std::vector<int> counts;
    int sections = source ? std::max(0, source->numberOfSectionsInCollectionView(*this)) : 0;
    for (int s = 0; s < sections; ++s)
        counts.push_back(std::max(0, source->numberOfItems(*this, s)));
    CollectionViewFlowLayout::Metrics metrics;
    if (auto d = gridDelegate()) {
        metrics.itemSize = [this, d](const IndexPath& p) { return d->sizeForItem(*this, p); };
        metrics.inset = [this, d](int s) { return d->insetForSection(*this, s); };
        metrics.lineSpacing = [this, d](int s) { return d->minimumLineSpacingForSection(*this, s); };
        metrics.interitemSpacing = [this, d](int s) { return d->minimumInteritemSpacingForSection(*this, s); };
    }
    auto result = m_layout->layout(bounds().width(), counts, metrics);
    m_frames = std::move(result.frames);
    setContentSize({ bounds().width(), result.contentHeight });
}

bool CollectionView::valid(const IndexPath& p) const
{
    return p.section >= 0 && p.section < static_cast<int>(m_frames.size()) && p.row >= 0
        && p.row < static_cast<int>(m_frames[static_cast<size_t>(p.section)].size());
}

void CollectionView::tile()
{
    if (m_tiling || !m_loaded)
        return;
    m_tiling = true;
    Rect visible = bounds();
    auto source = dataSource.lock();
    std::vector<IndexPath> needed;
    for (size_t s = 0; s < m_frames.size(); ++s)
        for (size_t i = 0; i < m_frames[s].size(); ++i)
            if (m_frames[s][i].intersects(visible))
                needed.push_back({ static_cast<int>(s), static_cast<int>(i) });
    m_cells.show(
        needed,
        [&](const IndexPath& path) { return source ? source->cellForItem(*this, path) : nullptr; },
        [&](CollectionViewCell& cell, const IndexPath& path, bool fresh) {
            if (fresh)
                cell.setSelected(std::find(m_selected.begin(), m_selected.end(), path) != m_selected.end());
            cell.setFrame(m_frames[static_cast<size_t>(path.section)][static_cast<size_t>(path.row)]);
            cell.layoutIfNeeded();
        });
    m_tiling = false;
}

void CollectionView::layoutSubviews()
{
    loadIfNeeded();
    tile();
}

void CollectionView::contentOffsetDidChange()
{
    loadIfNeeded();
    tile();
}

void CollectionView::boundsSizeDidChange()
{
    ScrollView::boundsSizeDidChange();
    if (!m_loaded)
        return;
    computeLayout();
    tile();
}

int CollectionView::numberOfSections()
{
    loadIfNeeded();
    return static_cast<int>(m_frames.size());
}

int CollectionView::numberOfItemsInSection(int section)
{
    loadIfNeeded();
    if (section < 0 || section >= static_cast<int>(m_frames.size()))
        return 0;
    return static_cast<int>(m_frames[static_cast<size_t>(section)].size());
}

Rect CollectionView::frameForItem(const IndexPath& p)
{
    loadIfNeeded();
    return valid(p) ? m_frames[static_cast<size_t>(p.section)][static_cast<size_t>(p.row)] : Rect {};
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath)
{
    loadIfNeeded();
    return m_cells.visibleCell(indexPath);
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell)
{
    return m_cells.indexPathFor(cell);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells()
{
    loadIfNeeded();
    return m_cells.visibleCells();
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems()
{
    loadIfNeeded();
    return m_cells.visiblePaths();
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const
{
    return m_selected;
}

void CollectionView::selectItemAtIndexPath(const IndexPath& indexPath, bool)
{
    loadIfNeeded();
    if (!valid(indexPath))
        return;
    for (auto& old : m_selected)
        if (auto cell = cellForItemAtIndexPath(old))
            cell->setSelected(false);
    m_selected = { indexPath };
    if (auto cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(true);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool)
{
    auto it = std::find(m_selected.begin(), m_selected.end(), indexPath);
    if (it == m_selected.end())
        return;
    m_selected.erase(it);
    if (auto cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(false);
}

void CollectionView::selectItem(const IndexPath& indexPath)
{
    loadIfNeeded();
    if (!allowsSelection || !valid(indexPath))
        return;
    auto keep = shared_from_this();
    scrollRectToVisible(frameForItem(indexPath), false);
    auto d = gridDelegate();
    auto previous = m_selected;
    for (auto& old : previous) {
        if (old == indexPath)
            continue;
        deselectItemAtIndexPath(old, false);
        if (d)
            d->didDeselectItem(*this, old);
    }
    m_selected = { indexPath };
    if (auto cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(true);
    if (d)
        d->didSelectItem(*this, indexPath);
}

void CollectionView::userTapped(CollectionViewCell& cell)
{
    if (auto path = indexPathForCell(cell))
        selectItem(*path);
}

}
