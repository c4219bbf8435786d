/*
 * Shows the rows of a data source in a scroll view, keeping cells only for rows on screen. Data
 * source and delegate are asked for counts, titles and heights once per load, and the answers are
 * kept in m_sections; rectangles, hit tests and scrolling are worked out from that copy. Each
 * layout pass then places section views and cells for the visible bounds, taking back cells that
 * scrolled away into a pool by identifier. Reloads and batched updates must recycle the cells
 * first, measure next and lay out last. Touches end in userSelectRowAtIndexPath(), the path that
 * consults the delegate about selection.
 */
#include "kit/ui/TableView.h"

#include "kit/foundation/Log.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <algorithm>

namespace kit::ui {

namespace {

// These two apply to a grouped section that has a title but neither a height nor a view from the
// delegate.
constexpr double groupedTitledHeaderHeight = 45;
constexpr double groupedTitledFooterHeight = 30;

bool contains(const std::vector<int>& values, int value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

// Summed afresh on each call, so the cost grows with the number of rows.
double TableView::Section::height() const
{
    double rows = 0;
    for (double h : rowHeights)
        rows += h;
    return headerHeight + rows + footerHeight;
}

std::shared_ptr<TableView> TableView::create(Rect frame, TableViewStyle style)
{
    return std::make_shared<TableView>(frame, style);
}

// Plain tables start with 22 point headers and footers, grouped ones with 10, which there also
// serves as the gap around sections without titles.
TableView::TableView(Rect frame, TableViewStyle style)
    : ScrollView(frame)
    , m_style(style)
    , m_sectionHeaderHeight(style == TableViewStyle::Plain ? 22 : 10)
    , m_sectionFooterHeight(style == TableViewStyle::Plain ? 22 : 10)
{
    setAlwaysBounceVertical(true);
    if (style == TableViewStyle::Grouped)
        setBackgroundColor(Color::groupTableViewBackgroundColor());
}

// One object serves both roles: this class asks it about rows, and the base class gets it as its
// scroll view delegate. An expired pointer clears both.
void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    m_tableDelegate = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    replaceHeldSubview(m_tableHeaderView, std::move(view));
    // The height of this view shifts the top of every section, so a loaded table measures again.
    // Before the first load there is nothing to correct, as reloadData() will measure anyway.
    if (m_loaded)
        computeGeometry();
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    replaceHeldSubview(m_tableFooterView, std::move(view));
    if (m_loaded)
        computeGeometry();
    setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> view)
{
    // The background goes to the bottom of the subviews; showCell() counts on that when it inserts
    // cells at index 1.
    replaceHeldSubview(m_backgroundView, std::move(view), 0);
    setNeedsLayout();
}

double TableView::headerViewsHeight() const
{
    return m_tableHeaderView ? m_tableHeaderView->frame().height() : 0;
}

// Picks the height in this order: a delegate height of zero or more, the height of the delegate's
// view, the default for a title, and last the default for an untitled section. A negative answer
// means automatic. With no delegate, a grouped header takes 45 with a title and 10 without; a
// plain one takes 22 or 0.
double TableView::headerHeight(TableViewDelegate* delegate, int section, Section& info)
{
    double height = delegate ? delegate->heightForHeaderInSection(*this, section) : automaticDimension;
    // A height of exactly 0 means no header, so the delegate is not asked to build a view for it.
    // The view is stored even when the height is fixed, because layoutSectionViews() needs it.
    if (delegate && height != 0)
        info.headerView = delegate->viewForHeaderInSection(*this, section);
    if (height >= 0)
        return height;
    if (info.headerView)
        return info.headerView->frame().height() > 0 ? info.headerView->frame().height() : m_sectionHeaderHeight;
    if (!info.headerTitle.empty())
        return m_style == TableViewStyle::Grouped ? groupedTitledHeaderHeight : m_sectionHeaderHeight;
    return m_style == TableViewStyle::Grouped ? m_sectionHeaderHeight : 0;
}

// Follows the same order as headerHeight(); an untitled plain section gets no footer, and a titled
// grouped one gets 30 by default.
double TableView::footerHeight(TableViewDelegate* delegate, int section, Section& info)
{
    double height = delegate ? delegate->heightForFooterInSection(*this, section) : automaticDimension;
    if (delegate && height != 0)
        info.footerView = delegate->viewForFooterInSection(*this, section);
    if (height >= 0)
        return height;
    if (info.footerView)
        return info.footerView->frame().height() > 0 ? info.footerView->frame().height() : m_sectionFooterHeight;
    if (!info.footerTitle.empty())
        return m_style == TableViewStyle::Grouped ? groupedTitledFooterHeight : m_sectionFooterHeight;
    return m_style == TableViewStyle::Grouped ? m_sectionFooterHeight : 0;
}

// Titles must be fetched before the heights, since headerHeight() and footerHeight() look at them
// in the Section to choose a default.
TableView::Section TableView::measureSection(TableViewDataSource& dataSource, TableViewDelegate* delegate, int section)
{
    Section info;
    info.headerTitle = dataSource.titleForHeaderInSection(*this, section);
    info.footerTitle = dataSource.titleForFooterInSection(*this, section);
    info.headerHeight = headerHeight(delegate, section, info);
    int rows = std::max(0, dataSource.numberOfRowsInSection(*this, section));
    for (int row = 0; row < rows; ++row) {
        double height = delegate ? delegate->heightForRowAtIndexPath(*this, { section, row }) : automaticDimension;
        // Any negative height stands for automatic and becomes m_rowHeight; 0 is kept and makes a
        // row that takes no space and gets no cell.
        info.rowHeights.push_back(height >= 0 ? height : m_rowHeight);
    }
    info.footerHeight = footerHeight(delegate, section, info);
    return info;
}

// Rebuilds m_sections from nothing, which also drops the title views cached there. Those on screen
// stay alive in m_shownSectionViews until the next layout removes them. Without a data source the
// content is just the table's header and footer views.
void TableView::computeGeometry()
{
    m_sections.clear();
    auto dataSource = m_dataSource.lock();
    auto delegate = m_tableDelegate.lock();
    double y = headerViewsHeight();
    if (dataSource) {
        int count = std::max(0, dataSource->numberOfSectionsInTableView(*this));
        for (int section = 0; section < count; ++section) {
            Section info = measureSection(*dataSource, delegate.get(), section);
            // Sections are stacked from the bottom of the table header view. With that view 50
            // high and a first section of a 22 header and three rows of 44, the first top is 50
            // and the second is 50 + 154 = 204.
            info.top = y;
            y += info.height();
            m_sections.push_back(std::move(info));
        }
        m_sectionIndexTitles = dataSource->sectionIndexTitlesForTableView(*this);
    }
    if (m_tableFooterView)
        y += m_tableFooterView->frame().height();
    setContentSize({ bounds().width(), y });
}

int TableView::numberOfRowsInSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return 0;
    return int(m_sections[size_t(section)].rowHeights.size());
}

Rect TableView::rectForSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return {};
    auto& info = m_sections[size_t(section)];
    return { 0, info.top, bounds().width(), info.height() };
}

