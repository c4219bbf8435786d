/*
 * Two tables of view changes and one comparison of pixels pin down which parts of the screen get
 * marked for redrawing. The fixture settles the window, empties the dirty region, applies one
 * change and looks at what was marked; one test expects a mark for every entry and another expects
 * none. The last test goes further and compares pictures taken before and after each change, so
 * that marks too small are caught as well as marks left out. Taking the dirty region also clears
 * it, and entries in a table share their views, so order matters throughout.
 */
#include "kit/foundation/RunLoop.h"
#include "kit/media/Bitmap.h"
#include "kit/media/Image.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewPainter.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace kit::ui;

namespace {

// The name labels a failure through SCOPED_TRACE. The functions mostly capture a test's locals by
// reference, so they must run before that test returns.
struct Change {
    const char* name;
    std::function<void()> apply;
};

// A window on screen with a few views in it, laid out, the mark taken: as a display finds the
// screen right after it drew it.
struct ScreenChangeTest : ::testing::Test {
    // Declared first so that the reset happens before the window and views below are built, and is
    // undone after they are gone.
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<Window> window = Window::create({ 0, 0, 320, 568 });
    std::shared_ptr<View> box = View::create({ 10, 10, 100, 100 });
    std::shared_ptr<View> other = View::create({ 10, 200, 100, 100 });
    std::shared_ptr<Label> label = Label::create({ 10, 320, 200, 20 });
    std::shared_ptr<ImageView> picture = ImageView::create({ 10, 350, 40, 40 });
    std::shared_ptr<Switch> toggle = Switch::create({ 10, 400, 51, 31 });
    std::shared_ptr<PageControl> dots = PageControl::create({ 10, 440, 100, 20 });
    std::shared_ptr<TextField> field = TextField::create({ 10, 470, 200, 30 });
    std::shared_ptr<TabBar> bar = TabBar::create({ 0, 519, 320, 49 });
    std::shared_ptr<TabBarItem> item = TabBarItem::create("Messages", nullptr, 1);

    void SetUp() override
    {
        // The box goes in first and so lies at the back, which makes bringing it to the front a
        // real change of order.
        for (auto view : std::vector<std::shared_ptr<View>> { box, other, label, picture, toggle, dots, field, bar })
            window->addSubview(view);
        // The badge here and the title given to the item are the values that the "same badge" and
        // "same tab title" cases set again.
        item->setBadgeValue("3");
        bar->setItems({ item });
        dots->setNumberOfPages(3);
        label->setText("Hello");
        window->makeKeyAndVisible();
    }

    // Tells whether the change marked anything. It clears the slate, applies the change, and reads
    // the region after layout, so the answer covers both direct marks and those that layout makes.
    // The change stays applied for the next call.
    bool marks(const Change& change)
    {
        // Work and layout left over from set-up or an earlier change are finished and their marks
        // thrown away, or they would be counted as this change's.
        kit::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
        (void)DisplayCycle::shared().takeDirtyRegion();
        change.apply();
        window->layoutIfNeeded(); // As a display does before it looks.
        return !DisplayCycle::shared().takeDirtyRegion().isEmpty();
    }
};

} // namespace

