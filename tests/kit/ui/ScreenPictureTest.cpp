#include "kit/ui/ScreenPicture.h"
#include "kit/media/Bitmap.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Control.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewPainter.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace kit::ui;
using kit::testing::UiDriver;

namespace {

constexpr double kScreenScale = 2;

// A member's page: a name field, a badge and a photo frame that the steps move about.
class PicturedMember : public ViewController {
public:
    std::shared_ptr<TextField> note = TextField::create({ 20, 90, 280, 31 });
    std::shared_ptr<Label> badge = Label::create({ 20, 140, 80, 24 });
    std::shared_ptr<View> photo = View::create({ 120, 180, 120, 90 });

    void viewDidLoad() override
    {
        view()->setBackgroundColor(Color::whiteColor());
        note->setPlaceholder("A note");
        note->setBorderStyle(TextBorderStyle::RoundedRect);
        badge->setText("New");
        badge->setBackgroundColor(Color::rgb(1, 0.6, 0.2));
        photo->setBackgroundColor(Color::rgb(0.2, 0.5, 0.8));
        photo->layer().setCornerRadius(8);
        for (auto& shown : std::vector<std::shared_ptr<View>> { note, badge, photo })
            view()->addSubview(shown);
    }
};

// Sharp squares of two colours, for a picture whose resampling shows.
std::shared_ptr<Image> checkedImage(int width, int height)
{
    std::vector<std::uint8_t> rgba(size_t(width) * size_t(height) * 4, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((x / 3 + y / 3) % 2)
                rgba[(size_t(y) * size_t(width) + size_t(x)) * 4] = 20;
        }
    }
    return std::make_shared<Image>(width, height, 1, rgba);
}

// Forty members, each with a photo resampled to a size and place of parts of a pixel, scaled down
// or up; choosing one pushes their page.
class PicturedMembers : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    std::shared_ptr<TableView> table;
    std::shared_ptr<PicturedMember> page;

    void loadView() override
    {
        table = TableView::create(Screen::mainScreen().bounds());
        table->setDataSource(std::static_pointer_cast<TableViewDataSource>(sharedSelf<PicturedMembers>()));
        table->setDelegate(std::static_pointer_cast<TableViewDelegate>(sharedSelf<PicturedMembers>()));
        setView(table);
        setTitle("Members");
    }
    int numberOfRowsInSection(TableView&, int) override { return 40; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, IndexPath path) override
    {
        auto cell = tableView.dequeueReusableCellWithIdentifier("member");
        if (!cell) {
            cell = TableViewCell::create(TableViewCellStyle::Subtitle, "member");
            auto photo = ImageView::create(Rect {});
            photo->setTag(9);
            photo->setClipsToBounds(true);
            cell->contentView()->addSubview(photo);
        }
        struct Photo {
            std::shared_ptr<Image> image;
            Rect frame;
            ContentMode mode;
        };
        static const Photo photos[] = {
            { checkedImage(181, 223), { 250.5, 3.25, 30.5, 37.75 }, ContentMode::ScaleToFill },
            { checkedImage(9, 7), { 241.3, 5.7, 23.3, 17.9 }, ContentMode::ScaleToFill },
            { checkedImage(64, 48), { 262.75, 2.4, 33.5, 39.1 }, ContentMode::ScaleAspectFill },
        };
        const auto& shown = photos[path.row % 3];
        auto photo = std::static_pointer_cast<ImageView>(cell->contentView()->viewWithTag(9));
        photo->setImage(shown.image);
        photo->setFrame(shown.frame);
        photo->setContentMode(shown.mode);
        cell->textLabel()->setText("Member " + std::to_string(path.row));
        cell->detailTextLabel()->setText(std::to_string(20 + path.row % 30) + " years");
        cell->setBackgroundColor(path.row % 2 ? Color::white(0.95) : Color::whiteColor());
        return cell;
    }
    void didSelectRowAtIndexPath(TableView& tableView, IndexPath path) override
    {
        tableView.deselectRowAtIndexPath(path, true);
        page = std::make_shared<PicturedMember>();
        page->setTitle("Member " + std::to_string(path.row));
        navigationController()->pushViewController(page, true);
    }
};