Rect TableView::rectForHeaderInSection(int section) const
{
    // The empty rectangle for a bad index also guards the lookup in m_sections below.
    Rect rect = rectForSection(section);
    if (rect.isEmpty())
        return {};
    return { 0, rect.y(), rect.width(), m_sections[size_t(section)].headerHeight };
}

Rect TableView::rectForFooterInSection(int section) const
{
    Rect rect = rectForSection(section);
    if (rect.isEmpty())
        return {};
    double height = m_sections[size_t(section)].footerHeight;
    // Measured back from the end of the section, so the rows need not be added up again here.
    return { 0, rect.maxY() - height, rect.width(), height };
}

// Adds up the rows before this one, so a lookup costs more the further down its section the row
// lies. A path outside the measured rows gives an empty rectangle.
Rect TableView::rectForRowAtIndexPath(IndexPath indexPath) const
{
    if (indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return {};
    auto& info = m_sections[size_t(indexPath.section)];
    double y = info.top + info.headerHeight;
    for (int row = 0; row < indexPath.row; ++row)
        y += info.rowHeights[size_t(row)];
    return { 0, y, bounds().width(), info.rowHeights[size_t(indexPath.row)] };
}

// Returns paths ordered by section and then row; layoutVisibleRows() relies on that order for its
// binary search.
std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) const
{
    std::vector<IndexPath> found;
    for (int section = 0; section < int(m_sections.size()); ++section) {
        auto& info = m_sections[size_t(section)];
        if (info.top >= rect.maxY() || info.top + info.height() <= rect.minY())
            continue;
        double y = info.top + info.headerHeight;
        for (int row = 0; row < int(info.rowHeights.size()); ++row) {
            double height = info.rowHeights[size_t(row)];
            // Touching edges do not count as overlap. With rows of 44 from y = 0, a rectangle from
            // 44 to 88 finds only row 1.
            if (height > 0 && y < rect.maxY() && y + height > rect.minY())
                found.push_back({ section, row });
            y += height;
        }
    }
    return found;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const
{
    // A strip 0.001 high stands in for the point. On the border of two rows the lower one wins: y
    // = 44 with rows of 44 gives row 1. A point over a header, a footer or empty space finds no
    // row.
    auto rows = indexPathsForRowsInRect({ 0, point.y, bounds().width(), 0.001 });
    if (rows.empty() || point.x < 0 || point.x >= bounds().width())
        return std::nullopt;
    return rows.front();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const
{
    return indexPathsForRowsInRect(bounds());
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells()
{
    // A pending layout may still replace cells, so it is run before they are handed out.
    if (needsLayout())
        layoutIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (auto& [indexPath, cell] : m_visibleCells)
        cells.push_back(cell);
    return cells;
}

// Gives only cells now laid out, and null for a row that is scrolled away; it does not ask the
// data source for that one row.
std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath indexPath)
{
    if (needsLayout())
        layoutIfNeeded();
    auto found = m_visibleCells.find(indexPath);
    return found == m_visibleCells.end() ? nullptr : found->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const
{
    for (auto& [indexPath, shown] : m_visibleCells) {
        if (shown.get() == &cell)
            return indexPath;
    }
    return std::nullopt;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return nullptr;
    auto& view = m_sections[size_t(section)].headerView;
    // A section can hold a view that is off screen, so the superview tells whether it is really
    // shown.
    return view && view->superview().get() == this ? view : nullptr;
}

// Hands over a pooled cell, last in first out, and the pool gives up its reference. Null means the
// data source has to make a new cell.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    auto found = m_reusePool.find(identifier);
    if (found == m_reusePool.end() || found->second.empty())
        return nullptr;
    auto cell = std::move(found->second.back());
    found->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

// The path is taken by value because recycleAllCells() passes a key of the very map entry that is
// erased here.
void TableView::recycleCell(IndexPath indexPath)
{
    auto found = m_visibleCells.find(indexPath);
    if (found == m_visibleCells.end())
        return;
    auto cell = std::move(found->second);
    m_visibleCells.erase(found);
    cell->removeFromSuperview();
    cell->setHighlighted(false);
    // The delegate hears of it while the cell is out of the table but not yet in the pool, so a
    // dequeue from this callback cannot return the same cell.
    if (auto delegate = m_tableDelegate.lock())
        delegate->didEndDisplayingCell(*this, *cell, indexPath);
    // A cell without an identifier could never be asked for again, so the table lets go of it.
    if (!cell->reuseIdentifier().empty())
        m_reusePool[cell->reuseIdentifier()].push_back(std::move(cell));
}

void TableView::recycleAllCells()
{
    // Starts from begin() each time because recycleCell() erases entries and would invalidate a
    // running iterator.
    while (!m_visibleCells.empty())
        recycleCell(m_visibleCells.begin()->first);
    for (auto& view : m_shownSectionViews)
        view->removeFromSuperview();
    m_shownSectionViews.clear();
}

// Gets a cell for one visible row, sets it up and records it. The delegate is told last, when the
// cell has its frame and can be found through indexPathForCell().
void TableView::showCell(IndexPath indexPath)
{
    auto dataSource = m_dataSource.lock();
    if (!dataSource)
        return;
    auto cell = dataSource->cellForRowAtIndexPath(*this, indexPath);
    // The row stays blank and unrecorded, so the next layout pass asks for its cell again.
    if (!cell) {
        log::error("table: the data source gave no cell for a row");
        return;
    }
    cell->setFrame(rectForRowAtIndexPath(indexPath));
    cell->setNeedsLayout(); // A reused cell of the same size holds texts of another length.
    // Selection belongs to the table, not the cell: a pooled cell may still carry the state of its
    // former row.
    cell->setSelected(m_selected == indexPath);
    // Cells go in just above the background view, or at the very bottom without one, so that
    // section views stay in front of them.
    insertSubview(cell, m_backgroundView ? 1 : 0);
    m_visibleCells[indexPath] = cell;
    if (auto delegate = m_tableDelegate.lock())
        delegate->willDisplayCell(*this, *cell, indexPath);
}

// Brings m_visibleCells in line with the visible rows: recycles those that left, moves those that
// stayed and fetches those that are new. Recycling comes first so that the data source can reuse
// the freed cells at once.
void TableView::layoutVisibleRows()
{
    auto visible = indexPathsForVisibleRows();
    // Collected first because recycleCell() erases from the map this loop walks.
    std::vector<IndexPath> gone;
    for (auto& [indexPath, cell] : m_visibleCells) {
        if (!std::binary_search(visible.begin(), visible.end(), indexPath))
            gone.push_back(indexPath);
    }
    for (auto& indexPath : gone)
        recycleCell(indexPath);
    for (auto& indexPath : visible) {
        auto found = m_visibleCells.find(indexPath);
        if (found != m_visibleCells.end())
            found->second->setFrame(rectForRowAtIndexPath(indexPath));
        else
            showCell(indexPath);
        // Looked up again, since showCell() records nothing when the data source gave no cell.
        // Separators are set on kept cells too, as their place in the section decides them.
        if (auto shown = m_visibleCells.find(indexPath); shown != m_visibleCells.end())
            placeSeparators(*shown->second, indexPath);
    }
}

// Rows are parted by a line inset from the left; a grouped section is closed by full-width edges
// instead, so that no inset line hangs below its last row.
void TableView::placeSeparators(TableViewCell& cell, IndexPath indexPath) const
{
    // Starts with no lines at all, which is what the None style leaves on the cell.
    CellSeparators separators { m_separatorColor, std::nullopt, false, false };
    if (m_separatorStyle != TableViewCellSeparatorStyle::None) {
        bool grouped = m_style == TableViewStyle::Grouped;
        bool last = indexPath.row + 1 >= numberOfRowsInSection(indexPath.section);
        // In a grouped section of three rows, row 0 gets the edge above and an inset line below,
        // row 1 only the inset line, and row 2 only the edge below. A single row gets both edges.
        separators.edgeAbove = grouped && indexPath.row == 0;
        separators.edgeBelow = grouped && last;
        if (!separators.edgeBelow)
            separators.insetBelow = m_separatorInset.left;
    }
    cell.setSeparators(std::move(separators));
}

std::shared_ptr<View> TableView::makeTitleView(const std::string& title, double height) const
{
    auto view = View::create({ 0, 0, bounds().width(), height });
    view->setBackgroundColor(m_style == TableViewStyle::Plain ? Color::rgb(0.97, 0.97, 0.97) : Color::clear());
    // Leaves 15 points on each side; the lower bound of 0 keeps a very narrow table from giving a
    // negative width.
    auto label = Label::create({ 15, 0, std::max(0.0, bounds().width() - 30), height });
    label->setText(title);
    label->setFont(m_style == TableViewStyle::Plain ? Font::boldSystemFont(17) : Font::systemFont(14));
    view->addSubview(label);
    return view;
}

// Takes all section views out and puts back those in sight, which also brings them in front of the
// cells. They sit at their place in the content and scroll along with the rows.
void TableView::layoutSectionViews()
{
    for (auto& view : m_shownSectionViews)
        view->removeFromSuperview();
    m_shownSectionViews.clear();
    Rect visible = bounds();
    for (int section = 0; section < int(m_sections.size()); ++section) {
        auto& info = m_sections[size_t(section)];
        auto place = [&](std::shared_ptr<View>& view, const std::string& title, Rect rect) {
            if (rect.isEmpty() || !rect.intersects(visible))
                return;
            // A title view is built only when it first comes into sight. Since `view` refers to
            // the field in the Section, it is then kept until the next measuring.
            if (!view && !title.empty())
                view = makeTitleView(title, rect.height());
            if (!view)
                return;
            view->setFrame(rect);
            addSubview(view);
            m_shownSectionViews.push_back(view);
        };
        place(info.headerView, info.headerTitle, rectForHeaderInSection(section));
        place(info.footerView, info.footerTitle, rectForFooterInSection(section));
    }
}

// Stretches both views to the width of the table but keeps their own heights, which
// computeGeometry() has already counted in.
void TableView::placeTableHeaderAndFooter()
{
    double width = bounds().width();
    if (m_tableHeaderView)
        m_tableHeaderView->setFrame({ 0, 0, width, m_tableHeaderView->frame().height() });
    if (m_tableFooterView) {
        double height = m_tableFooterView->frame().height();
        // Placed up from the end of the content: with a content height of 500 and a footer of 40
        // it starts at 460. The content size must therefore be current.
        m_tableFooterView->setFrame({ 0, contentSize().height - height, width, height });
    }
}

void TableView::layoutSubviews()
{
    // The first layout does the first load, so a table that is never laid out asks its data source
    // for nothing unless other code loads it.
    if (!m_loaded)
        return reloadData();
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
    // Only the width follows a resize here; heights are not asked for again until the table is
    // measured.
    if (contentSize().width != bounds().width())
        setContentSize({ bounds().width(), contentSize().height });
    placeTableHeaderAndFooter();
    layoutSectionViews();
    layoutVisibleRows();
}

// Drops the selection without telling the delegate, then measures and lays out at once instead of
// waiting for a layout pass.
void TableView::reloadData()
{
    // Callbacks below run code of the data source and delegate, which may drop the last outside
    // reference to the table.
    auto keepAlive = sharedSelf<TableView>();
    // Set before any callback, so that a layout or scroll started from one does not begin another
    // first load.
    m_loaded = true;
    m_selected.reset();
    // Must come before measuring: didEndDisplayingCell() reports old paths, and the delegate can
    // still look these up in the old sections.
    recycleAllCells();
    computeGeometry();
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
    placeTableHeaderAndFooter();
    layoutSectionViews();
    layoutVisibleRows();
}

// Calls nest, and only the outermost one starts a fresh batch.
void TableView::beginUpdates()
{
    if (m_updateDepth++ == 0)
        m_pending = PendingUpdates {};
}

void TableView::endUpdates()
{
    // An end without a begin is ignored, and inner ends only count down.
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    // The batch is moved out first, so a callback that begins its own update while this one is
    // applied starts with a clean one.
    auto updates = std::move(*m_pending);
    m_pending.reset();
    applyUpdates(std::move(updates));
}

// The inner begin and end let this work alone or inside a batch: alone it is applied at once,
// otherwise it waits for the outer end. Paths are numbered as after the update.
void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation)
{
    beginUpdates();
    m_pending->insertedRows.insert(m_pending->insertedRows.end(), indexPaths.begin(), indexPaths.end());
    endUpdates();
}

// Paths are numbered as before the update, whatever else the same batch inserts.
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation)
{
    beginUpdates();
    m_pending->deletedRows.insert(m_pending->deletedRows.end(), indexPaths.begin(), indexPaths.end());
    endUpdates();
}

void TableView::insertSections(const std::vector<int>& sections, TableViewRowAnimation)
{
    beginUpdates();
    m_pending->insertedSections.insert(m_pending->insertedSections.end(), sections.begin(), sections.end());
    endUpdates();
}

void TableView::deleteSections(const std::vector<int>& sections, TableViewRowAnimation)
{
    beginUpdates();
    m_pending->deletedSections.insert(m_pending->deletedSections.end(), sections.begin(), sections.end());
    endUpdates();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>&, TableViewRowAnimation)
{
    beginUpdates(); // The rows ask for their cells again when the update is applied.
    endUpdates();
}

void TableView::reloadSections(const std::vector<int>&, TableViewRowAnimation)
{
    // An empty batch is enough, because applyUpdates() measures everything and fetches all visible
    // cells again.
    beginUpdates();
    endUpdates();
}

// Checks that the data source already reports the counts that the old ones and the batch lead to.
// The caller has to change its data before the update is applied.
bool TableView::countsAgree(const PendingUpdates& updates, const std::vector<int>& oldCounts) const
{
    auto dataSource = m_dataSource.lock();
    if (!dataSource)
        return false;
    auto& self = const_cast<TableView&>(*this);
    std::vector<int> survivors;
    for (int section = 0; section < int(oldCounts.size()); ++section) {
        // Old numbers of the sections that remain, in order; they are paired below with the new
        // sections that were not inserted.
        if (!contains(updates.deletedSections, section))
            survivors.push_back(section);
    }
    int newCount = int(survivors.size() + updates.insertedSections.size());
    if (dataSource->numberOfSectionsInTableView(self) != newCount)
        return false;
    size_t next = 0;
    for (int section = 0; section < newCount; ++section) {
        int rows = dataSource->numberOfRowsInSection(self, section);
        if (contains(updates.insertedSections, section))
            continue;
        // Reached when an inserted number is repeated or out of range, so that fewer new sections
        // were skipped than the total assumed.
        if (next >= survivors.size())
            return false;
        int old = survivors[next++];
        auto inSection = [](const std::vector<IndexPath>& paths, int s) {
            return int(std::count_if(paths.begin(), paths.end(), [s](const IndexPath& p) { return p.section == s; }));
        };
        // Inserted rows are counted by new section number and deleted rows by old one. With old
        // counts 3 and 2, a section inserted at 0 and one row deleted from old section 0, new
        // section 1 must have 3 + 0 - 1 = 2 rows.
        int expected = oldCounts[size_t(old)] + inSection(updates.insertedRows, section) - inSection(updates.deletedRows, old);
        if (rows != expected)
            return false;
    }
    return true;
}

// Follows the selected row to its new path, or gives nothing if its row or section was deleted.
// Deletions compare with the old path and come first; insertions then compare with the path as
// moved so far.
std::optional<IndexPath> TableView::shiftedSelection(const PendingUpdates& updates) const
{
    if (!m_selected || contains(updates.deletedSections, m_selected->section)
        || std::find(updates.deletedRows.begin(), updates.deletedRows.end(), *m_selected) != updates.deletedRows.end())
        return std::nullopt;
    IndexPath moved = *m_selected;
    for (int deleted : updates.deletedSections)
        moved.section -= deleted < m_selected->section ? 1 : 0;
    auto insertedSections = updates.insertedSections;
    std::sort(insertedSections.begin(), insertedSections.end());
    for (int inserted : insertedSections)
        moved.section += inserted <= moved.section ? 1 : 0;
    for (auto& deleted : updates.deletedRows)
        moved.row -= deleted.section == m_selected->section && deleted.row < m_selected->row ? 1 : 0;
    auto insertedRows = updates.insertedRows;
    // Ascending order matters, as each insertion can push the row into reach of the next. From row
    // 3, inserts at 0 and 4 give 4 and then 5; taken the other way round, the one at 4 would be
    // missed.
    std::sort(insertedRows.begin(), insertedRows.end());
    for (auto& inserted : insertedRows)
        moved.row += inserted.section == moved.section && inserted.row <= moved.row ? 1 : 0;
    return moved;
}

// Nothing is animated: the table is measured again and its visible cells are fetched anew, but
// unlike a reload the selection survives.
void TableView::applyUpdates(PendingUpdates updates)
{
    if (!m_loaded)
        return; // The first layout loads everything anyway.
    auto keepAlive = sharedSelf<TableView>();
    std::vector<int> oldCounts;
    // Taken now, because measuring overwrites the old counts.
    for (auto& section : m_sections)
        oldCounts.push_back(int(section.rowHeights.size()));
    if (!countsAgree(updates, oldCounts)) {
        log::error("table: the rows after an update do not match the rows inserted and deleted; reloading all");
        return reloadData();
    }
    auto selection = shiftedSelection(updates);
    recycleAllCells();
    computeGeometry();
    // Has to be in place before the rows are laid out, since showCell() reads it to mark the cell.
    m_selected = selection;
    layoutSectionViews();
    layoutVisibleRows();
}

void TableView::scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated)
{
    if (!m_loaded)
        reloadData();
    Rect row = rectForRowAtIndexPath(indexPath);
    if (row.isEmpty())
        return;
    Rect visible = bounds();
    EdgeInsets inset = contentInset();
    // None means the least movement: stay if the row is fully inside the insets, otherwise bring
    // it to the edge it lies beyond.
    if (position == TableViewScrollPosition::None) {
        if (row.minY() >= visible.minY() + inset.top && row.maxY() <= visible.maxY() - inset.bottom)
            return;
        position = row.minY() < visible.minY() + inset.top ? TableViewScrollPosition::Top : TableViewScrollPosition::Bottom;
    }
    double y = row.minY() - inset.top;
    // Centres the row in the area between the insets. For a row from 440 to 484, a height of 480
    // and a top inset of 64, the offset is 462 - 64 - 208 = 190; Top would give 376 and Bottom 4.
    if (position == TableViewScrollPosition::Middle)
        y = row.midY() - inset.top - (visible.height() - inset.top - inset.bottom) / 2;
    else if (position == TableViewScrollPosition::Bottom)
        y = row.maxY() - visible.height() + inset.bottom;
    // Rows near either end cannot reach the wished position without scrolling past the content, so
    // they stop at the limit.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({ contentOffset().x, y }, animated);
}

