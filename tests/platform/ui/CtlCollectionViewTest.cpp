#include "platform/foundation/RunLoop.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <set>

using namespace ui;

namespace {

// The video grid's shape: two columns, items (W - 24) / 2 wide and 43 points taller.
struct Grid : CollectionViewDataSource, CollectionViewDelegate {
    int items = 5;
    bool customSize = true;
    std::vector<IndexPath> selected;
    int numberOfItems(CollectionView&, int) override { return items; }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& grid, const IndexPath& p) override
    {
        return grid.dequeueReusableCell("videoCollectionCell", p);
    }
    Size sizeForItem(CollectionView& grid, const IndexPath& p) override
    {
        if (!customSize)
            return CollectionViewDelegate::sizeForItem(grid, p);
        double w = (375 - 24) / 2.0;
        return { w, w + 43 };
    }
    EdgeInsets insetForSection(CollectionView&, int) override { return { 5, 10, 10, 10 }; }
    void didSelectItem(CollectionView&, const IndexPath& p) override { selected.push_back(p); }
};

class CtlCollectionViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.adoptCurrentThread();
        loop.reset();
        loop.setClock(clock);
        layout = std::make_shared<CollectionViewFlowLayout>();
        layout->minimumInteritemSpacing = 1;
        layout->minimumLineSpacing = 10;
        grid = std::make_shared<CollectionView>(Rect(0, 0, 375, 554), layout);
        model = std::make_shared<Grid>();
        grid->dataSource = model;
        grid->delegate = model;
    }
    void TearDown() override
    {
        loop.reset();
        loop.setClock(std::make_shared<fnd::SystemClock>());
    }
    fnd::RunLoop& loop = fnd::RunLoop::main();
    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<CollectionViewFlowLayout> layout;
    std::shared_ptr<CollectionView> grid;
    std::shared_ptr<Grid> model;
};

}

TEST_F(CtlCollectionViewTest, TwoColumnsSpreadAcrossTheInsets)
{
    double w = (375 - 24) / 2.0, h = w + 43;
    struct Case {
        int item;
        Rect frame;
    } cases[] = {
        { 0, { 10, 5, w, h } },
        { 1, { 375 - 10 - w, 5, w, h } },
        { 2, { 10, 5 + h + 10, w, h } },
        { 4, { 10, 5 + 2 * (h + 10), w, h } },   // an odd last item stays at the left
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid->frameForItem({ 0, c.item }), c.frame) << c.item;
    EXPECT_DOUBLE_EQ(grid->contentSize().height, 5 + 3 * h + 2 * 10 + 10);
}

TEST_F(CtlCollectionViewTest, LayoutDefaultsComeFromTheFlowLayout)
{
    model->customSize = false;
    layout->itemSize = { 100, 50 };
    grid->reloadData();
    // 355 points between the insets hold three items of 100 with at least 1 between them.
    EXPECT_EQ(grid->frameForItem({ 0, 2 }).x(), 375 - 10 - 100);
    EXPECT_EQ(grid->frameForItem({ 0, 3 }).y(), 5 + 50 + 10);
}

TEST_F(CtlCollectionViewTest, OnlyVisibleItemsAreBuiltAndCellsAreReused)
{
    model->items = 200;
    grid->reloadData();
    size_t first = grid->visibleCells().size();
    EXPECT_EQ(first, 6u);   // three rows of two meet the 554-point window
    std::set<int> seen;
    for (double y = 0; y < grid->contentSize().height - 554; y += 40) {
        grid->setContentOffset({ 0, y });
        for (auto& p : grid->indexPathsForVisibleItems())
            seen.insert(p.row);
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_LE(grid->cellsCreated(), 10);
}

TEST_F(CtlCollectionViewTest, TapSelectsTheItem)
{
    auto window = std::make_shared<Window>();
    window->addSubview(grid);
    auto cell = grid->cellForItemAtIndexPath({ 0, 3 });
    ASSERT_TRUE(cell);
    window->sendTap(cell->convertPointTo(cell->bounds().center(), nullptr));
    EXPECT_EQ(model->selected, std::vector<IndexPath>({ { 0, 3 } }));
    EXPECT_TRUE(cell->isSelected());
    grid->selectItem({ 0, 4 });
    EXPECT_EQ(model->selected.size(), 2u);
    EXPECT_FALSE(cell->isSelected());
}

namespace {

// A screen with a list and a grid (the discover tab's shape) answers both as one delegate.
struct ListAndGrid : TableViewDataSource, TableViewDelegate, CollectionViewDataSource, CollectionViewDelegate {
    int scrolls = 0;
    int numberOfRows(TableView&, int) override { return 0; }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath&) override { return nullptr; }
    int numberOfItems(CollectionView&, int) override { return 0; }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView&, const IndexPath&) override { return nullptr; }
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
};

}

TEST_F(CtlCollectionViewTest, OneScreenCanDelegateATableAndAGrid)
{
    auto screen = std::make_shared<ListAndGrid>();
    auto table = std::make_shared<TableView>(Rect(0, 0, 375, 500));
    table->delegate = screen;
    table->dataSource = screen;
    grid->delegate = screen;
    grid->dataSource = screen;
    table->setContentOffset({ 0, 10 });
    grid->setContentOffset({ 0, 10 });
    EXPECT_EQ(screen->scrolls, 2);
    EXPECT_EQ(grid->numberOfItemsInSection(0), 0);
}