struct PictureStep {
    const char* name;
    std::function<void()> act;
    // Whether the frame moves more of the screen than it draws.
    bool movesMostly = false;
};

// Where two pictures differ; empty when they are the same, pixel for pixel.
std::string pictureDifferences(const Bitmap& kept, const Bitmap& afresh)
{
    if (kept.pixelWidth() != afresh.pixelWidth() || kept.pixelHeight() != afresh.pixelHeight())
        return "the pictures differ in size";
    int count = 0, firstX = 0, firstY = 0;
    for (int y = 0; y < afresh.pixelHeight(); ++y) {
        for (int x = 0; x < afresh.pixelWidth(); ++x) {
            if (kept.pixelAt(x, y) != afresh.pixelAt(x, y) && count++ == 0)
                firstX = x, firstY = y;
        }
    }
    if (count == 0)
        return {};
    auto channels = [](std::array<std::uint8_t, 4> pixel) {
        return std::to_string(pixel[0]) + " " + std::to_string(pixel[1]) + " " + std::to_string(pixel[2]) + " "
            + std::to_string(pixel[3]);
    };
    return std::to_string(count) + " pixels differ, the first at " + std::to_string(firstX) + ","
        + std::to_string(firstY) + ": " + channels(kept.pixelAt(firstX, firstY)) + " kept, "
        + channels(afresh.pixelAt(firstX, firstY)) + " afresh";
}

struct ScreenPictureTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    std::shared_ptr<PicturedMembers> list = std::make_shared<PicturedMembers>();
    UiDriver driver;
    ScreenPicture picture { kScreenScale };

    void SetUp() override
    {
        window->setRootViewController(NavigationController::create(list));
        window->makeKeyAndVisible();
    }
    void advance(double seconds) { kit::RunLoop::main().advance(seconds); }
    // Updates the kept picture, and tells where it differs from the picture drawn afresh.
    std::string updatedPictureDifferences()
    {
        picture.update();
        auto afresh = ViewPainter::ofScreen(kScreenScale);
        return picture.bitmap() ? pictureDifferences(*picture.bitmap(), *afresh) : "no picture kept";
    }
};

} // namespace

