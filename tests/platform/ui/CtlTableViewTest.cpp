#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace ui;

namespace {

// A list screen's side of a table: rows from a vector, cells reused by identifier.
struct Rows : TableViewDataSource, TableViewDelegate {
    std::vector<std::vector<std::string>> sections { {} };
    double height = 44;
    double headerHeight = -1;   // < 0: the table's default
    std::vector<IndexPath> selected, deselected;
    int cellRequests = 0;

    int numberOfSections(TableView&) override { return static_cast<int>(sections.size()); }
    int numberOfRows(TableView&, int s) override { return static_cast<int>(sections[static_cast<size_t>(s)].size()); }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& p) override
    {
        ++cellRequests;
        auto cell = table.dequeueReusableCell("row");
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
        cell->textLabel()->setText(sections[static_cast<size_t>(p.section)][static_cast<size_t>(p.row)]);
        return cell;
    }
    double heightForRow(TableView&, const IndexPath&) override { return height; }
    double heightForHeader(TableView& t, int s) override
    {
        return headerHeight < 0 ? TableViewDelegate::heightForHeader(t, s) : headerHeight;
    }
    std::shared_ptr<View> viewForHeader(TableView&, int s) override
    {
        auto label = std::make_shared<Label>();
        label->setText("header " + std::to_string(s));
        return label;
    }
    void didSelectRow(TableView&, const IndexPath& p) override { selected.push_back(p); }
    void didDeselectRow(TableView&, const IndexPath& p) override { deselected.push_back(p); }
    // Rows from this one on can be deleted by a swipe.
    int editableFrom = 1 << 30;
    std::vector<IndexPath> committed;
    bool canEditRow(TableView&, const IndexPath& p) override { return p.row >= editableFrom; }
    void commitEditingStyle(TableView&, TableViewCellEditingStyle style, const IndexPath& p) override
    {
        if (style == TableViewCellEditingStyle::Delete)
            committed.push_back(p);
    }
    std::string titleForDeleteConfirmationButton(TableView&, const IndexPath&) override { return "解绑"; }
};

std::vector<std::string> numbered(int n)
{
    std::vector<std::string> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back("row " + std::to_string(i));
    return rows;
}

class CtlTableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.adoptCurrentThread();
        loop.reset();
        loop.setClock(clock);
        rows = std::make_shared<Rows>();
    }
    void TearDown() override
    {
        loop.reset();
        loop.setClock(std::make_shared<fnd::SystemClock>());
    }
    std::shared_ptr<TableView> makeTable(TableViewStyle style = TableViewStyle::Plain)
    {
        auto table = std::make_shared<TableView>(Rect(0, 0, 375, 667), style);
        table->dataSource = rows;
        table->delegate = rows;
        return table;
    }
    int cellSubviews(const TableView& table)
    {
        int n = 0;
        for (auto& v : table.subviews())
            n += dynamic_cast<TableViewCell*>(v.get()) ? 1 : 0;
        return n;
    }

    fnd::RunLoop& loop = fnd::RunLoop::main();
    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<Rows> rows;
};

}

TEST_F(CtlTableViewTest, ThousandRowsBuildOnlyTheVisibleOnesAndReuseCellsWhileScrolling)
{
    rows->sections = { numbered(1000) };
    auto table = makeTable();
    table->reloadData();
    EXPECT_EQ(table->contentSize().height, 44000);
    EXPECT_EQ(table->visibleCells().size(), 16u);   // 667 / 44 rounded up
    EXPECT_EQ(cellSubviews(*table), 16);
    EXPECT_EQ(rows->cellRequests, 16);

    std::set<int> seen;
    for (double y = 0; y <= 44000 - 667; y += 30) {
        table->setContentOffset({ 0, y });
        for (auto& p : table->indexPathsForVisibleRows())
            seen.insert(p.row);
        ASSERT_LE(cellSubviews(*table), 17);
    }
    EXPECT_EQ(seen.size(), 1000u) << "every row came on screen once";
    EXPECT_LE(table->cellsCreated(), 18) << "cells are reused, not made per row";

    // What shows is the right row at the right place.
    table->setContentOffset({ 0, 44 * 500 });
    auto cell = table->cellForRowAtIndexPath({ 0, 500 });
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "row 500");
    EXPECT_EQ(cell->frame(), Rect(0, 22000, 375, 44));
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 0 }), nullptr) << "off-screen rows have no cell";
}

