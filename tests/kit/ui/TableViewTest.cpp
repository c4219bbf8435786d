/*
 * Tests a TableView against a data source whose row counts, titles and answers can be changed, and
 * checks geometry, cell reuse, selection, editing and cell layout. TableRows serves as both data
 * source and delegate and records the delegate calls in order. A test changes the row counts first
 * and then tells the table, which asks for the new numbers. Cells exist only after a layout, so
 * most tests lay out the root before they tap or look at a cell. The last three tests look at how
 * cells place their title and detail labels.
 */
#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

using namespace kit::ui;

namespace {

// TableRows of alternating heights (40, 60, ...), one section per entry of `rows`.
class TableRows : public TableViewDataSource, public TableViewDelegate {
public:
    // One entry per section, holding its row count; the default is a single section of 100 rows.
    std::vector<int> rows { 100 };
    std::vector<std::string> titles;
    // Counts just the cells made new, so a count that stays the same while scrolling proves reuse.
    int created = 0;
    std::vector<std::string> calls;
    // When set, a tap on another row selects this one in its place, unless `refuse` is set too.
    std::optional<IndexPath> redirect;
    bool refuse = false;

    int numberOfSectionsInTableView(TableView&) override { return int(rows.size()); }
    // Throws for a section that does not exist, so the table has to check the section before it
    // asks.
    int numberOfRowsInSection(TableView&, int section) override { return rows.at(size_t(section)); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override
    {
        // Null when no cell is waiting for reuse; a new one is then made under the same
        // identifier, so it can be found later.
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = TableViewCell::create(TableViewCellStyle::Default, "row");
            ++created;
        }
        // Set on each call, because a reused cell still carries its former row's text. Section 0,
        // row 5 reads "0.5".
        cell->textLabel()->setText(std::to_string(path.section) + "." + std::to_string(path.row));
        return cell;
    }
    std::string titleForHeaderInSection(TableView&, int section) override
    {
        // Sections beyond the titles given get an empty text, and the table then leaves out their
        // header.
        return size_t(section) < titles.size() ? titles[size_t(section)] : std::string();
    }
    // Each even and odd pair takes 100 points, so row 4 starts at 200 and row 5 at 240.
    double heightForRowAtIndexPath(TableView&, IndexPath path) override { return path.row % 2 ? 60 : 40; }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath path) override
    {
        // Recorded before the decision, so a refused tap still leaves its "will" entry.
        calls.push_back("will " + std::to_string(path.row));
        if (refuse)
            return std::nullopt;
        return redirect ? redirect : path;
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath path) override { calls.push_back("did " + std::to_string(path.row)); }
    void didDeselectRowAtIndexPath(TableView&, IndexPath path) override
    {
        calls.push_back("deselect " + std::to_string(path.row));
    }
    // Only odd rows may be edited.
    bool canEditRowAtIndexPath(TableView&, IndexPath path) override { return path.row % 2 == 1; }
    void commitEditingStyle(TableView&, TableViewCellEditingStyle style, IndexPath path) override
    {
        if (style == TableViewCellEditingStyle::Delete)
            calls.push_back("delete " + std::to_string(path.row));
    }
};

struct TableViewTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<TableRows> rows = std::make_shared<TableRows>();
    std::shared_ptr<View> root = View::create({ 0, 0, 320, 480 });
    std::shared_ptr<TableView> table = TableView::create({ 0, 0, 320, 200 });

    void SetUp() override
    {
        table->setDataSource(rows);
        table->setDelegate(rows);
        root->addSubview(table);
    }
    std::vector<int> visibleRows()
    {
        std::vector<int> shown;
        // Keeps the row numbers and drops the sections, so it suits tests with one section.
        for (auto& path : table->indexPathsForVisibleRows())
            shown.push_back(path.row);
        return shown;
    }
    void tap(Point point)
    {
        // Points are in the root's coordinates, not the table's, which matters once the table is
        // moved or rotated.
        TouchDispatcher touches(root);
        touches.touchesBegan({ point });
        touches.touchesEnded();
    }
};

} // namespace

