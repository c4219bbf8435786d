/*
 * Holds the state of a scrolling list and declares the calls that read and change it. The section
 * records in m_sections carry tops, heights, titles and views; the shown cells are kept apart from
 * them, keyed by index path, and spare cells by identifier. Row and section edits have a record of
 * their own, PendingUpdates, which goes to applyUpdates as one value. The data source and delegate
 * are held weakly, so their owner must keep them alive, and a use of either may find it gone.
 */
#pragma once

// A table: rows grouped in sections, asked of the data source, with heights, header and footer
// views from the delegate. Only the rows inside the visible bounds have cells; a cell that scrolls
// out goes to the reuse pool of its identifier, from which dequeueReusableCellWithIdentifier
// hands it out again. Data is loaded at the first layout or by reloadData(). A tap on a row
// selects it (will-select, then did-select); inserts and deletes must agree with the data source's
// new counts, or the table reloads everything and reports the mismatch.

#include "kit/ui/IndexPath.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {

// Enough for the shared pointers declared here; code that calls dequeueReusableCell or uses a cell
// has to include TableViewCell.h itself.
class TableViewCell;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
// The values run from 0 (Fade) to 6 (Middle), with Automatic set apart at 100. None is 5, so a
// zero-initialised value means Fade.
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

class TableView : public ScrollView {
public:
    // The delegate's marker of -1 under the table's name; it is no length and must not enter a sum
    // of heights.
    static constexpr double automaticDimension = TableViewDelegate::automaticDimension;

    static std::shared_ptr<TableView> create(Rect frame, TableViewStyle style = TableViewStyle::Plain);
    TableView(Rect frame, TableViewStyle style);

    TableViewStyle style() const { return m_style; }
    // Null when no data source is set or its last owner has let it go. The returned pointer keeps
    // it alive for as long as the caller holds it.
    std::shared_ptr<TableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    std::shared_ptr<TableViewDelegate> delegate() const { return m_tableDelegate.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight() const { return m_rowHeight; }
    // Only stores the height; unlike the separator setters below, it requests no layout.
    void setRowHeight(double height) { m_rowHeight = height; }
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height) { m_sectionHeaderHeight = height; }
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height) { m_sectionFooterHeight = height; }
    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    // The comma makes one statement of two steps: the style is stored first, then a layout is
    // requested, which reads the new value.
    void setSeparatorStyle(TableViewCellSeparatorStyle style) { m_separatorStyle = style, setNeedsLayout(); }
    const Color& separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(Color color) { m_separatorColor = std::move(color), setNeedsLayout(); }
    EdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(EdgeInsets insets) { m_separatorInset = insets, setNeedsLayout(); }
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    const std::shared_ptr<View>& tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);
    const std::vector<std::string>& sectionIndexTitles() const { return m_sectionIndexTitles; }

    virtual void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void insertSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void beginUpdates();
    void endUpdates();

    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    template<typename Cell>
    std::shared_ptr<Cell> dequeueReusableCell(const std::string& identifier)
    {
        // The cast gives null when the dequeue gave null and also when the pooled cell is of
        // another class, so keep each identifier to one cell class.
        return std::dynamic_pointer_cast<Cell>(dequeueReusableCellWithIdentifier(identifier));
    }

    // Counts the stored sections without asking the data source, so it is 0 until m_sections is
    // filled and can differ from a data source that has changed since.
    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    Rect rectForSection(int section) const;
    Rect rectForHeaderInSection(int section) const;
    Rect rectForFooterInSection(int section) const;
    Rect rectForRowAtIndexPath(IndexPath indexPath) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    std::vector<IndexPath> indexPathsForRowsInRect(const Rect& rect) const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    // The cell of a visible row, or null.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    // The header view shown for a visible section, or null.
    std::shared_ptr<View> headerViewForSection(int section) const;

    void scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated);
    // One optional path is all the selection there is, so at most one row is selected.
    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(IndexPath indexPath, bool animated);
    // What a tap on a row does: asks the delegate, selects and tells it.
    void userSelectRowAtIndexPath(IndexPath indexPath);
    // The detail button of a TableViewCell calls this once the cell has found the table among its
    // superviews.
    void accessoryButtonTappedForCell(TableViewCell& cell);
    // What a swipe on a row and a tap on its delete button do: false when the row offers none.
    bool swipeToDeleteRowAtIndexPath(IndexPath indexPath);

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;
    std::vector<std::string> debugAttributes() const override;