// The changes add up on the same views, so each must still alter something when its turn comes:
// "show a view that was hidden" needs the "hide" before it, and the window is hidden last because
// nothing in it could show a change afterwards.
TEST_F(ScreenChangeTest, whatAPictureOfTheScreenShowsMarksItChanged)
{
    // This view never joins a window, so moving the switch into it takes the switch off the
    // screen.
    auto offScreen = View::create({ 0, 0, 10, 10 });
    auto image = std::make_shared<Image>(4, 4, 1);
    const Change changes[] = {
        { "move",
            [&] {
                box->setCenter({ 90, 90 });
            } },
        { "frame of the same size elsewhere",
            [&] {
                // The move before this left the box at (40, 40) with the same size, so just its
                // place changes here.
                box->setFrame({ 20, 20, 100, 100 });
            } },
        { "scroll the bounds",
            [&] {
                box->setBounds({ 0, 5, 100, 100 });
            } },
        { "transform", [&] { box->setTransform(AffineTransform::makeScale(2, 2)); } },
        { "hide", [&] { box->setHidden(true); } },
        { "show a view that was hidden", [&] { box->setHidden(false); } },
        { "fade", [&] { box->setAlpha(0.5); } },
        { "colour", [&] { box->setBackgroundColor(Color::redColor()); } },
        { "clip", [&] { box->setClipsToBounds(true); } },
        { "restack", [&] { window->bringSubviewToFront(box); } },
        { "add",
            [&] {
                // By now the box clips and its bounds run from 5 to 105 down, so the new view is
                // placed well inside them to be in sight.
                box->addSubview(View::create({ 40, 50, 5, 5 }));
            } },
        { "remove", [&] { other->removeFromSuperview(); } },
        { "corner", [&] { box->layer().setCornerRadius(4); } },
        { "border", [&] { box->layer().setBorderWidth(1); } },
        { "contents", [&] { box->layer().setContents(image); } },
        { "text", [&] { label->setText("Bye"); } },
        { "text colour", [&] { label->setTextColor(Color::redColor()); } },
        { "highlighted label", [&] { label->setHighlighted(true); } },
        { "image", [&] { picture->setImage(image); } },
        { "highlighted image", [&] { picture->setHighlighted(true); } },
        { "switch", [&] { toggle->setOn(true); } },
        { "pressed control", [&] { toggle->setHighlighted(true); } },
        { "page", [&] { dots->setCurrentPage(2); } },
        { "field text colour", [&] { field->setTextColor(Color::blueColor()); } },
        { "badge", [&] { item->setBadgeValue("4"); } },
        { "drawing asked", [&] { label->setNeedsDisplay(); } },
        { "moved off the screen", [&] { offScreen->addSubview(toggle); } },
        { "window level", [&] { window->setWindowLevel(WindowLevelAlert); } },
        { "hide the window", [&] { window->setHidden(true); } },
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        EXPECT_TRUE(marks(change));
    }
}

// A display that redrew for these would draw the same picture again: an idle screen stays unmarked.
TEST_F(ScreenChangeTest, whatNoPictureShowsOrWhatIsShownAlreadyLeavesTheScreenAlone)
{
    // Its label gives the off-screen colour case a subview to reach through front(), which needs a
    // list that isn't empty.
    auto offScreen = View::create({ 0, 0, 10, 10 }); // A page of a tab not shown, say.
    offScreen->addSubview(Label::create());
    auto underHidden = View::create({ 0, 0, 10, 10 });
    other->addSubview(underHidden);
    // The subview is itself not hidden; its hidden superview is what must keep its changes from
    // marking.
    other->setHidden(true);
    auto image = std::make_shared<Image>(4, 4, 1);
    // Setting the image now makes the later "same image" case a repeat of the same object. The
    // mark this makes is dropped when marks() starts.
    picture->setImage(image);
    // Windows begin hidden and this one is never shown, so its content is in a window but not on
    // the screen.
    auto hiddenWindow = Window::create({ 0, 0, 320, 568 });
    auto inHiddenWindow = View::create({ 0, 0, 10, 10 });
    hiddenWindow->addSubview(inHiddenWindow);
    const Change changes[] = {
        { "same centre", [&] { box->setCenter(box->center()); } },
        { "same frame", [&] { box->setFrame(box->frame()); } },
        { "shown again", [&] { box->setHidden(false); } },
        { "same alpha", [&] { box->setAlpha(1); } },
        { "same colour", [&] { box->setBackgroundColor(box->backgroundColor()); } },
        { "same text colour", [&] { label->setTextColor(label->textColor()); } },
        { "tag", [&] { box->setTag(7); } },
        { "touches off", [&] { box->setUserInteractionEnabled(false); } },
        { "shadow", [&] { box->layer().setShadowOpacity(0.5); } },
        { "nothing", [] {} },
        { "layout asked", [&] { box->setNeedsLayout(); } },
        { "same image", [&] { picture->setImage(image); } },
        { "same badge", [&] { item->setBadgeValue("3"); } },
        { "same tab title", [&] { item->setTitle("Messages"); } },
        { "off screen", [&] { offScreen->subviews().front()->setBackgroundColor(Color::redColor()); } },
        { "off screen, layout asked", [&] { offScreen->setNeedsLayout(); } },
        { "off screen, added to", [&] { offScreen->addSubview(View::create()); } },
        { "under a hidden view",
            [&] {
                underHidden->setCenter({ 1, 1 });
            } },
        { "under a hidden view, drawing asked", [&] { underHidden->setNeedsDisplay(); } },
        { "in a hidden window", [&] { inHiddenWindow->setAlpha(0.5); } },
        { "a free layer", [] { Layer::create()->setCornerRadius(3); } },
    };
    // The layout cases pass because marks() runs the layout that was asked for and it moves
    // nothing: asking alone must not count as a change.
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        EXPECT_FALSE(marks(change));
    }
}