TEST_F(TableViewTest, onlyVisibleRowsHaveCellsAndScrolledOutCellsAreReused)
{
    root->layoutIfNeeded(); // The first layout loads the data.
    EXPECT_EQ(table->contentSize(), (Size { 320, 50 * 40 + 50 * 60 }));
    EXPECT_EQ(visibleRows(), (std::vector<int> { 0, 1, 2, 3 })); // 0-40, 40-100, 100-140, 140-200.
    EXPECT_EQ(rows->created, 4);

    // The window now covers 100 to 300. Row 1 ends exactly at 100 and no longer counts as visible;
    // row 5 ends at 300 and does.
    table->setContentOffset({ 0, 100 });
    root->layoutIfNeeded();
    EXPECT_EQ(visibleRows(), (std::vector<int> { 2, 3, 4, 5 }));
    EXPECT_EQ(rows->created, 4); // TableRows 4 and 5 took the cells of rows 0 and 1.
    // A row that was scrolled out has no cell, so callers must expect null.
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 0 }), nullptr);
    auto fifth = table->cellForRowAtIndexPath({ 0, 5 });
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(fifth->frame(), (Rect { 0, 240, 320, 60 }));
    EXPECT_EQ(fifth->textLabel()->text(), "0.5");

    // The last row ends at 5000, so the offset is 4800. Its cell is there without a further layout
    // call, and rows 96 to 99 again need just four cells.
    table->scrollToRowAtIndexPath({ 0, 99 }, TableViewScrollPosition::Bottom, false);
    EXPECT_EQ(table->contentOffset().y, 5000 - 200);
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 99 })->textLabel()->text(), "0.99");
    EXPECT_EQ(rows->created, 4);
}

TEST_F(TableViewTest, sectionTitlesGetHeadersAndShiftTheRows)
{
    rows->rows = { 2, 3 };
    rows->titles = { "Friends", "Others" };
    table->setFrame({ 0, 0, 320, 480 });
    table->reloadData();
    // Headers are 22 points high. Section 0 takes 22 + 40 + 60 = 122, so the second header spans
    // 122 to 144 and row 2 of section 1 starts at 144 + 100 = 244.
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 0 }), (Rect { 0, 22, 320, 40 }));
    EXPECT_EQ(table->rectForHeaderInSection(1), (Rect { 0, 122, 320, 22 }));
    EXPECT_EQ(table->rectForRowAtIndexPath({ 1, 2 }), (Rect { 0, 144 + 100, 320, 40 }));
    auto header = table->headerViewForSection(1);
    ASSERT_NE(header, nullptr);
    // The cast is unchecked and relies on the header's first subview being its label.
    EXPECT_EQ(std::static_pointer_cast<Label>(header->subviews().front())->text(), "Others");
}

TEST_F(TableViewTest, aTapOnARowAsksTheDelegateAndSelects)
{
    root->layoutIfNeeded();
    tap({ 100, 50 }); // Row 1.
    EXPECT_EQ(rows->calls, (std::vector<std::string> { "will 1", "did 1" }));
    EXPECT_TRUE(table->cellForRowAtIndexPath({ 0, 1 })->isSelected());

    rows->calls.clear();
    // The tap at 10 hits row 0, but the delegate's answer sends the selection to row 3. The old
    // selection is cleared after the question and before "did 3".
    rows->redirect = IndexPath { 0, 3 };
    tap({ 100, 10 });
    EXPECT_EQ(rows->calls, (std::vector<std::string> { "will 0", "deselect 1", "did 3" }));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath { 0, 3 }));

    rows->calls.clear();
    // A refusal leaves the earlier selection alone: there is no "deselect", and row 3 stays
    // selected.
    rows->refuse = true;
    tap({ 100, 10 });
    EXPECT_EQ(rows->calls, (std::vector<std::string> { "will 0" }));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath { 0, 3 }));
}

