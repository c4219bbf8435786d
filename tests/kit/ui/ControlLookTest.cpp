#include "kit/foundation/RunLoop.h"
#include "kit/media/Bitmap.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/ViewPainter.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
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
const Rgba kBadgeRed { 255, 59, 48, 255 };

// A picture of a view at the screen's scale, read in points.
struct Picture {
    std::shared_ptr<const Bitmap> bitmap;
    explicit Picture(View& view)
        : bitmap(ViewPainter::ofView(view, kScale)->bitmap())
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

struct Wheel : PickerViewDataSource, PickerViewDelegate {
    std::vector<std::string> rows { "Rents", "Owns a flat", "Owns a house", "Owns several" };
    int numberOfComponentsInPickerView(PickerView&) override { return 1; }
    int numberOfRowsInComponent(PickerView&, int) override { return int(rows.size()); }
    std::string titleForRow(PickerView&, int row, int) override { return rows.at(size_t(row)); }
};

} // namespace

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

// A red pill holding the count in white, its left end over the icon's right half; an empty value
// hides it.
TEST_F(ControlLookTest, aTabBadgeIsARedPillWithItsCountInWhite)
{
    auto bar = TabBar::create({ 0, 0, 320, TabBar::barHeight });
    auto messages = TabBarItem::create("Messages", nullptr, 1);
    auto me = TabBarItem::create("Me", nullptr, 2);
    messages->setBadgeValue("12");
    me->setBadgeValue("");
    bar->setItems({ messages, me });
    bar->layoutIfNeeded();
    Rect button = bar->buttonForItem(*messages)->frame();
    Rect pill { button.midX() + 6, button.minY() + 2, 0, 18 };
    Picture picture(*bar);
    EXPECT_EQ(picture.at(pill.x() + 9, pill.y() + 2), kBadgeRed) << "its round left end";
    EXPECT_NE(picture.at(pill.x() + 0.5, pill.y() + 0.5), kBadgeRed) << "rounded, not square";
    int red = picture.count({ pill.x(), pill.y(), 40, 18 }, kBadgeRed);
    EXPECT_GT(red, 100);
    EXPECT_GT(picture.count({ pill.x(), pill.y(), 40, 18 }, kWhite), 4) << "the count";
    Rect other = bar->buttonForItem(*me)->frame();
    EXPECT_EQ(picture.count({ other.midX() + 6, other.minY() + 2, 40, 18 }, kBadgeRed), 0);

    messages->setBadgeValue("");
    bar->layoutIfNeeded();
    EXPECT_EQ(Picture(*bar).count({ pill.x(), pill.y(), 40, 18 }, kBadgeRed), 0);
}

// Hairlines part the message from the buttons and two buttons side by side from each other.
TEST_F(ControlLookTest, alertButtonsArePartedByHairlines)
{
    auto window = Window::create(Screen::mainScreen().bounds());
    window->makeKeyAndVisible();
    auto alert = AlertView::create("Say hi?", "A message to the member", {}, "Cancel", { "Send" });
    alert->show();
    kit::RunLoop::main().advance(0.5);
    auto card = alert->buttonAtIndex(0)->superview();
    ASSERT_TRUE(card);
    Rect cancel = alert->buttonAtIndex(0)->frame(), send = alert->buttonAtIndex(1)->frame();
    Picture picture(*card);
    const Rgba hairline { 204, 204, 204, 255 };
    EXPECT_EQ(picture.at(cancel.minX() + 30, cancel.minY() + 0.25), hairline);
    EXPECT_EQ(picture.at(send.maxX() - 30, send.minY() + 0.25), hairline);
    EXPECT_EQ(picture.at(send.minX() + 0.25, send.midY() + 10), hairline);
    EXPECT_NE(picture.at(cancel.minX() + 30, cancel.minY() - 1), hairline);
}

