/*
 * Checks how a table makes room for a folder under one of its rows and takes the room back when
 * the folder closes. With ten rows of 50 points, row tops and content height show where the fold
 * lies. The hooks list keeps the order of the three callbacks, which have run by the time the
 * opening or closing call returns: time is not advanced here.
 */
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/FolderTableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TouchDispatcher.h"

#include <gtest/gtest.h>

using namespace kit::ui;

namespace {

// Ten rows of 50 points.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<int> selected;

    int numberOfRowsInSection(TableView&, int) override { return 10; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        return cell ? cell : TableViewCell::create(TableViewCellStyle::Default, "row");
    }
    double heightForRowAtIndexPath(TableView&, IndexPath) override { return 50; }
    void didSelectRowAtIndexPath(TableView&, IndexPath path) override { selected.push_back(path.row); }
};

struct FolderTableViewTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<View> root = View::create({ 0, 0, 320, 480 });
    std::shared_ptr<FolderTableView> table = FolderTableView::create({ 0, 0, 320, 400 });
    std::vector<std::string> hooks;

    void SetUp() override
    {
        table->setDataSource(rows);
        table->setDelegate(rows);
        root->addSubview(table);
        root->layoutIfNeeded();
    }
    // The row must have a cell at that moment, as the result is used unchecked. An index path
    // names the section first, then the row.
    double rowTop(int row) { return table->cellForRowAtIndexPath({ 0, row })->frame().y(); }
    void tap(Point point)
    {
        // A new dispatcher for each tap, so no touch state passes from one tap to the next.
        TouchDispatcher touches(root);
        touches.touchesBegan({ point });
        touches.touchesEnded();
    }
    void openUnderRow(int row, double height)
    {
        // The content is made 100 wide, narrower than the table, so a test can see it widened to
        // 320.
        table->openFolderAtIndexPath({ 0, row }, View::create({ 0, 0, 100, height }), [this] { hooks.push_back("open"); },
            [this] { hooks.push_back("close"); }, [this] { hooks.push_back("closed"); });
    }
};

} // namespace

TEST_F(FolderTableViewTest, theFolderOpensUnderItsRowAndPushesTheRestDown)
{
    double contentHeight = table->contentSize().height;
    openUnderRow(2, 80);
    ASSERT_TRUE(table->folderView());
    // Row 2 ends at 3 * 50 = 150, where the folder starts; row 3 follows at 150 + 80 = 230.
    EXPECT_EQ(table->folderView()->frame(), (Rect { 0, 150, 320, 80 }));
    EXPECT_EQ(table->folderView()->subviews().front()->frame().width(), 320) << "the content spans the table";
    EXPECT_EQ(rowTop(2), 100);
    EXPECT_EQ(rowTop(3), 230);
    EXPECT_EQ(table->contentSize().height, contentHeight + 80);

    root->layoutIfNeeded();
    table->setNeedsLayout();
    table->layoutIfNeeded();
    EXPECT_EQ(rowTop(3), 230) << "a second layout moves nothing twice";
    EXPECT_EQ(hooks, (std::vector<std::string> { "open" }));
}

TEST_F(FolderTableViewTest, aTapClosesTheFolderInsteadOfSelectingARow)
{
    openUnderRow(0, 60);
    // With the folder's 60 points in the way, this point lies on row 4, which spans 260 to 310;
    // the tap closes the folder and the row is not told.
    tap({ 10, 300 });
    EXPECT_FALSE(table->isFolderOpen());
    EXPECT_TRUE(rows->selected.empty());
    EXPECT_EQ(hooks, (std::vector<std::string> { "open", "close", "closed" }));
    EXPECT_EQ(rowTop(1), 50);
    EXPECT_EQ(table->contentSize().height, 500);

    tap({ 10, 75 });
    EXPECT_EQ(rows->selected, (std::vector<int> { 1 })) << "closed, rows are picked again";
}

TEST_F(FolderTableViewTest, reloadingOrOpeningAnotherClosesTheOpenFolder)
{
    openUnderRow(1, 40);
    // The first folder runs its close and closed hooks before the second one's open. Row 5 then
    // starts at 5 * 50 + 40 = 290, moved by one fold and not by two.
    openUnderRow(4, 40);
    EXPECT_EQ(table->openFolderIndexPath(), (IndexPath { 0, 4 }));
    EXPECT_EQ(rowTop(2), 100) << "the first fold gave its place back";
    EXPECT_EQ(rowTop(5), 290);
    table->reloadData();
    EXPECT_FALSE(table->isFolderOpen());
    EXPECT_EQ(rowTop(5), 250);
    EXPECT_EQ(hooks, (std::vector<std::string> { "open", "close", "closed", "open", "close", "closed" }));

    for (IndexPath missing : { IndexPath { 0, 10 }, IndexPath { 0, -1 }, IndexPath { 1, 0 } }) {
        table->openFolderAtIndexPath(missing, View::create({ 0, 0, 10, 10 }), {}, {}, {});
        EXPECT_FALSE(table->isFolderOpen()) << "no such row";
    }
}
