#pragma once

#include "platform/ui/CellRecycler.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ui {

class CollectionView;
class CollectionViewCell;

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    virtual int numberOfItems(CollectionView&, int section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView&, const IndexPath&) = 0;
};

// The grid's delegate is also its scroll delegate (set it as `grid->delegate`). The sizes and
// spacings default to the flow layout's.
class CollectionViewDelegate : public virtual ScrollViewDelegate {
public:
    virtual Size sizeForItem(CollectionView&, const IndexPath&);
    virtual EdgeInsets insetForSection(CollectionView&, int section);
    virtual double minimumLineSpacingForSection(CollectionView&, int section);
    virtual double minimumInteritemSpacingForSection(CollectionView&, int section);
    virtual void didSelectItem(CollectionView&, const IndexPath&) { }
    virtual void didDeselectItem(CollectionView&, const IndexPath&) { }
};

// A grid of items laid out by a flow layout. Like a table, it asks for cells only for the items
// on screen and reuses the cells that scroll off.
class CollectionView : public ScrollView {
public:
    using CellFactory = CellRecycler<CollectionViewCell>::Factory;

    CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout);
    ~CollectionView() override;
    const char* className() const override { return "CollectionView"; }

    std::weak_ptr<CollectionViewDataSource> dataSource;
    const std::shared_ptr<CollectionViewFlowLayout>& collectionViewLayout() const { return m_layout; }
    bool allowsSelection = true;

    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    // A cell for `reuseIdentifier`: a free one, else a new one from the registered factory (a
    // plain cell when nothing was registered).
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& reuseIdentifier, const IndexPath& indexPath);

    void reloadData();
    void insertItems(const std::vector<IndexPath>& indexPaths);
    void deleteItems(const std::vector<IndexPath>& indexPaths);

    int numberOfSections();
    int numberOfItemsInSection(int section);
    Rect frameForItem(const IndexPath& indexPath);
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell);
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::vector<IndexPath> indexPathsForSelectedItems() const;

    // From code, without the delegate.
    void selectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    // As a finger does it: scrolled into view, selected, the delegate told.
    void selectItem(const IndexPath& indexPath);

    int cellsCreated() const { return m_cells.created(); }
    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;
    void boundsSizeDidChange() override;

private:
    friend class CollectionViewCell;

    void loadIfNeeded();
    void computeLayout();
    void tile();
    void userTapped(CollectionViewCell& cell);
    std::shared_ptr<CollectionViewDelegate> gridDelegate() const;
    bool valid(const IndexPath& indexPath) const;

    std::shared_ptr<CollectionViewFlowLayout> m_layout;
    bool m_loaded = false;
    bool m_tiling = false;
    const CollectionViewDataSource* m_loadedSource = nullptr;
    std::vector<std::vector<Rect>> m_frames;
    // A grid reuses cells without an identifier too.
    CellRecycler<CollectionViewCell> m_cells { *this, true };
    std::vector<IndexPath> m_selected;
};

}