// The kept picture, drawn again only where the screen changed, is at every step the picture drawn
// afresh: through scrolls, a push and its slide, typing and the caret's blink, an alert, views
// hidden, faded, turned and animated, and the way back.
TEST_F(ScreenPictureTest, theKeptPictureIsThePictureDrawnAfreshAtEveryStep)
{
    auto page = [this] { return list->page; };
    const PictureStep steps[] = {
        { "the first picture", [] {} },
        { "a scroll",
            [&] {
                list->table->setContentOffset({ 0, 100 });
            } },
        { "an animated scroll begins",
            [&] {
                list->table->setContentOffset({ 0, 400 }, true);
            } },
        { "its frame a tenth of a second in", [&] { advance(0.1); } },
        { "its frame two tenths in", [&] { advance(0.1); } },
        { "its end", [&] { advance(0.2); } },
        { "a member pushed",
            [&] {
                ASSERT_TRUE(driver.selectRow(list->table, { 0, 12 }));
            } },
        { "the slide a tenth of a second in", [&] { advance(0.1); } },
        { "the slide two tenths in", [&] { advance(0.1); } },
        { "the pushed page", [&] { advance(0.3); } },
        { "typing", [&] { ASSERT_TRUE(driver.typeText(page()->note, "Likes jazz")); } },
        { "the caret blinks off", [&] { advance(0.5); } },
        { "and on again", [&] { advance(0.5); } },
        { "a badge hidden", [&] { page()->badge->setHidden(true); } },
        { "and shown", [&] { page()->badge->setHidden(false); } },
        { "a photo faded", [&] { page()->photo->setAlpha(0.4); } },
        { "and turned", [&] { page()->photo->setTransform(AffineTransform::makeRotation(0.3)); } },
        { "an animation block moving it",
            [&] {
                View::animateWithDuration(0.5, [&] {
                    page()->photo->setCenter({ 200, 380 });
                    page()->badge->setAlpha(0.2);
                });
            } },
        { "its frame a fifth of a second in", [&] { advance(0.2); } },
        { "its last frame", [&] { advance(0.4); } },
        { "an alert",
            [&] { AlertView::create("Say hi?", "A message to the member", {}, "Cancel", { "Send" })->show(); } },
        { "the alert a moment later", [&] { advance(0.2); } },
        { "the alert answered", [&] { ASSERT_TRUE(driver.pressAlertButton("Cancel")); } },
        { "back to the list", [&] { ASSERT_TRUE(driver.goBack()); } },
        { "the slide back half way", [&] { advance(0.17); } },
        { "the list again", [&] { advance(0.4); } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(updatedPictureDifferences(), "");
    }
}

namespace {

// A banner that turns its pages: three coloured cards with rounded corners, a title on each.
std::shared_ptr<ScrollView> pagingBanner()
{
    auto banner = ScrollView::create({ 0, 0, 320, 80 });
    banner->setPagingEnabled(true);
    banner->setBackgroundColor(Color::white(0.9));
    const Color colours[] = { Color::rgb(0.9, 0.3, 0.3), Color::rgb(0.3, 0.7, 0.4), Color::rgb(0.3, 0.4, 0.9) };
    for (int page = 0; page < 3; ++page) {
        auto shown = View::create({ 320.0 * page + 10, 10, 300, 60 });
        shown->setBackgroundColor(colours[page]);
        shown->layer().setCornerRadius(9);
        auto title = Label::create({ 12, 18, 200, 24 });
        title->setText("Offer " + std::to_string(page + 1));
        shown->addSubview(title);
        banner->addSubview(shown);
    }
    banner->setContentSize({ 960, 80 });
    return banner;
}

} // namespace

// Content that only slid keeps its pixels, moved, and is drawn where it comes into sight and where
// something lies over it: at every step the picture is still the one drawn afresh, pixel for
// pixel. A frame that may move moves pixels and draws a small part of what a whole picture draws.
TEST_F(ScreenPictureTest, slidContentIsMovedAndStillThePictureDrawnAfresh)
{
    auto banner = pagingBanner();
    list->table->setTableHeaderView(banner);
    auto overlay = View::create({ 230, 300, 70, 40 });
    overlay->setBackgroundColor(Color::rgb(1, 0.8, 0.1));
    overlay->layer().setCornerRadius(10);
    auto table = list->table;
    auto drag = [table](double points) {
        auto offset = table->contentOffset();
        table->setContentOffset({ offset.x, offset.y + points });
    };
    auto row = [table](int index) { return table->cellForRowAtIndexPath({ 0, index }); };
    // What a step's frame costs: drawn as before; moved, drawing a small part of the screen;
    // moved by a small drag, painting less than half of what the whole picture paints; the
    // banner's pixels moved.
    enum Cost { Drawn, Moved, MovedBarely, BannerMoved };
    struct SlideStep {
        const char* name;
        std::function<void()> act;
        Cost cost;
    };
    const SlideStep steps[] = {
        { "the first picture", [] {}, Drawn },
        { "a drag by one point", [&] { drag(1); }, MovedBarely },
        { "a drag by half a pixel", [&] { drag(0.25); }, Drawn },
        { "and the other half", [&] { drag(0.25); }, Drawn },
        { "a drag by a pixel", [&] { drag(0.5); }, Moved },
        { "a drag back by twenty points", [&] { drag(-20); }, Moved },
        { "drags to and fro in one frame",
            [&] {
                drag(3);
                drag(-7);
                drag(11);
            },
            Moved },
        { "a row changes, then the list moves",
            [&] {
                row(3)->textLabel()->setText("Member three");
                drag(5);
            },
            Moved },
        { "the list moves, then a row changes",
            [&] {
                drag(5);
                row(4)->setBackgroundColor(Color::rgb(0.8, 0.9, 1));
            },
            Moved },
        { "a drag under the bar by a whole page", [&] { drag(300); }, Drawn },
        { "an overlay over the list", [&] { window->addSubview(overlay); }, Drawn },
        { "a drag under the overlay", [&] { drag(6); }, Moved },
        { "the overlay goes while the list moves",
            [&] {
                drag(-4);
                overlay->removeFromSuperview();
            },
            Moved },
        { "back to the banner",
            [&] {
                table->setContentOffset({ 0, -64 });
            },
            Drawn },
        { "the banner turns a page",
            [&] {
                banner->setContentOffset({ 320, 0 }, true);
            },
            Drawn },
        { "a tenth of a second in", [&] { advance(0.1); }, BannerMoved },
        { "two tenths in", [&] { advance(0.1); }, BannerMoved },
        { "the banner's page turned", [&] { advance(0.2); }, Drawn },
        { "the banner turns while the list moves",
            [&] {
                banner->setContentOffset({ 640, 0 }, true);
                advance(0.1);
                drag(2);
            },
            Drawn },
        { "and ends", [&] { advance(0.3); }, Drawn },
        { "an alert over the list",
            [&] { AlertView::create("Say hi?", "A message to the member", {}, "Cancel", { "Send" })->show(); }, Drawn },
        { "the alert shown", [&] { advance(0.3); }, Drawn },
        { "a drag under the alert", [&] { drag(8); }, Drawn },
        { "the alert answered", [&] { ASSERT_TRUE(driver.pressAlertButton("Cancel")); }, Drawn },
        { "a finger drag with its glide",
            [&] {
                ASSERT_TRUE(driver.drag(table, { { 0, 40 }, { 0, 60 }, { 0, 90 } }, 0.02));
            },
            Drawn },
        { "the glide a little later", [&] { advance(0.1); }, Drawn },
        { "the glide over", [&] { advance(0.5); }, Drawn },
        { "and a drag by one point", [&] { drag(1); }, MovedBarely },
    };
    size_t wholePaintings = 0;
    long screenPixels = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        ASSERT_EQ(updatedPictureDifferences(), "");
        const auto& work = picture.lastWork();
        if (wholePaintings == 0) {
            wholePaintings = work.paintings;
            screenPixels = long(picture.bitmap()->pixelWidth()) * picture.bitmap()->pixelHeight();
        }
        if (step.cost == Moved || step.cost == MovedBarely) {
            EXPECT_GT(work.movedPixels, screenPixels / 2);
            EXPECT_LT(work.drawnPixels, screenPixels / 4);
        }
        if (step.cost == MovedBarely) {
            EXPECT_LT(work.paintings * 2, wholePaintings);
        }
        if (step.cost == BannerMoved) {
            EXPECT_GT(work.movedPixels, 0);
        }
    }
}