// Selects from code: the delegate is neither asked nor told. No path clears the selection, and a
// path outside the measured rows changes nothing.
void TableView::selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position)
{
    if (!indexPath) {
        if (m_selected)
            deselectRowAtIndexPath(*m_selected, animated);
        return;
    }
    if (indexPath->row < 0 || indexPath->row >= numberOfRowsInSection(indexPath->section))
        return;
    if (m_selected && *m_selected != *indexPath)
        deselectRowAtIndexPath(*m_selected, animated);
    // Stored before the cell is looked up, because that lookup may run a layout that creates the
    // cell from this value.
    m_selected = indexPath;
    if (auto cell = cellForRowAtIndexPath(*indexPath))
        cell->setSelected(true, animated);
    // Here None means no scrolling, unlike in scrollToRowAtIndexPath(), where it scrolls just far
    // enough.
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(*indexPath, position, animated);
}

// Also silent towards the delegate. A row out of sight needs no more than the reset, as its cell
// is set up from m_selected when it is next shown.
void TableView::deselectRowAtIndexPath(IndexPath indexPath, bool animated)
{
    if (m_selected == indexPath)
        m_selected.reset();
    auto found = m_visibleCells.find(indexPath);
    if (found != m_visibleCells.end())
        found->second->setSelected(false, animated);
}

