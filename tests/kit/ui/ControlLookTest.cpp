#include "kit/media/Bitmap.h"
#include "kit/media/Image.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/ViewSnapshot.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace kit::ui;

namespace control_look {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

constexpr double kScale = 2;
const Rgba kWhite { 255, 255, 255, 255 };
const Rgba kTint { 0, 122, 255, 255 };
const Rgba kChevronGrey { 199, 199, 204, 255 };
const Rgba kSeparator { 199, 199, 204, 255 };

// A picture of a view at the screen's scale, read in points.
struct Picture {
    std::shared_ptr<const Bitmap> bitmap;
    explicit Picture(View& view)
        : bitmap(ViewSnapshot::ofView(view, kScale)->bitmap())
    {
    }
    Rgba at(double x, double y) const
    {
        return bitmap->pixelAt(static_cast<int>(x * kScale), static_cast<int>(y * kScale));
    }
    int count(Rect rect, const Rgba& color) const
    {
        int found = 0;
        for (double y = rect.minY(); y < rect.maxY(); y += 1 / kScale) {
            for (double x = rect.minX(); x < rect.maxX(); x += 1 / kScale)
                found += at(x, y) == color;
        }
        return found;
    }
};

// Rows per section, each a plain white row titled by its place.
class Rows : public TableViewDataSource {
public:
    std::vector<int> rows;
    TableViewCellAccessoryType accessory = TableViewCellAccessoryType::None;

    explicit Rows(std::vector<int> counts)
        : rows(std::move(counts))
    {
    }
    int numberOfSectionsInTableView(TableView&) override { return int(rows.size()); }
    int numberOfRowsInSection(TableView&, int section) override { return rows.at(size_t(section)); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) override
    {
        auto cell = TableViewCell::create(TableViewCellStyle::Default, "row");
        cell->setAccessoryType(accessory);
        return cell;
    }
};

struct ControlLookTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;

    std::shared_ptr<TableView> table(TableViewStyle style, const std::shared_ptr<Rows>& rows)
    {
        auto shown = TableView::create({ 0, 0, 320, 300 }, style);
        shown->setDataSource(rows);
        shown->layoutIfNeeded();
        return shown;
    }
};

    int numberOfComponentsInPickerView(PickerView&) override { return 1; }
    int numberOfRowsInComponent(PickerView&, int) override { return int(rows.size()); }
    std::string titleForRow(PickerView&, int row, int) override { return rows.at(size_t(row)); }
};

} // namespace
} // namespace control_look

using namespace control_look;

// The chevron is grey and open to the left; the checkmark and the detail button are tinted; each
// sits 15 points in from the row's right end, centred in its height.
TEST_F(ControlLookTest, cellAccessoriesAreDrawnAtTheRowsRightEnd)
{
    auto cell = TableViewCell::create(TableViewCellStyle::Default, "row");
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    cell->layoutIfNeeded();
    Picture chevron(*cell);
    EXPECT_EQ(cell->accessoryView(), nullptr);
    EXPECT_EQ(chevron.at(303.5, 22), kChevronGrey) << "the chevron's point";
    EXPECT_EQ(chevron.at(300.5, 19), kChevronGrey) << "its upper arm";
    EXPECT_EQ(chevron.at(300, 22), kWhite) << "open to the left";
    EXPECT_EQ(chevron.count({ 0, 0, 296, 44 }, kChevronGrey), 0);

    cell->setAccessoryType(TableViewCellAccessoryType::Checkmark);
    cell->layoutIfNeeded();
    Picture check(*cell);
    EXPECT_EQ(check.at(296, 26.2), kTint) << "the checkmark's foot";
    EXPECT_EQ(check.count({ 0, 0, 320, 44 }, kChevronGrey), 0);

    cell->setAccessoryType(TableViewCellAccessoryType::DetailDisclosureButton);
    cell->layoutIfNeeded();
    Picture detail(*cell);
    EXPECT_EQ(detail.at(294, 24), kTint) << "the stem of its i";
    EXPECT_EQ(detail.at(289, 24), kWhite) << "inside the ring";
    auto ring = detail.at(294, 11.25);
    EXPECT_TRUE(ring[0] < 40 && ring[2] == 255) << "the top of its ring";
}

// Rows are parted by a hairline from 15 points in; a grouped section has full-width edges above its
// first and below its last row instead of an inset line; no separators at all when turned off.
TEST_F(ControlLookTest, separatorsPartRowsAndCloseGroupedSections)
{
    auto rows = std::make_shared<Rows>(std::vector<int> { 2, 2 });
    auto plain = table(TableViewStyle::Plain, rows);
    Picture flat(*plain);
    for (double bottom : { 44.0, 88.0 }) {
        SCOPED_TRACE(bottom);
        EXPECT_EQ(flat.at(100, bottom - 0.25), kSeparator);
        EXPECT_EQ(flat.at(300, bottom - 0.25), kSeparator);
        EXPECT_EQ(flat.at(10, bottom - 0.25), kWhite) << "the inset";
        EXPECT_EQ(flat.at(100, bottom - 0.75), kWhite) << "one pixel thick";
    }

    auto grouped = table(TableViewStyle::Grouped, rows);
    auto first = grouped->rectForRowAtIndexPath({ 0, 0 });
    auto last = grouped->rectForRowAtIndexPath({ 0, 1 });
    Picture sections(*grouped);
    EXPECT_EQ(sections.at(5, first.minY() + 0.25), kSeparator) << "the section's top edge";
    EXPECT_EQ(sections.at(5, first.maxY() - 0.25), kWhite) << "an inset line between its rows";
    EXPECT_EQ(sections.at(100, first.maxY() - 0.25), kSeparator);
    EXPECT_EQ(sections.at(5, last.maxY() - 0.25), kSeparator) << "the section's bottom edge";
    EXPECT_NE(sections.at(5, last.maxY() + 1), kSeparator) << "the gap between sections";

    plain->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    plain->layoutIfNeeded();
    EXPECT_EQ(Picture(*plain).count({ 0, 0, 320, 88 }, kSeparator), 0);
}