namespace {

// Where two pictures of one size differ outside the marked rectangles; empty when nowhere.
std::string pixelsOutside(const Bitmap& before, const Bitmap& after, const std::vector<PixelRect>& marked)
{
    int outside = 0, firstX = 0, firstY = 0;
    // The loops follow the size of the second picture, so the first must be at least as large.
    for (int y = 0; y < after.pixelHeight(); ++y) {
        for (int x = 0; x < after.pixelWidth(); ++x) {
            if (before.pixelAt(x, y) == after.pixelAt(x, y))
                continue;
            // Edges are half open: a rectangle at 10 with width 5 holds 10 to 14. With no
            // rectangles nothing is inside, so every changed pixel is reported.
            bool inside = std::any_of(marked.begin(), marked.end(),
                [&](const PixelRect& r) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; });
            // The count goes up for each stray pixel, but the position is kept for the first
            // alone, when the count was still 0.
            if (!inside && outside++ == 0)
                firstX = x, firstY = y;
        }
    }
    if (outside == 0)
        return {};
    return std::to_string(outside) + " changed pixels outside the marks, the first at " + std::to_string(firstX) + ","
        + std::to_string(firstY);
}

// The value passed goes into green and blue, while red and alpha stay at 255: 40 gives a strong
// red and 200 a pale pink, so the two images used below differ in colour as well as in size.
std::shared_ptr<Image> filledImage(int width, int height, std::uint8_t red)
{
    // Widening before multiplying keeps the size from overflowing int.
    std::vector<std::uint8_t> rgba(size_t(width) * size_t(height) * 4, 255);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i + 1] = rgba[i + 2] = red;
    return std::make_shared<Image>(width, height, 1, rgba);
}

} // namespace