TEST_F(CtlTableViewTest, TapOnACellSelectsItsRowAndTellsTheDelegate)
{
    rows->sections = { numbered(30) };
    auto window = std::make_shared<Window>();
    auto table = makeTable();
    window->addSubview(table);
    table->reloadData();

    auto cell = table->cellForRowAtIndexPath({ 0, 2 });
    ASSERT_TRUE(cell);
    window->sendTap(cell->convertPointTo(cell->bounds().center(), nullptr));
    ASSERT_EQ(rows->selected.size(), 1u);
    EXPECT_EQ(rows->selected[0], (IndexPath { 0, 2 }));
    EXPECT_TRUE(cell->isSelected());

    // The driver's selection of a row off screen scrolls it in first.
    table->selectRow({ 0, 25 });
    ASSERT_EQ(rows->selected.size(), 2u);
    EXPECT_EQ(rows->deselected, std::vector<IndexPath>({ { 0, 2 } }));
    ASSERT_TRUE(table->cellForRowAtIndexPath({ 0, 25 }));
    EXPECT_TRUE(table->cellForRowAtIndexPath({ 0, 25 })->isSelected());
    table->deselectRowAtIndexPath({ 0, 25 }, true);
    EXPECT_FALSE(table->indexPathForSelectedRow());

    // Selection from code does not call back.
    table->selectRowAtIndexPath(IndexPath { 0, 3 }, false);
    EXPECT_EQ(rows->selected.size(), 2u);
}

TEST_F(CtlTableViewTest, AnUnhurriedSwipeOpensTheDeleteButtonAndAnUpDragStillScrolls)
{
    rows->sections = { numbered(30) };
    rows->editableFrom = 2;
    auto window = std::make_shared<Window>();
    auto table = makeTable();
    window->addSubview(table);
    table->reloadData();
    auto centre = [&](int row) {
        auto cell = table->cellForRowAtIndexPath({ 0, row });
        return cell->convertPointTo(cell->bounds().center(), nullptr);
    };

    // A row that can not be edited lets the swipe go by.
    Point from = centre(1);
    window->sendPan(from, { from.x - 225, from.y }, 10);
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());

    // Moves shorter than a swipe's distance keep the table's own pan waiting.
    from = centre(3);
    window->sendPan(from, { from.x - 225, from.y }, 10);
    ASSERT_EQ(table->indexPathForDeleteConfirmation(), (IndexPath { 0, 3 }));
    auto opened = table->cellForRowAtIndexPath({ 0, 3 });
    opened->layoutIfNeeded();
    auto button = opened->viewWithAccessibilityIdentifier("deleteButton");
    ASSERT_TRUE(button);
    EXPECT_EQ(std::dynamic_pointer_cast<Button>(button)->currentTitle(), "解绑");
    window->sendTap(button->convertPointTo(button->bounds().center(), nullptr));
    EXPECT_EQ(rows->committed, std::vector<IndexPath>({ { 0, 3 } }));

    // An up drag on an editable row still scrolls the list.
    from = centre(6);
    window->sendPan(from, { from.x - 10, from.y - 300 }, 10, 0.5);
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());
    EXPECT_GT(table->contentOffset().y, 100);
}

TEST_F(CtlTableViewTest, SectionsHeadersAndTableHeaderLayOutInOrder)
{
    rows->sections = { numbered(2), numbered(3) };
    rows->headerHeight = 45;
    auto table = makeTable(TableViewStyle::Grouped);
    auto header = std::make_shared<View>(Rect(0, 0, 375, 100));
    table->setTableHeaderView(header);
    table->reloadData();
    EXPECT_EQ(table->rectForHeaderInSection(0), Rect(0, 100, 375, 45));
    EXPECT_EQ(table->rectForRow({ 0, 0 }), Rect(0, 145, 375, 44));
    // Grouped footers default to 10.
    EXPECT_EQ(table->rectForSection(0), Rect(0, 100, 375, 45 + 88 + 10));
    EXPECT_EQ(table->rectForRow({ 1, 0 }).y(), 100 + 143 + 45);
    ASSERT_TRUE(table->headerViewForSection(1));
    EXPECT_EQ(static_cast<Label&>(*table->headerViewForSection(1)).text(), "header 1");
    EXPECT_EQ(table->indexPathForRowAtPoint({ 10, 150 }), (IndexPath { 0, 0 }));
    EXPECT_FALSE(table->indexPathForRowAtPoint({ 10, 120 })) << "a header is no row";
}