// Handles a tap: asks the delegate, deselects the old row and tells, then selects the new row and
// tells. Tapping the selected row again skips the deselection but still reports the selection.
void TableView::userSelectRowAtIndexPath(IndexPath indexPath)
{
    if (!m_allowsSelection || indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return;
    auto keepAlive = sharedSelf<TableView>();
    auto delegate = m_tableDelegate.lock();
    // The delegate may refuse with no path or send the selection to another row, so the code below
    // uses the target and not the tapped path.
    std::optional<IndexPath> target = delegate ? delegate->willSelectRowAtIndexPath(*this, indexPath) : indexPath;
    if (!target)
        return;
    if (m_selected && *m_selected != *target) {
        // Copied because deselecting resets m_selected, while the delegate still needs the old
        // path.
        IndexPath old = *m_selected;
        deselectRowAtIndexPath(old, false);
        if (delegate)
            delegate->didDeselectRowAtIndexPath(*this, old);
    }
    selectRowAtIndexPath(target, false, TableViewScrollPosition::None);
    // Fetched again, as an earlier callback may have set another delegate.
    if (auto current = m_tableDelegate.lock())
        current->didSelectRowAtIndexPath(*this, *target);
}

void TableView::accessoryButtonTappedForCell(TableViewCell& cell)
{
    // A cell that is no longer shown has no path, and its tap is dropped.
    auto indexPath = indexPathForCell(cell);
    auto delegate = m_tableDelegate.lock();
    if (indexPath && delegate)
        delegate->accessoryButtonTappedForRowWithIndexPath(*this, *indexPath);
}

// The table removes nothing itself; the data source does so in its commit. True means the commit
// was requested, not that the row is gone.
bool TableView::swipeToDeleteRowAtIndexPath(IndexPath indexPath)
{
    auto dataSource = m_dataSource.lock();
    if (!dataSource || indexPath.section >= numberOfSections()
        || indexPath.row >= numberOfRowsInSection(indexPath.section)
        || !dataSource->canEditRowAtIndexPath(*this, indexPath))
        return false;
    dataSource->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, indexPath);
    return true;
}