// Around the chosen row the wheel shows its neighbours, fading towards the edges, between the
// hairlines of the selection band; they are pictures, not texts a person would look up.
TEST_F(ControlLookTest, aPickerWheelShowsItsNeighboursAroundTheBand)
{
    auto wheel = std::make_shared<Wheel>();
    auto picker = PickerView::create({ 0, 0, 320, 216 });
    picker->setDataSource(wheel);
    picker->setDelegate(wheel);
    picker->selectRow(1, 0, false);
    picker->layoutIfNeeded();
    DrawingContext drawing(picker->bounds());
    picker->draw(drawing);
    std::vector<std::string> drawn;
    for (const auto& command : drawing.commands()) {
        if (auto text = std::get_if<draw::DrawText>(&command))
            drawn.push_back(text->text);
    }
    EXPECT_EQ(drawn, (std::vector<std::string> { "Rents", "Owns a house", "Owns several" }));
    EXPECT_FALSE(picker->reportsDrawnText());

    Picture picture(*picker);
    EXPECT_EQ(picture.at(100, 108 - 22 + 0.1), (Rgba { 204, 204, 204, 255 })) << "the band's top";
    EXPECT_EQ(picture.at(100, 108 + 22 - 0.25), (Rgba { 204, 204, 204, 255 })) << "its bottom";
    auto greyness = [&](double y) {
        int darkest = 255;
        for (double x = 0; x < 320; x += 0.5)
            darkest = std::min<int>(darkest, picture.at(x, y)[0]);
        return darkest;
    };
    EXPECT_LT(greyness(108), greyness(108 + 44)) << "the chosen row is darker than its neighbour";
}

// Without a picture of its own the back button shows a chevron in the bar's tint before its title.
TEST_F(ControlLookTest, theBackButtonLeadsWithAChevron)
{
    auto bar = NavigationBar::create({ 0, 0, 320, 44 });
    bar->setTintColor(Color::rgb(1, 0, 0));
    bar->pushNavigationItem(NavigationItem::create("Members"), false);
    bar->pushNavigationItem(NavigationItem::create("Anna"), false);
    bar->layoutIfNeeded();
    std::shared_ptr<Button> back;
    for (const auto& view : bar->subviews()) {
        if (auto button = std::dynamic_pointer_cast<Button>(view))
            back = button;
    }
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currentTitle(), "Members");
    EXPECT_EQ(back->currentTitleColor(), Color::rgb(1, 0, 0));
    ASSERT_TRUE(back->currentImage());
    Picture picture(*bar);
    Rect button = back->frame();
    const Rgba red { 255, 0, 0, 255 };
    EXPECT_EQ(picture.count({ button.minX(), button.minY(), 14, button.height() }, red) > 20, true);
    EXPECT_EQ(picture.at(button.minX() + 1.5 + 0.2, button.midY()), red) << "the chevron's point";
}

// A button title longer than the alert is wide shrinks to fit, as the platform's alerts do, rather
// than losing its end; a short one keeps its size.
TEST_F(ControlLookTest, aLongAlertButtonTitleShrinksToFitTheCard)
{
    auto window = Window::create(Screen::mainScreen().bounds());
    window->makeKeyAndVisible();
    auto alert = AlertView::create("Notice", "Sign out of this account?", {}, "Cancel",
        { "Sign out", "Sign out and forget the account" });
    alert->show();
    alert->layoutIfNeeded();
    auto shortTitle = alert->buttonAtIndex(1)->titleLabel();
    auto longTitle = alert->buttonAtIndex(2)->titleLabel();
    longTitle->layoutIfNeeded();
    EXPECT_EQ(shortTitle->fontForDrawing().pointSize, shortTitle->font().pointSize);
    EXPECT_LT(longTitle->fontForDrawing().pointSize, longTitle->font().pointSize);
    double fits = TextMeasurer::widthOfText(longTitle->text(), longTitle->fontForDrawing());
    EXPECT_LE(fits, longTitle->bounds().width());
    EXPECT_LE(longTitle->frame().maxX(), alert->buttonAtIndex(2)->bounds().width() - 8) << "clear of the card's edge";
}

