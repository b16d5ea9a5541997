#pragma once

#include "platform/ui/CellRecycler.h"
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

class TableView;
class TableViewCell;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewCellSeparatorStyle { None, SingleLine };
enum class TableViewCellEditingStyle { None, Delete, Insert };

// What a table shows. Only numberOfRows and cellForRow must be answered.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath&) = 0;
    // Rows the user may delete: a left swipe on one brings up its delete button.
    virtual bool canEditRow(TableView&, const IndexPath&) { return false; }
    // The user tapped the delete button of the row.
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, const IndexPath&) { }
};

// How a table lays out and what a tap does. The table's delegate is also its scroll delegate:
// set it as `table->delegate`.
class TableViewDelegate : public virtual ScrollViewDelegate {
public:
    virtual double heightForRow(TableView&, const IndexPath&);
    virtual double heightForHeader(TableView&, int section);
    virtual double heightForFooter(TableView&, int section);
    virtual std::shared_ptr<View> viewForHeader(TableView&, int) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooter(TableView&, int) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) { }
    virtual void didSelectRow(TableView&, const IndexPath&) { }
    virtual void didDeselectRow(TableView&, const IndexPath&) { }
    // The text of a row's delete button.
    virtual std::string titleForDeleteConfirmationButton(TableView&, const IndexPath&) { return "删除"; }
};

// A vertical list of rows in sections. Heights of every row are asked when the data is
// (re)loaded; cells are asked for only for the rows on screen and go back to a reuse pool when
// they scroll off, so a table of thousands of rows holds a screenful of cells.
class TableView : public ScrollView {
public:
    using CellFactory = CellRecycler<TableViewCell>::Factory;

    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;
    const char* className() const override { return "TableView"; }

    TableViewStyle style() const { return m_style; }
    std::weak_ptr<TableViewDataSource> dataSource;

    double rowHeight = 44;
    double sectionHeaderHeight;   // plain 0, grouped 10
    double sectionFooterHeight;   // plain 0, grouped 10
    TableViewCellSeparatorStyle separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    std::optional<Color> separatorColor;
    bool allowsSelection = true;

    // Views above the first and below the last section; they scroll with the rows.
    const std::shared_ptr<View>& tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(std::shared_ptr<View> view);

    // Asks the data source and the delegate again and rebuilds the visible rows.
    void reloadData();
    // Row changes the data source has already made. Rows stay in place otherwise.
    void insertRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void deleteRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void reloadRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);

    // Reuse. A registered identifier always gives a cell (a new one from the factory when none
    // is free); an unregistered one gives nullptr when none is free.
    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier);
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier, const IndexPath& indexPath);

    // Geometry, from the last load.
    int numberOfSections();
    int numberOfRowsInSection(int section);
    Rect rectForRow(const IndexPath& indexPath);
    Rect rectForSection(int section);
    Rect rectForHeaderInSection(int section);
    Rect rectForFooterInSection(int section);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);

    // Cells on screen.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::shared_ptr<View> headerViewForSection(int section);
    std::shared_ptr<View> footerViewForSection(int section);

    void scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // Selection as code does it: no delegate callbacks.
    void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                              TableViewScrollPosition position = TableViewScrollPosition::None);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    // Selection as a finger does it: the row scrolls into view when needed, its cell is
    // selected, and the delegate hears didSelectRow (after didDeselectRow of the previous row).
    void selectRow(const IndexPath& indexPath);

    // The row whose delete button shows, if any.
    std::optional<IndexPath> indexPathForDeleteConfirmation() const { return m_deleteRow; }

    // How many cells the table has made in all (reuse keeps this near a screenful).
    int cellsCreated() const { return m_cells.created(); }
    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;
    void boundsSizeDidChange() override;

private:
    friend class TableViewCell;

    struct SectionGeometry {
        double top = 0;            // header starts here
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowTops;   // absolute
        std::vector<double> rowHeights;
        double rowsBottom = 0;     // where the footer starts
        double bottom = 0;         // after the footer
    };

    void loadIfNeeded();
    void computeGeometry();
    void tile();
    void placeSupplementary(bool header, int section, const Rect& visible,
                            std::map<int, std::shared_ptr<View>>& views);
    void removeAllVisible();
    void userTapped(TableViewCell& cell);
    // Swipes on rows: left on a row the data source lets go shows its delete button, right (or a
    // tap elsewhere) hides it again.
    void addRowSwipes();
    bool canSwipeRowAt(Point windowPoint);
    void rowSwipedLeft(Point windowPoint);
    void hideDeleteConfirmation();
    std::shared_ptr<TableViewDelegate> tableDelegate() const;
    Rect rowFrame(const IndexPath& indexPath) const;
    bool validIndexPath(const IndexPath& indexPath) const;

    TableViewStyle m_style;
    bool m_loaded = false;
    const TableViewDataSource* m_loadedSource = nullptr;
    bool m_tiling = false;
    std::vector<SectionGeometry> m_sections;
    // A cell without a reuse identifier is not reused.
    CellRecycler<TableViewCell> m_cells { *this, false };
    std::map<int, std::shared_ptr<View>> m_headers;
    std::map<int, std::shared_ptr<View>> m_footers;
    std::shared_ptr<View> m_tableHeaderView;
    std::shared_ptr<View> m_tableFooterView;
    std::optional<IndexPath> m_selected;
    std::optional<IndexPath> m_deleteRow;
};

}