private:
    // Keeps a section's measures as plain numbers, so that positions can be worked out for rows
    // that have no cell.
    struct Section {
        double top = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        // One height per row, since the delegate may answer differently for each index path.
        std::vector<double> rowHeights;
        std::string headerTitle;
        std::string footerTitle;
        std::shared_ptr<View> headerView;
        std::shared_ptr<View> footerView;
        double height() const;
    };
    // Deletes and inserts go to separate lists, so the order in which the two kinds were requested
    // is not recorded.
    struct PendingUpdates {
        std::vector<IndexPath> insertedRows;
        std::vector<IndexPath> deletedRows;
        std::vector<int> insertedSections;
        std::vector<int> deletedSections;
    };

    void computeGeometry();
    Section measureSection(TableViewDataSource& dataSource, TableViewDelegate* delegate, int section);
    // The record comes by non-const reference, so the call can fill in the section's title or view
    // besides returning the height.
    double headerHeight(TableViewDelegate* delegate, int section, Section& info);
    double footerHeight(TableViewDelegate* delegate, int section, Section& info);
    void layoutVisibleRows();
    void layoutSectionViews();
    void recycleAllCells();
    // The path is taken by value: a reference to a key of m_visibleCells would dangle once that
    // entry is erased.
    void recycleCell(IndexPath indexPath);
    void showCell(IndexPath indexPath);
    void placeSeparators(TableViewCell& cell, IndexPath indexPath) const;
    void applyUpdates(PendingUpdates updates);
    bool countsAgree(const PendingUpdates& updates, const std::vector<int>& oldCounts) const;
    // Const, so it can only return the new selection; storing it in m_selected is left to the
    // caller.
    std::optional<IndexPath> shiftedSelection(const PendingUpdates& updates) const;
    double headerViewsHeight() const;
    void placeTableHeaderAndFooter();
    std::shared_ptr<View> makeTitleView(const std::string& title, double height) const;

    TableViewStyle m_style;
    std::weak_ptr<TableViewDataSource> m_dataSource;
    std::weak_ptr<TableViewDelegate> m_tableDelegate;
    std::vector<Section> m_sections;
    // An ordered map: walking it visits the cells in index path order, with one cell at most for
    // each path.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> m_visibleCells;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> m_reusePool;
    std::vector<std::shared_ptr<View>> m_shownSectionViews;
    std::shared_ptr<View> m_tableHeaderView;
    std::shared_ptr<View> m_tableFooterView;
    std::shared_ptr<View> m_backgroundView;
    std::vector<std::string> m_sectionIndexTitles;
    std::optional<IndexPath> m_selected;
    std::optional<IndexPath> m_touchedRow;
    std::optional<PendingUpdates> m_pending;
    // A count and not a flag, so that nested begin and end calls can be matched.
    int m_updateDepth = 0;
    double m_rowHeight = 44;
    // Has no initial value here, unlike m_rowHeight, so the constructor must set it and the footer
    // height before they are read.
    double m_sectionHeaderHeight;
    double m_sectionFooterHeight;
    Color m_separatorColor = Color::rgb(0.78, 0.78, 0.8);
    // The 15 is the same number as the margin in TableViewCell.cpp, where a row's text or image
    // begins.
    EdgeInsets m_separatorInset { 0, 15, 0, 0 };
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    bool m_loaded = false;
    bool m_allowsSelection = true;
};

} // namespace kit::ui