// A label no taller than its font's size shows its centred line whole: the descenders below its
// bounds and the accents above them are drawn, not cut along the label's edges.
TEST_F(ControlLookTest, aLabelAsLowAsItsFontShowsItsDescendersWhole)
{
    auto tag = View::create({ 0, 0, 120, 60 });
    tag->setBackgroundColor(Color::whiteColor());
    auto label = Label::create({ 10, 20, 100, 13 });
    label->setFont(Font::systemFont(13));
    label->setText("gjpqy");
    tag->addSubview(label);
    double line = TextMeasurer::lineHeight(label->font());
    ASSERT_GT(line, 14) << "the line stands over the label";
    Rect painted = label->paintedBounds();
    EXPECT_NEAR(painted.minY(), (13 - line) / 2, 0.01);
    EXPECT_NEAR(painted.height(), line, 0.01);
    Picture picture(*tag);
    bool inkBelow = false;
    for (double x = 10; x < 110; x += 1 / kScale)
        inkBelow = inkBelow || picture.at(x, 33.25) != kWhite;
    EXPECT_TRUE(inkBelow) << "the descenders reach under the label's bottom edge";
}

// A segmented control is drawn as the platform draws it: outlined in the tint, parted by lines of
// it, the chosen segment filled with it and titled in white, the others titled in the tint; a tint set
// on the control (a pink form's) replaces the platform's blue everywhere.
TEST_F(ControlLookTest, aSegmentedControlIsOutlinedAndFillsItsChoiceInTheTint)
{
    struct Case {
        const char* name;
        std::optional<Color> set;
        Color title;
        Rgba ink;
    };
    const Case cases[] = {
        { "the platform's tint", std::nullopt, Color::systemTintColor(), kTint },
        { "a tint of its own", Color::rgb255(222, 33, 78), Color::rgb255(222, 33, 78), { 222, 33, 78, 255 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto backdrop = View::create({ 0, 0, 220, 50 });
        backdrop->setBackgroundColor(Color::whiteColor());
        auto control = SegmentedControl::create({ "2 km", "1 km" });
        control->setFrame({ 10, 10, 200, 30 });
        control->setSelectedSegmentIndex(1);
        control->setTintColor(c.set);
        backdrop->addSubview(control);
        backdrop->layoutIfNeeded();
        Picture picture(*backdrop);
        EXPECT_EQ(picture.at(60, 10.2), c.ink) << "the outline's top edge over the first segment";
        EXPECT_EQ(picture.at(110, 18), c.ink) << "the line between the segments";
        EXPECT_EQ(picture.at(25, 18), kWhite) << "the first segment is open";
        EXPECT_EQ(picture.at(195, 18), c.ink) << "the chosen segment is filled";
        auto titles = kit::testing::UiDriver(control).findAllByType<Label>();
        ASSERT_EQ(titles.size(), 2u);
        EXPECT_EQ(titles[0]->textColor(), c.title);
        EXPECT_EQ(titles[1]->isHighlighted() ? titles[1]->highlightedTextColor() : titles[1]->textColor(),
            Color::whiteColor());
    }
}

// A disabled button's pictures are drawn faded, so that it does not look pressable; a picture set
// for the disabled state itself is drawn as it is.
TEST_F(ControlLookTest, aDisabledButtonFadesItsPicturesUnlessItHasItsOwn)
{
    std::vector<std::uint8_t> red;
    for (int i = 0; i < 20 * 20; ++i)
        red.insert(red.end(), { 220, 30, 60, 255 });
    auto picture = std::make_shared<Image>(20, 20, 1, red);
    const struct {
        const char* name;
        bool enabled;
        bool ownDisabledPicture;
        bool faded;
    } cases[] = {
        { "enabled", true, false, false },
        { "disabled", false, false, true },
        { "disabled with a picture of its own", false, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto backdrop = View::create({ 0, 0, 100, 60 });
        backdrop->setBackgroundColor(Color::whiteColor());
        auto button = Button::create({ 0, 0, 100, 60 });
        button->setBackgroundImage(picture);
        button->setImage(picture);
        if (c.ownDisabledPicture) {
            button->setBackgroundImage(picture, ControlState::Disabled);
            button->setImage(picture, ControlState::Disabled);
        }
        button->setEnabled(c.enabled);
        backdrop->addSubview(button);
        backdrop->layoutIfNeeded();
        Picture shown(*backdrop);
        const Rgba full { 220, 30, 60, 255 };
        EXPECT_EQ(shown.at(5, 5) == full, !c.faded) << "the background picture";
        EXPECT_EQ(shown.at(50, 30) == full, !c.faded) << "the picture";
        if (c.faded) {
            EXPECT_GT(shown.at(5, 5)[1], 120) << "much lighter on white";
        }
    }
}

} // namespace control_look