// Where moving pixels cannot give what drawing gives, a scroll is drawn: the card that holds the
// scroll view rounds off its corners, fades or turns it.
TEST_F(ScreenPictureTest, aScrollThatMovingCannotShowIsDrawn)
{
    struct Holder {
        const char* name;
        std::function<void(View&)> shape;
    };
    const Holder holders[] = {
        { "a card that rounds its corners", [](View& card) { card.layer().setCornerRadius(16); } },
        { "a faded card", [](View& card) { card.setAlpha(0.8); } },
        { "a turned card", [](View& card) { card.setTransform(AffineTransform::makeRotation(0.2)); } },
    };
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.name);
        auto card = View::create({ 40, 120, 240, 200 });
        card->setClipsToBounds(true);
        auto scroll = ScrollView::create(card->bounds());
        scroll->setBackgroundColor(Color::rgb(0.95, 0.9, 0.8));
        for (int stripe = 0; stripe < 12; ++stripe) {
            auto shown = View::create({ 0, 40.0 * stripe, 240, 20 });
            shown->setBackgroundColor(Color::rgb(0.2, 0.3 + 0.05 * stripe, 0.7));
            scroll->addSubview(shown);
        }
        scroll->setContentSize({ 240, 480 });
        card->addSubview(scroll);
        holder.shape(*card);
        window->addSubview(card);
        for (double points : { 0.0, 1.0, 3.0, -2.0, 1.5, 2.5, 3.5 }) {
            scroll->setContentOffset({ 0, scroll->contentOffset().y + points });
            EXPECT_EQ(updatedPictureDifferences(), "") << "after a scroll by " << points;
        }
        card->removeFromSuperview();
    }
}