TEST_F(CtlTableViewTest, InsertedAndDeletedRowsShowAfterTheChange)
{
    rows->sections = { numbered(3) };
    auto table = makeTable();
    table->reloadData();
    rows->sections[0].insert(rows->sections[0].begin(), "new first");
    table->insertRows({ { 0, 0 } });
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 0 })->textLabel()->text(), "new first");
    rows->sections[0].erase(rows->sections[0].begin() + 1, rows->sections[0].end());
    table->deleteRows({ { 0, 1 }, { 0, 2 }, { 0, 3 } });
    EXPECT_EQ(table->visibleCells().size(), 1u);
    EXPECT_EQ(table->contentSize().height, 44);
}

TEST_F(CtlTableViewTest, EmptyOrMissingDataSourceShowsNothing)
{
    auto table = std::make_shared<TableView>(Rect(0, 0, 375, 667));
    EXPECT_EQ(table->numberOfSections(), 0);
    EXPECT_TRUE(table->visibleCells().empty());
    rows->sections = { {} };
    rows->sections = { numbered(2) };
    table->dataSource = rows;
    EXPECT_EQ(table->numberOfRowsInSection(0), 2) << "a new data source is asked without a reload";
    rows->sections = { {} };
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    table->selectRow({ 0, 0 });
    EXPECT_TRUE(rows->selected.empty());
}

TEST_F(CtlTableViewTest, RegisteredIdentifiersAlwaysGiveACell)
{
    auto table = makeTable();
    int made = 0;
    table->registerCell("custom", [&](const std::string& id) {
        ++made;
        return std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, id);
    });
    auto cell = table->dequeueReusableCell("custom", { 0, 0 });
    ASSERT_TRUE(cell);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(cell->reuseIdentifier(), "custom");
    EXPECT_TRUE(cell->detailTextLabel());
    EXPECT_EQ(table->dequeueReusableCell("other"), nullptr);
}

TEST_F(CtlTableViewTest, ScrollToRowPutsItWhereAsked)
{
    rows->sections = { numbered(100) };
    auto table = makeTable();
    table->scrollToRow({ 0, 50 }, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, 2200);
    table->scrollToRow({ 0, 99 }, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, 4400 - 667) << "never past the end";
    table->scrollToRow({ 0, 0 }, TableViewScrollPosition::None, false);
    EXPECT_EQ(table->contentOffset().y, 0);
}

namespace {

// Rows of which only the odd ones may be deleted.
struct EditableRows : Rows {
    std::vector<IndexPath> deleted;
    bool canEditRow(TableView&, const IndexPath& p) override { return p.row % 2 == 1; }
    void commitEditingStyle(TableView&, TableViewCellEditingStyle style, const IndexPath& p) override
    {
        if (style == TableViewCellEditingStyle::Delete)
            deleted.push_back(p);
    }
};

}

TEST_F(CtlTableViewTest, ALeftSwipeOnADeletableRowOffersItsDeleteButton)
{
    auto editable = std::make_shared<EditableRows>();
    editable->sections = { numbered(6) };
    rows = editable;
    auto table = makeTable();
    auto window = std::make_shared<Window>();
    window->addSubview(table);
    table->reloadData();
    auto centre = [&](int row) { return table->convertPointTo(table->rectForRow({ 0, row }).center(), nullptr); };
    auto flick = [&](int row, double dx) {
        Point from = centre(row);
        window->sendPan(from, { from.x + dx, from.y }, 2, 0.05);
        Window::layoutAllWindows();
    };

    flick(0, -200);
    EXPECT_FALSE(table->indexPathForDeleteConfirmation()) << "row 0 cannot be deleted";
    flick(1, -200);
    ASSERT_EQ(table->indexPathForDeleteConfirmation(), IndexPath({ 0, 1 }));
    auto cell = table->cellForRowAtIndexPath({ 0, 1 });
    ASSERT_TRUE(cell && cell->showingDeleteConfirmation());

    // A tap elsewhere puts the button away without selecting anything.
    window->sendTap(centre(4));
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());
    EXPECT_TRUE(editable->selected.empty());

    flick(3, -200);
    flick(3, 200);
    EXPECT_FALSE(table->indexPathForDeleteConfirmation()) << "a right swipe puts it away";

    flick(5, -200);
    auto five = table->cellForRowAtIndexPath({ 0, 5 });
    ASSERT_TRUE(five && five->showingDeleteConfirmation());
    Rect button = five->convertRectTo(Rect(five->bounds().width() - 30, 10, 20, 20), nullptr);
    window->sendTap(button.center());
    EXPECT_EQ(editable->deleted, std::vector<IndexPath>({ { 0, 5 } }));
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());
    EXPECT_TRUE(editable->selected.empty());
}
