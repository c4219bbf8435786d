/*
 * Checks that the text on navigation bars and toolbars can be read and that search bars paint the
 * right background. Several tests draw the bar into a picture and compare pixels, taking one
 * backdrop pixel and the strongest contrast found within a label's area; others read title
 * colours, captions and frames directly. The tests go through tables of looks or texts and reset
 * the platform for each row, so that a device version set for one row does not reach the next.
 * Device settings are made before the bar is created, and layout runs before anything is measured.
 */
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/ViewPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

using namespace kit::ui;

namespace {

// Pixels per point in the drawn pictures. View coordinates are in points and must be multiplied by
// this before a pixel is looked up.
constexpr double kScale = 2;

// Relative luminance from 0 for black to 1 for white; the fourth component, alpha, is ignored.
double luminance(const std::array<std::uint8_t, 4>& pixel)
{
    // Undoes the sRGB curve, because the weights below hold for linear light only. A value of 222
    // is 0.871 of full scale but only about 0.73 in linear light.
    auto linear = [](std::uint8_t value) {
        double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(pixel[0]) + 0.7152 * linear(pixel[1]) + 0.0722 * linear(pixel[2]);
}

// The order of the arguments does not matter. The result runs from 1 for equal luminance to 1.05 /
// 0.05 = 21 for black on white, and the added 0.05 keeps a black pixel from causing a division by
// zero.
double contrast(const std::array<std::uint8_t, 4>& one, const std::array<std::uint8_t, 4>& other)
{
    double first = luminance(one);
    double second = luminance(other);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// An opaque picture of 8 by 8 pixels at scale 1. The colour's own alpha is dropped, and rounding
// keeps a component such as 228 from ending up as 227 after its trip through a fraction.
std::shared_ptr<Image> solid(Color color)
{
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 8 * 8; ++i) {
        for (double component : { color.red, color.green, color.blue, 1.0 })
            rgba.push_back(std::uint8_t(std::lround(component * 255)));
    }
    return std::make_shared<Image>(8, 8, 1, rgba);
}

// The strongest contrast between the bar as drawn left of its title and any pixel of the title: the
// ink of the letters where the title can be read at all.
double titleContrast(NavigationBar& bar)
{
    bar.layoutIfNeeded();
    auto picture = ViewPainter::ofView(bar, kScale);
    auto label = bar.titleLabel();
    // Zero lies below any real contrast, so a missing picture or title fails the caller's limit
    // instead of passing unnoticed.
    if (!picture || !label)
        return 0;
    // Taken 4 points from the left edge at half height, so nothing may be drawn there. The
    // caller's bar has a single item and therefore no back button.
    auto backdrop = picture->pixelAt(int(4 * kScale), int(bar.bounds().height() / 2 * kScale));
    // Used as bar coordinates without conversion, which holds only while the label is a direct
    // subview of the bar.
    auto frame = label->frame();
    // Starts at 1, the lowest contrast possible. Taking the maximum lets the solid parts of
    // letters count, while smoothed edges and gaps between letters do not pull the result down.
    double best = 1;
    for (int y = int(frame.minY() * kScale); y < int(frame.maxY() * kScale); ++y) {
        for (int x = int(frame.minX() * kScale); x < int(frame.maxX() * kScale); ++x)
            best = std::max(best, contrast(backdrop, picture->pixelAt(x, y)));
    }
    return best;
}

// One row of the title test. A row that gives no version runs as version 7.
struct BarLook {
    const char* name;
    std::function<void(NavigationBar&)> apply;
    double foundationVersion = FoundationVersionNumber7_0;
};

TextAttributes titled(Color colour)
{
    TextAttributes attributes;
    attributes.textColor = colour;
    return attributes;
}

} // namespace

TEST(BarLookTest, titlesStandOutFromEveryLookOfTheBar)
{
    const BarLook looks[] = {
        { "plain", [](NavigationBar&) {} },
        { "black", [](NavigationBar& bar) { bar.setBarStyle(BarStyle::Black); } },
        { "black translucent", [](NavigationBar& bar) { bar.setBarStyle(BarStyle::BlackTranslucent); } },
        { "tinted, white title",
            [](NavigationBar& bar) {
                bar.setBarTintColor(Color::rgb255(222, 33, 78));
                bar.setTitleTextAttributes(titled(Color::whiteColor()));
            } },
        { "dark tint", [](NavigationBar& bar) { bar.setBarTintColor(Color::rgb255(40, 40, 60)); } },
        { "pale tint", [](NavigationBar& bar) { bar.setBarTintColor(Color::rgb255(250, 228, 233)); } },
        { "tinted after the title was laid out",
            [](NavigationBar& bar) {
                // The layout gives the title its colour for the plain bar first, so a tint set
                // afterwards must still update it.
                bar.layoutIfNeeded();
                bar.setBarTintColor(Color::rgb255(30, 30, 30));
            } },
        { "older system", [](NavigationBar&) {}, FoundationVersionNumber6_1 },
        { "picture, white title",
            [](NavigationBar& bar) {
                bar.setBackgroundImage(solid(Color::rgb255(228, 35, 81)));
                bar.setTitleTextAttributes(titled(Color::whiteColor()));
            },
            FoundationVersionNumber6_1 },
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        kit::testing::UiPlatformReset platform;
        auto device = Device::currentDevice().configuration();
        device.foundationVersionNumber = look.foundationVersion;
        Device::configure(device);
        auto bar = NavigationBar::create({ 0, 0, 320, NavigationBar::barHeight });
        bar->pushNavigationItem(NavigationItem::create("Photos nearby"), false);
        look.apply(*bar);
        // White on the pink of 222, 33, 78, whose luminance is about 0.17, gives 1.05 / 0.22, or
        // roughly 4.7, well above this limit.
        EXPECT_GE(titleContrast(*bar), 3.0);
    }
}

// A toolbar's item titles take the bar's tint and otherwise the platform's: blue from version 7
// whatever the bar's style (a "Done" on a pale bar stays readable), light on the older bars.
TEST(BarLookTest, toolbarItemsTakeTheBarsTintOrThePlatformsBlue)
{
    const struct {
        const char* name;
        double foundationVersion;
        std::optional<Color> tint;
        Color title;
    } cases[] = {
        { "version 7, black style, pale bar", FoundationVersionNumber7_0, std::nullopt, Color::rgb(0, 0.478, 1) },
        { "version 7, the bar's own tint", FoundationVersionNumber7_0, Color::rgb255(130, 59, 59),
            Color::rgb255(130, 59, 59) },
        { "older system", FoundationVersionNumber6_1, std::nullopt, Color::whiteColor() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::testing::UiPlatformReset platform;
        auto device = Device::currentDevice().configuration();
        device.foundationVersionNumber = c.foundationVersion;
        Device::configure(device);
        auto bar = Toolbar::create({ 0, 0, 320, Toolbar::barHeight });
        bar->setBarStyle(BarStyle::Black);
        // Each row gets this pale bar tint, which colours the bar and must not show up in the
        // titles; only the separate tint colour may change them.
        bar->setBarTintColor(Color::rgb255(246, 208, 208));
        if (c.tint)
            bar->setTintColor(*c.tint);
        auto done = BarButtonItem::create("Done", BarButtonItemStyle::Done, [](BarButtonItem&) {});
        bar->setItems({ done });
        bar->layoutIfNeeded();
        // The cast gives null if the item is shown by something other than a button, and the
        // assertion then ends the test before the pointer is used.
        auto button = std::dynamic_pointer_cast<Button>(bar->viewForItem(*done));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->currentTitleColor(), c.title);
    }
}

// Version 7 keeps a screen's title in the middle of the bar: the back button takes the title of the
// screen below while it leaves room for that, then reads "Back", and at last shows its chevron alone.
TEST(BarLookTest, aLongBackTitleGivesWayToTheTitle)
{
    const struct {
        const char* below;
        const char* title;
        const char* back;
    } cases[] = {
        { "Square", "Cupid's arrow", "Square" },
        { "", "Notices", "Back" },
        { "Who came near", "On the map", "Back" },
        { "Square", "A title that takes nearly all of the bar", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        kit::testing::UiPlatformReset platform;
        auto bar = NavigationBar::create({ 0, 0, 320, NavigationBar::barHeight });
        // The last item is the one on show, and the item before it supplies the back button's
        // title.
        bar->setItems({ NavigationItem::create(c.below), NavigationItem::create(c.title) });
        bar->layoutIfNeeded();
        ASSERT_TRUE(bar->backButton());
        EXPECT_EQ(bar->backButton()->currentTitle(), c.back);
        // Tests the first character, so the centring check is skipped when no caption is expected.
        // That title takes nearly the whole bar and may have to move aside for the chevron.
        if (*c.back) {
            EXPECT_DOUBLE_EQ(bar->titleLabel()->frame().midX(), 160) << "the title stays in the middle";
        }
        // Holds for every row, centred or not: the button must end before the title begins.
        EXPECT_LE(bar->backButton()->frame().maxX(), bar->titleLabel()->frame().minX());
    }
}

// The captions of a navigation bar's back button and item buttons are read against the bar: on the
// platform's plain pale bar (the photo picker's) they are the platform's blue, on a tinted bar its tint.
TEST(BarLookTest, navigationBarCaptionsStandOutFromTheBar)
{
    const struct {
        const char* name;
        std::function<void(NavigationBar&)> apply;
    } looks[] = {
        { "plain", [](NavigationBar&) {} },
        { "pink with white captions",
            [](NavigationBar& bar) {
                bar.setBarTintColor(Color::rgb255(222, 33, 78));
                bar.setTintColor(Color::whiteColor());
            } },
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        kit::testing::UiPlatformReset platform;
        auto bar = NavigationBar::create({ 0, 0, 320, NavigationBar::barHeight });
        auto top = NavigationItem::create("Crop");
        auto cancel = BarButtonItem::create(BarButtonSystemItem::Cancel, [](BarButtonItem&) {});
        top->setRightBarButtonItem(cancel);
        // Two items are needed to get a back button; the upper one also brings the Cancel button,
        // so one picture shows both kinds of caption.
        bar->setItems({ NavigationItem::create("Photos"), top });
        look.apply(*bar);
        bar->layoutIfNeeded();
        auto picture = ViewPainter::ofView(*bar, kScale);
        ASSERT_TRUE(picture);
        // The middle of the bar just 2 points below its top edge, pixel (320, 4), away from both
        // captions and above the letters of the title.
        auto backdrop = picture->pixelAt(int(160 * kScale), int(2 * kScale));
        auto button = std::dynamic_pointer_cast<Button>(bar->viewForItem(*cancel));
        ASSERT_TRUE(button);
        for (const auto& caption : { bar->backButton()->titleLabel(), button->titleLabel() }) {
            SCOPED_TRACE(caption->text());
            // The captions sit inside buttons, so their frames are relative to those. They have to
            // be converted to the bar's coordinates before pixels are looked up.
            auto frame = caption->convertRectToView(caption->bounds(), bar.get());
            double best = 1;
            for (int y = int(frame.minY() * kScale); y < int(frame.maxY() * kScale); ++y) {
                for (int x = int(frame.minX() * kScale); x < int(frame.maxX() * kScale); ++x)
                    best = std::max(best, contrast(backdrop, picture->pixelAt(x, y)));
            }
            EXPECT_GE(best, 3.0);
        }
    }
}

// A search bar paints the platform's pale backdrop, unless its bar tint is clear: then only its
// field shows, over what lies behind it (a search field in a navigation bar's title).
TEST(BarLookTest, aClearSearchBarShowsOnlyItsField)
{
    const Color pink = Color::rgb255(222, 33, 78);
    for (bool clear : { false, true }) {
        SCOPED_TRACE(clear ? "clear" : "plain");
        kit::testing::UiPlatformReset platform;
        // Exactly as large as the search bar, so pink in the picture means that the bar left that
        // spot unpainted.
        auto behind = View::create({ 0, 0, 210, 30 });
        behind->setBackgroundColor(pink);
        auto bar = SearchBar::create({ 0, 0, 210, 30 });
        if (clear)
            bar->setBarTintColor(Color::clear());
        behind->addSubview(bar);
        behind->layoutIfNeeded();
        auto picture = ViewPainter::ofView(*behind, kScale);
        ASSERT_TRUE(picture);
        auto corner = picture->pixelAt(2, 2);
        // One check serves both rounds: the corner must be pink when the tint is clear and must
        // not be pink when the bar is plain.
        EXPECT_EQ(corner == (std::array<std::uint8_t, 4> { 222, 33, 78, 255 }), clear);
        // Pixel (6, 59), in the last of 60 rows, where a line along the bar's lower edge would
        // show.
        auto edge = picture->pixelAt(int(3 * kScale), int(30 * kScale) - 1); // Left of the field.
        EXPECT_EQ(edge == (std::array<std::uint8_t, 4> { 222, 33, 78, 255 }), clear) << "no hairline under it";
    }
}
