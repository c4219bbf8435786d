#include "kit/graphics/Geometry.h"
#include "kit/media/Image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace pictures {

namespace {

using kit::ui::Image;

// The drawn pictures whose shape the screens rely on, read as the screens read them (by name, the
// sharper of the files at scale 2).
std::shared_ptr<Image> named(const std::string& name)
{
    auto image = Image::imageNamed(name);
    EXPECT_TRUE(image) << name;
    return image;
}

std::array<std::uint8_t, 4> pixel(const Image& image, int x, int y)
{
    return image.pixelAt(x, y);
}

} // namespace

// Grouped rows lie across the whole width of the table, as the platform draws them from version 7:
// a row background with rounded or open corners shows them at the screen's edges.
TEST(BundlePictures, groupedRowBackgroundsAreSquareToTheEdges)
{
    for (const char* stem : { "more_cell_bg_", "more_cell_selectbg_" }) {
        for (int index = 0; index < 4; ++index) {
            const auto name = stem + std::to_string(index);
            SCOPED_TRACE(name);
            auto row = named(name);
            ASSERT_TRUE(row);
            const int right = row->pixelWidth() - 1;
            const int bottom = row->pixelHeight() - 1;
            for (auto [x, y] :
                { std::pair { 0, 0 }, std::pair { right, 0 }, std::pair { 0, bottom }, std::pair { right, bottom } })
                EXPECT_EQ(pixel(*row, x, y)[3], 255) << "corner " << x << "," << y;
        }
    }
}

// Photo frames hold a stand-in silhouette for the photo laid on them; outside the photo's place they
// show a plain band (the couple frame's foot below its 111 x 137 photo at (5, 5), the thumbnail
// frame's 2-point border), not the silhouette's edge peeking out below the photo.
TEST(BundlePictures, photoFramesArePlainOutsideThePhotosPlace)
{
    struct Case {
        const char* name;
        double width; // Points.
        kit::ui::Rect band;
    };
    const Case cases[] = {
        { "square_couple_photoBg", 120, { 6, 143, 109, 22 } },
        { "photo_bg_120", 59, { 1, 69.25, 57, 1.5 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = named(c.name);
        ASSERT_TRUE(frame);
        const double scale = frame->pixelWidth() / c.width;
        auto at = [&](double x, double y) { return pixel(*frame, int(x * scale), int(y * scale)); };
        const auto plain = at(c.band.minX(), c.band.minY());
        for (double y = c.band.minY(); y < c.band.maxY(); y += 0.5) {
            for (double x = c.band.minX(); x < c.band.maxX(); x += 0.5)
                ASSERT_EQ(at(x, y), plain) << "at " << x << "," << y;
        }
    }
}

// The find-fate page's entry buttons are 50 x 56 with image insets (0, 10, 26, 10): their pictures
// are drawn for that 30-point room above the caption, not for the whole button.
TEST(BundlePictures, findFateEntryIconsFitTheirRoomAboveTheCaption)
{
    for (const char* name : { "more_findFate", "more_findFate_week" }) {
        SCOPED_TRACE(name);
        auto icon = named(name);
        ASSERT_TRUE(icon);
        EXPECT_LE(icon->size().width, 30);
        EXPECT_LE(icon->size().height, 30);
    }
}

} // namespace pictures