void TableView::touchesBegan(const TouchSet& touches, const Event*)
{
    // A row left from an earlier touch must not be picked by this one.
    m_touchedRow.reset();
    if (!m_allowsSelection || touches.empty())
        return;
    m_touchedRow = indexPathForRowAtPoint(touches.front()->locationInView(this));
    if (!m_touchedRow)
        return;
    auto found = m_visibleCells.find(*m_touchedRow);
    if (found != m_visibleCells.end())
        found->second->setHighlighted(true);
}

// Once the finger has left the row, m_touchedRow is empty, so coming back neither highlights nor
// selects it.
void TableView::touchesMoved(const TouchSet& touches, const Event* event)
{
    if (!m_touchedRow || touches.empty())
        return;
    if (indexPathForRowAtPoint(touches.front()->locationInView(this)) != m_touchedRow)
        touchesCancelled(touches, event); // A finger that leaves the row picks nothing.
}

void TableView::touchesEnded(const TouchSet& touches, const Event*)
{
    if (!m_touchedRow || touches.empty())
        return;
    IndexPath row = *m_touchedRow;
    // Cleared before the selection callbacks run, as these may reload the table or change its
    // rows.
    m_touchedRow.reset();
    auto found = m_visibleCells.find(row);
    if (found != m_visibleCells.end())
        found->second->setHighlighted(false);
    // Tested again at the end, because the content may have moved under a finger that kept still.
    if (indexPathForRowAtPoint(touches.front()->locationInView(this)) == row)
        userSelectRowAtIndexPath(row);
}

// Takes back the highlight and forgets the row, leaving the selection as it was.
void TableView::touchesCancelled(const TouchSet&, const Event*)
{
    if (!m_touchedRow)
        return;
    auto found = m_visibleCells.find(*m_touchedRow);
    if (found != m_visibleCells.end())
        found->second->setHighlighted(false);
    m_touchedRow.reset();
}

std::vector<std::string> TableView::debugAttributes() const
{
    auto words = ScrollView::debugAttributes();
    if (m_style == TableViewStyle::Grouped)
        words.push_back("grouped");
    return words;
}

} // namespace kit::ui