// A screen that slides whole (a push, a pop, a modal screen up and down) keeps its pixels, moved,
// frame by frame: the picture is the one drawn afresh, pixel for pixel, and a frame of a slide
// moves more of the screen than it draws. Where moving cannot give what drawing gives (a faded screen, an alert
// over it, two steps kept for one picture) the screen is drawn, and still the same.
TEST_F(ScreenPictureTest, aSlidingScreenIsMovedAndStillThePictureDrawnAfresh)
{
    constexpr double frame = 1.0 / 60;
    auto page = std::make_shared<PicturedMember>();
    auto modal = std::make_shared<PicturedMember>();
    auto navigation = list->navigationController();
    const PictureStep steps[] = {
        { "the first picture", [] {}, false },
        { "a page pushed", [&] { navigation->pushViewController(page, true); }, false },
        { "its first frame", [&] { advance(frame); }, true },
        { "its second frame", [&] { advance(frame); }, true },
        { "three frames late", [&] { advance(3 * frame); }, false },
        { "the next frame", [&] { advance(frame); }, true },
        { "a frame near the end", [&] { advance(0.2); }, false },
        { "the pushed page", [&] { advance(0.2); }, false },
        { "back to the list", [&] { navigation->popViewControllerAnimated(true); }, false },
        { "its first frame", [&] { advance(frame); }, true },
        { "two steps kept for one picture",
            [&] {
                advance(frame);
                ViewPainter::ofScreen(kScreenScale);
                advance(frame);
            },
            false },
        { "the next frame", [&] { advance(frame); }, true },
        { "the list again", [&] { advance(0.4); }, false },
        { "a page presented", [&] { list->presentViewController(modal, true); }, false },
        { "its first frame", [&] { advance(frame); }, false },
        { "its second frame", [&] { advance(frame); }, false },
        { "half way up", [&] { advance(0.1); }, false },
        { "the next frame", [&] { advance(frame); }, true },
        { "near the top", [&] { advance(0.15); }, false },
        { "its last frame but one", [&] { advance(frame); }, true },
        { "the page up", [&] { advance(0.3); }, false },
        { "the page dismissed", [&] { modal->dismissViewControllerAnimated(true); }, false },
        { "its first frame", [&] { advance(frame); }, true },
        { "half way down", [&] { advance(0.1); }, false },
        { "the next frame", [&] { advance(frame); }, true },
        { "the list once more", [&] { advance(0.3); }, false },
        { "a faded page pushed",
            [&] {
                page->view()->setAlpha(0.9);
                navigation->pushViewController(page, true);
            },
            false },
        { "its first frame", [&] { advance(frame); }, false },
        { "its next frame", [&] { advance(2 * frame); }, false },
        { "the faded page", [&] { advance(0.4); }, false },
        { "an alert over the page going back",
            [&] {
                AlertView::create("Say hi?", "A message to the member", {}, "Cancel", { "Send" })->show();
                advance(0.3);
                navigation->popViewControllerAnimated(true);
            },
            false },
        { "its first frame", [&] { advance(frame); }, false },
        { "its next frame", [&] { advance(2 * frame); }, false },
        { "the alert answered", [&] { ASSERT_TRUE(driver.pressAlertButton("Cancel")); }, false },
        { "the list at last", [&] { advance(0.4); }, false },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        ASSERT_EQ(updatedPictureDifferences(), "");
        if (step.movesMostly) {
            EXPECT_GT(picture.lastWork().movedPixels, picture.lastWork().drawnPixels);
        }
    }
}