TEST_F(TableViewTest, insertsShiftTheSelectionAndMismatchesReloadInsteadOfCrashing)
{
    rows->rows = { 5 };
    root->layoutIfNeeded();
    table->selectRowAtIndexPath(IndexPath { 0, 2 }, false, TableViewScrollPosition::None);
    // The data source has to change before the table is told, as the new count must match: 5 + 2 =
    // 7.
    rows->rows = { 7 };
    table->insertRowsAtIndexPaths({ { 0, 0 }, { 0, 1 } }, TableViewRowAnimation::Automatic);
    // Both rows went in above the selected one, so it moves from 2 to 4.
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath { 0, 4 }));
    EXPECT_EQ(table->numberOfRowsInSection(0), 7);

    rows->rows = { 6 };
    // 7 - 1 = 6 matches the data source. The selection goes with its row and does not pass to the
    // one that moves up.
    table->deleteRowsAtIndexPaths({ { 0, 4 } }, TableViewRowAnimation::Fade); // Deletes the selected row.
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);

    rows->rows = { 10 }; // Says one row was added, but four were.
    // 6 + 1 = 7 does not match 10, so the table takes the data source's count.
    table->insertRowsAtIndexPaths({ { 0, 6 } }, TableViewRowAnimation::Fade);
    EXPECT_EQ(table->numberOfRowsInSection(0), 10);
}

TEST_F(TableViewTest, aRotatedTableWorksAsAHorizontalStrip)
{
    // The transform comes before the frame, because the frame is given in the parent's terms. A
    // frame of 320 by 80 then yields bounds of 80 by 320; rotating afterwards would turn the frame
    // itself upright.
    table->setTransform(AffineTransform::makeRotation(-std::numbers::pi / 2));
    table->setFrame({ 0, 300, 320, 80 }); // TableRows now run from left to right.
    root->layoutIfNeeded();
    EXPECT_EQ(table->bounds().size, (Size { 80, 320 }));
    // Rows 0 to 5 fill 300 points; row 6 starts there and is cut off at 320.
    EXPECT_EQ(visibleRows(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6 })); // 320 points of 40 and 60.
    tap({ 50, 340 }); // 50 points from the left end: row 1 (40-100).
    EXPECT_EQ(rows->calls, (std::vector<std::string> { "will 1", "did 1" }));
}

TEST_F(TableViewTest, aSwipeDeletesOnlyRowsTheDataSourceLetsEdit)
{
    rows->rows = { 4 };
    root->layoutIfNeeded();
    EXPECT_TRUE(table->swipeToDeleteRowAtIndexPath({ 0, 1 }));
    EXPECT_FALSE(table->swipeToDeleteRowAtIndexPath({ 0, 2 }));
    // 5 is odd and would pass the edit rule, so it is the row count of 4 that turns it down.
    EXPECT_FALSE(table->swipeToDeleteRowAtIndexPath({ 0, 5 })); // No such row.
    // There is one section, and asking the data source about another would throw, so this must be
    // refused first.
    EXPECT_FALSE(table->swipeToDeleteRowAtIndexPath({ 1, 1 }));
    // The data source only notes the deletion and keeps its 4 rows, so the calls are the thing to
    // check.
    EXPECT_EQ(rows->calls, (std::vector<std::string> { "delete 1" }));
}