// What a change marks holds every pixel it alters on a picture of the screen, whatever else lies
// over or under it: a display that draws only the marks (and moves what slid) draws the same
// screen. The views overlap, spill over their bounds, clip, scroll and turn.
TEST_F(ScreenChangeTest, theMarksHoldEveryPixelAChangeAlters)
{
    // The fixture's views are cleared away so the picture holds just the arrangement below. The
    // fixture still owns them.
    for (auto& view : std::vector<std::shared_ptr<View>> { box, other, label, picture, toggle, dots, field, bar })
        view->removeFromSuperview();
    auto colour = [](double red) { return Color::rgb(red, 0.3, 0.6); };
    // A box whose child hangs out of it, and a grandchild hanging out of that.
    auto parent = View::create({ 20, 20, 100, 100 });
    parent->setBackgroundColor(colour(0.2));
    auto child = View::create({ 80, 80, 60, 60 });
    child->setBackgroundColor(colour(0.5));
    // In the window the parent ends at 120, the child covers 100 to 160 both ways, and this view
    // covers 150 to 190 across and 70 to 90 down. It lies wholly outside both, so marking the
    // parent's frame alone would miss it.
    auto grandchild = View::create({ 50, -30, 40, 20 });
    grandchild->setBackgroundColor(colour(0.9));
    child->addSubview(grandchild);
    parent->addSubview(child);
    // A clipping list that scrolls, with rows longer than it.
    auto list = View::create({ 10, 200, 150, 120 });
    list->setClipsToBounds(true);
    list->setBackgroundColor(Color::whiteColor());
    std::vector<std::shared_ptr<View>> rows;
    // Rows are 36 high and 40 apart, so strips of the white list show between them. The list is
    // 120 high, which puts rows 3 to 5 out of sight until it scrolls.
    for (int row = 0; row < 6; ++row) {
        rows.push_back(View::create({ 0, row * 40.0, 150, 36 }));
        rows.back()->setBackgroundColor(colour(row / 6.0));
        list->addSubview(rows.back());
    }
    // A picture that spills over its small box, and a label.
    auto spill = ImageView::create({ 200, 100, 20, 20 });
    // Centred at its own size, the 60 by 40 image covers 180 to 240 across and 90 to 130 down,
    // well beyond the 20-point box at (200, 100).
    spill->setImage(filledImage(60, 40, 40));
    spill->setContentMode(ContentMode::Center);
    auto text = Label::create({ 180, 300, 120, 24 });
    text->setText("Hello");
    auto turned = View::create({ 200, 400, 80, 20 });
    turned->setBackgroundColor(colour(0.7));
    for (auto& view : std::vector<std::shared_ptr<View>> { parent, list, spill, text, turned })
        window->addSubview(view);
    auto alertWindow = Window::create({ 0, 0, 320, 568 });
    alertWindow->setWindowLevel(WindowLevelAlert);
    auto alertBox = View::create({ 60, 200, 200, 120 });
    alertBox->setBackgroundColor(Color::white(0.9));
    alertWindow->addSubview(alertBox);

    // The changes build on one another, and each is compared with the picture just before it, so
    // moving an entry alters what later ones test.
    const Change changes[] = {
        { "move a box whose subviews hang out",
            [&] {
                // The centre goes from (70, 70) to (100, 90), which carries the overhanging
                // subviews 30 right and 20 down: the marks must cover their old and new places
                // too.
                parent->setCenter({ 100, 90 });
            } },
        { "move a subview out of its superview",
            [&] {
                child->setFrame({ 150, 10, 60, 60 });
            } },
        { "grow a box",
            [&] {
                parent->setBounds({ 0, 0, 140, 120 });
            } },
        { "scroll the list",
            [&] {
                // Everything in the list slides up by 37 points, bringing row 3, which starts at
                // 120, into sight.
                list->setBounds({ 0, 37, 150, 120 });
            } },
        { "scale a row", [&] { rows[2]->setTransform(AffineTransform::makeScale(1.2, 2)); } },
        { "turn a bar", [&] { turned->setTransform(AffineTransform::makeRotation(0.6)); } },
        { "hide a box with its subviews", [&] { parent->setHidden(true); } },
        { "show it again", [&] { parent->setHidden(false); } },
        { "fade a subview", [&] { child->setAlpha(0.3); } },
        { "stop clipping", [&] { list->setClipsToBounds(false); } },
        { "clip again", [&] { list->setClipsToBounds(true); } },
        { "restack rows", [&] { list->bringSubviewToFront(rows[1]); } },
        { "remove a row", [&] { rows[3]->removeFromSuperview(); } },
        { "add a row back elsewhere", [&] { parent->addSubview(rows[3]); } },
        { "change the spilling picture", [&] { spill->setImage(filledImage(30, 80, 200)); } },
        { "fit the picture in its box", [&] { spill->setContentMode(ContentMode::ScaleAspectFit); } },
        { "colour", [&] { grandchild->setBackgroundColor(Color::redColor()); } },
        { "text", [&] { text->setText("Goodbye, for a while"); } },
        { "border", [&] { text->layer().setBorderWidth(2); } },
        { "round corners", [&] { parent->layer().setCornerRadius(10); } },
        { "show a window above", [&] { alertWindow->makeKeyAndVisible(); } },
        { "move a view under it",
            [&] {
                // The new place, around (150, 260), is behind the alert's box, but the old one
                // near (240, 410) is not, so pixels still change there.
                turned->setCenter({ 150, 260 });
            } },
        { "hide the window above", [&] { alertWindow->setHidden(true); } },
        { "move a window",
            [&] {
                // The window's centre was (160, 284), so the whole window slides 10 points right
                // and uncovers a strip at the left.
                window->setCenter({ 170, 284 });
            } },
    };
    // Marks from building the views are dropped before the first picture is taken, so the marks
    // and the picture start from the same moment.
    kit::RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
    (void)DisplayCycle::shared().takeDirtyRegion();
    auto before = ViewPainter::ofScreen(1);
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        // Whatever the change set off must finish before the region is taken: anything that
        // altered pixels later would be in the picture but not in the marks.
        kit::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
        auto region = DisplayCycle::shared().takeDirtyRegion();
        // The scale of 1 matches the one the pictures are drawn at, so marks and pixels share
        // coordinates.
        auto marked = region.pixelRects(Screen::mainScreen().bounds(), 1);
        // Content that slid is moved rather than drawn: its pixels change too, and are sent.
        for (const auto& move : region.moves()) {
            // Passing the moved area through a region of its own turns it into pixels by the same
            // conversion as the marks, limited to the same screen bounds.
            DirtyRegion moved;
            moved.add(move.area);
            auto pixels = moved.pixelRects(Screen::mainScreen().bounds(), 1);
            marked.insert(marked.end(), pixels.begin(), pixels.end());
        }
        auto after = ViewPainter::ofScreen(1);
        EXPECT_EQ(pixelsOutside(*before, *after, marked), "");
        // The check above also passes when no pixel changed, so this one makes sure that the
        // change was noticed at all.
        EXPECT_FALSE(marked.empty());
        before = after;
    }
}