// The screen written to a file a band of rows at a time is the picture drawn whole, pixel for
// pixel: pictures at fractional places, text, a rounded field, a turned and faded view, a slide
// half way and an alert's shade all cross the bands' edges somewhere.
TEST_F(ScreenPictureTest, theScreenWrittenInBandsIsThePictureDrawnWhole)
{
    const PictureStep steps[] = {
        { "the list",
            [&] {
                list->table->setContentOffset({ 0, 37 });
            } },
        { "a member pushed, half way",
            [&] {
                ASSERT_TRUE(driver.selectRow(list->table, { 0, 5 }));
                advance(0.15);
            } },
        { "the member's page, typed into and turned",
            [&] {
                advance(0.4);
                ASSERT_TRUE(driver.typeText(list->page->note, "Likes jazz"));
                list->page->photo->setAlpha(0.6);
                list->page->photo->setTransform(AffineTransform::makeRotation(0.3));
            } },
        { "an alert",
            [&] {
                AlertView::create("Say hi?", "A message to the member", {}, "Cancel", { "Send" })->show();
                advance(0.2);
            } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        auto written = Image::imageWithData(ViewPainter::pngOfScreen());
        ASSERT_TRUE(written);
        EXPECT_EQ(pictureDifferences(*Bitmap::fromImage(*written), *ViewPainter::ofScreen()), "");
    }
}

namespace {

// A caption that draws itself and counts its draws; a band under it when the control that holds it
// is pressed, which the caption alone does not know of.
class DrawnCaption : public View {
public:
    using View::View;
    std::string caption = "Lily";
    int draws = 0;

    void setCaption(std::string text)
    {
        caption = std::move(text);
        setNeedsDisplay();
    }
    void draw(DrawingContext& context) override
    {
        ++draws;
        auto holder = std::dynamic_pointer_cast<Control>(superview());
        if (holder && holder->isHighlighted()) {
            context.setFillColor(Color::rgb(0.9, 0.4, 0.1));
            context.fillRect({ 0, bounds().height() - 6, bounds().width(), 6 });
        }
        context.drawText(caption, Rect { 4, 4, bounds().width() - 8, 24 }, Font::systemFont(17));
    }
};

} // namespace

// A frame draws again only what changed: a view that drew before keeps its drawing while other
// views change over and around it, and draws anew when anything it draws changes, its bounds
// staying the same or not. At every step the kept picture is the picture drawn afresh.
TEST_F(ScreenPictureTest, aFrameDrawsAgainOnlyTheViewsWhoseDrawingChanged)
{
    auto holder = Control::create({ 20, 300, 200, 60 });
    holder->setBackgroundColor(Color::white(0.95));
    auto caption = std::make_shared<DrawnCaption>(Rect { 10, 10, 180, 40 });
    holder->addSubview(caption);
    auto cover = View::create({ 150, 320, 100, 30 });
    cover->setBackgroundColor(Color::rgb(0.2, 0.6, 0.3));
    window->addSubview(holder);
    window->addSubview(cover);
    struct DrawStep {
        const char* name;
        std::function<void()> act;
        bool drawsAgain;
    };
    const DrawStep steps[] = {
        { "the first picture", [] {}, true },
        { "a view over it changes colour", [&] { cover->setBackgroundColor(Color::rgb(0.8, 0.1, 0.5)); }, false },
        { "the view over it moves away",
            [&] {
                cover->setCenter({ 200, 450 });
            },
            false },
        { "its holder moves it",
            [&] {
                holder->setCenter({ 140, 250 });
            },
            false },
        { "its text changes", [&] { caption->setCaption("Lily, 26"); }, true },
        { "its holder is pressed", [&] { holder->setHighlighted(true); }, true },
        { "a frame later", [] {}, false },
        { "and let go", [&] { holder->setHighlighted(false); }, true },
        { "it grows",
            [&] {
                caption->setFrame({ 10, 10, 180, 46 });
            },
            true },
        { "hidden and shown again",
            [&] {
                caption->setHidden(true);
                caption->setHidden(false);
            },
            true },
        { "its holder pressed while hidden",
            [&] {
                holder->setHidden(true);
                picture.update();
                holder->setHighlighted(true); // Marks nothing: nothing shows it.
                holder->setHidden(false);
            },
            true },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        int before = caption->draws;
        EXPECT_EQ(updatedPictureDifferences(), "");
        // The picture drawn afresh draws it too, after the frame.
        EXPECT_EQ(caption->draws > before + 1, step.drawsAgain);
    }
}