// A value cell gives its title the width the title needs, not half the row, and puts the value at
// the right edge; when both cannot fit, the title gives way down to a third of the row for the value.
TEST_F(TableViewTest, aValueCellSizesItsTitleToItsTextAndItsValueAtTheRight)
{
    // The flags say whether each text is expected to get its full natural width.
    struct Case {
        const char* title;
        const char* value;
        bool titleWhole;
        bool valueWhole;
    };
    const Case cases[] = {
        { "Marital status wanted", "Any", true, true },
        { "Age", "Between 25 and 30 years old", true, true },
        { "A title much too long for one row of a phone table", "Any", false, true },
        { "A title much too long for one row of a phone table", "A value much too long as well", false, false },
    };
    // The row less a margin of 15 points at each side: 290, a third of which is about 96.7.
    const double room = 320 - 2 * 15;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title + std::string(" / ") + c.value);
        auto cell = TableViewCell::create(TableViewCellStyle::Value1, "value");
        cell->setFrame({ 0, 0, 320, 44 });
        cell->textLabel()->setFont(Font::boldSystemFont(14));
        cell->detailTextLabel()->setFont(Font::boldSystemFont(14));
        cell->textLabel()->setText(c.title);
        cell->detailTextLabel()->setText(c.value);
        cell->layoutIfNeeded();
        const Rect title = cell->textLabel()->frame();
        const Rect value = cell->detailTextLabel()->frame();
        // With a practically unlimited size to fit, this is the width the text takes when nothing
        // is cut.
        const double valueFit = cell->detailTextLabel()->sizeThatFits({ 1e6, 1e6 }).width;
        // Compared with the flag, not just expected to be true, so a title that should give way
        // fails if it keeps its full width.
        EXPECT_EQ(title.width() == cell->textLabel()->sizeThatFits({ 1e6, 1e6 }).width, c.titleWhole);
        EXPECT_EQ(value.width() == valueFit, c.valueWhole);
        EXPECT_LE(title.maxX(), value.minX());
        EXPECT_DOUBLE_EQ(value.maxX(), 320 - 15);
        // A short value gets all it needs; a long one gets at least the third kept for it.
        EXPECT_GE(value.width(), std::min(valueFit, room / 3));
    }
}

// A reused cell is laid out again when it is shown, so texts of another length get their room.
TEST_F(TableViewTest, aReusedValueCellIsLaidOutForItsNewTexts)
{
    // Leaves the number of sections to the base class, and the test relies on there being one.
    struct Values : TableViewDataSource {
        std::string title = "Age";
        int numberOfRowsInSection(TableView&, int) override { return 1; }
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath) override
        {
            auto cell = table.dequeueReusableCellWithIdentifier("value");
            if (!cell)
                cell = TableViewCell::create(TableViewCellStyle::Value1, "value");
            cell->textLabel()->setText(title);
            cell->detailTextLabel()->setText("Any");
            return cell;
        }
    };
    auto values = std::make_shared<Values>();
    table->setDataSource(values);
    table->reloadData();
    root->layoutIfNeeded();
    // The first layout fitted the cell to "Age"; the reload offers that cell again with a much
    // longer title.
    values->title = "Marital status wanted";
    table->reloadData();
    root->layoutIfNeeded();
    auto cell = table->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_TRUE(cell);
    // A cell that kept its first layout would still have the narrow width of "Age" here.
    EXPECT_DOUBLE_EQ(cell->textLabel()->frame().width(), cell->textLabel()->sizeThatFits({ 1e6, 1e6 }).width);
}

// A subtitle row shows its title above the middle only when there is a subtitle under it; without
// one (no label asked for, or an empty text) the title sits in the row's middle, beside a centred
// accessory, as in a plain row.
TEST_F(TableViewTest, aSubtitleRowWithoutSubtitleCentresItsTitle)
{
    struct Case {
        const char* name;
        // Tells a label that was never asked for (no value) from one that was given an empty text.
        std::optional<std::string> subtitle;
        bool centred;
    };
    const Case cases[] = {
        { "no subtitle label", std::nullopt, true },
        { "an empty subtitle", std::string(), true },
        { "a subtitle", std::string("3.2.0"), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = TableViewCell::create(TableViewCellStyle::Subtitle, "about");
        cell->setFrame({ 0, 0, 300, 64 });
        cell->textLabel()->setText("Version");
        // The detail label is touched only when the case has a subtitle, since asking for it is
        // part of what is tested.
        if (c.subtitle)
            cell->detailTextLabel()->setText(*c.subtitle);
        cell->layoutIfNeeded();
        double middle = cell->contentView()->bounds().height() / 2;
        // Half a point of tolerance allows for rounding. The case with a subtitle must miss the
        // middle by at least that much.
        EXPECT_EQ(std::abs(cell->textLabel()->frame().midY() - middle) < 0.5, c.centred);
        if (!c.centred) {
            EXPECT_LE(cell->textLabel()->frame().maxY(), cell->detailTextLabel()->frame().minY());
        }
    }
}
