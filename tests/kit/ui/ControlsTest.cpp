/*
 * Puts the smaller controls into a window, taps or sets them, and checks values, frames and
 * reported events. A thread through many of the tests is that a change by the user is reported
 * while the same change from code stays silent, which the fixture's counter and small recording
 * delegates make visible. The button and label tests work without the window and check layout
 * arithmetic, with expected frames worked out from sizes and insets. Where frames or taps depend
 * on layout, it is forced first.
 */
#include "RecordingViewController.h"

#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/PopoverController.h"
#include "kit/ui/ProgressView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

using namespace kit::ui;

namespace {

// Compares side by side with a tolerance of a few rounding steps, since the frames come out of
// divisions; a failure also names the side that is off.
void expectFrame(const Rect& frame, const Rect& expected)
{
    EXPECT_DOUBLE_EQ(frame.x(), expected.x());
    EXPECT_DOUBLE_EQ(frame.y(), expected.y());
    EXPECT_DOUBLE_EQ(frame.width(), expected.width());
    EXPECT_DOUBLE_EQ(frame.height(), expected.height());
}

struct ControlsTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    // One counter for all controls passed to add, so a test that uses several either counts on or
    // sets it back to 0.
    int changes = 0;

    void SetUp() override { window->makeKeyAndVisible(); }
    void add(const std::shared_ptr<Control>& control)
    {
        window->addSubview(control);
        control->addTarget(ControlEvent::ValueChanged, [this] { ++changes; });
    }
    // Takes a point in window coordinates; a frame inside another view has to be converted first.
    // The actions have run by the time it returns, so results can be checked right away.
    void tap(Point point)
    {
        window->touchDispatcher().touchesBegan({ point });
        window->touchDispatcher().touchesEnded();
    }
};

struct Wheels : PickerViewDataSource, PickerViewDelegate {
    // Tests may change the rows while a picker shows them; the picker has to be told by a reload.
    std::vector<std::vector<std::string>> rows { { "Beijing", "Shanghai", "Tianjin" }, { "East", "West" } };
    std::vector<std::string> picked;
    int numberOfComponentsInPickerView(PickerView&) override { return int(rows.size()); }
    int numberOfRowsInComponent(PickerView&, int component) override { return int(rows[size_t(component)].size()); }
    std::string titleForRow(PickerView&, int row, int component) override { return rows[size_t(component)][size_t(row)]; }
    void didSelectRow(PickerView&, int row, int component) override
    {
        // Written as component, then row, the reverse of the parameters: row 0 of the second wheel
        // becomes "1:0".
        picked.push_back(std::to_string(component) + ":" + std::to_string(row));
    }
};

} // namespace

TEST_F(ControlsTest, tapsChangeValuesAndCodeChangesStayQuiet)
{
    // Created without a size, yet the tap 10 points inside its corner hits it: a switch brings its
    // own size.
    auto toggle = Switch::create({ 10, 10, 0, 0 });
    add(toggle);
    tap({ 20, 20 });
    EXPECT_TRUE(toggle->isOn());
    toggle->setOn(false);
    EXPECT_EQ(changes, 1);

    auto segments = SegmentedControl::create({ "Mail", "Chat", "Notices" });
    // Three segments share 300 points, 100 each: 10 to 110, 110 to 210 and 210 to 310. So x = 160
    // is segment 1, 260 is segment 2 and 50 is segment 0.
    segments->setFrame({ 10, 100, 300, 29 });
    segments->setEnabled(false, 2);
    add(segments);
    tap({ 160, 110 }); // Chat.
    tap({ 160, 110 }); // Already selected: nothing.
    tap({ 260, 110 }); // Disabled.
    EXPECT_EQ(segments->selectedSegmentIndex(), 1);
    EXPECT_EQ(changes, 2);
    segments->setMomentary(true);
    // Starts at a value that is no segment's index, so a 0 afterwards proves that the action ran
    // and saw the first segment selected.
    int seen = -2;
    segments->addTarget(ControlEvent::ValueChanged, [&] { seen = segments->selectedSegmentIndex(); });
    tap({ 50, 110 });
    EXPECT_EQ(seen, 0); // Selected while the action runs, then not.
    EXPECT_EQ(segments->selectedSegmentIndex(), SegmentedControl::NoSegment);

    // The momentary tap was counted as well, so the counter starts again for the pages.
    changes = 0;
    auto pages = PageControl::create({ 10, 200, 100, 37 });
    pages->setNumberOfPages(2);
    add(pages);
    tap({ 100, 210 });
    tap({ 100, 210 }); // The last page already.
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(changes, 1);

    auto progress = ProgressView::create();
    // Values above the range are cut to 1.
    progress->setProgress(1.7);
    EXPECT_EQ(progress->progress(), 1);
}

// Edge insets narrow the room the image or the title is aligned in: they move it (a centred one by
// half the difference of opposite insets) and shrink it only where it no longer fits.
TEST_F(ControlsTest, edgeInsetsMoveAButtonsImageAndShrinkItOnlyWhereItNoLongerFits)
{
    struct Case {
        const char* name;
        Rect button;
        EdgeInsets insets;
        ControlContentHorizontalAlignment alignment;
        Rect image;
    };
    // Insets are given as top, left, bottom, right. In the first case the room runs from 28 to 80,
    // 52 wide, so the 40-point image starts at 28 + (52 - 40) / 2 = 34; its height is 88 - 12 - 65
    // = 11, which the image just fills. In the fourth the room is 50 - 20 = 30 wide, so the width
    // shrinks to 30 while the height stays 11: the two directions are fitted separately.
    const Case cases[] = {
        { "centred, moved up and right", { 0, 0, 80, 88 }, { 12, 28, 65, 0 }, ControlContentHorizontalAlignment::Center,
            { 34, 12, 40, 11 } },
        { "left-aligned, moved by the left inset", { 0, 0, 80, 88 }, { 0, 10, 0, 30 },
            ControlContentHorizontalAlignment::Left, { 10, 38.5, 40, 11 } },
        { "right-aligned, moved by the right inset", { 0, 0, 80, 88 }, { 0, 30, 0, 10 },
            ControlContentHorizontalAlignment::Right, { 30, 38.5, 40, 11 } },
        { "too narrow between the insets", { 0, 0, 50, 20 }, { 0, 10, 0, 10 },
            ControlContentHorizontalAlignment::Center, { 10, 4.5, 30, 11 } },
        { "a whole picture into the room above its caption", { 0, 0, 50, 56 }, { 0, 10, 26, 10 },
            ControlContentHorizontalAlignment::Center, { 10, 9.5, 30, 11 } },
        { "right-aligned and too narrow", { 0, 0, 50, 20 }, { 0, 8, 0, 6 }, ControlContentHorizontalAlignment::Right,
            { 8, 4.5, 36, 11 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = Button::create(c.button);
        // 80 by 22 pixels at scale 2 make an image of 40 by 11 points, the size the expected
        // frames start from.
        button->setImage(std::make_shared<Image>(80, 22, 2));
        button->setImageEdgeInsets(c.insets);
        button->setContentHorizontalAlignment(c.alignment);
        button->layoutIfNeeded();
        expectFrame(button->imageView()->frame(), c.image);
    }
}

// A picture larger than the button (a member's photo before it is resized) fills the button, whatever
// the alignment, instead of hanging off its top left.
TEST_F(ControlsTest, anImageLargerThanTheButtonShrinksIntoIt)
{
    struct Case {
        const char* name;
        Size image;
        ControlContentHorizontalAlignment alignment;
        Rect frame;
    };
    // Width and height are limited to 70 separately, and the shape is not kept: 100 by 30 becomes
    // 70 by 30, centred at (70 - 30) / 2 = 20. The 40-point wide image still fits across, so right
    // alignment puts it at 70 - 40 = 30.
    const Case cases[] = {
        { "larger both ways", { 120, 120 }, ControlContentHorizontalAlignment::Center, { 0, 0, 70, 70 } },
        { "wider only", { 100, 30 }, ControlContentHorizontalAlignment::Center, { 0, 20, 70, 30 } },
        { "taller only, right-aligned", { 40, 90 }, ControlContentHorizontalAlignment::Right, { 30, 0, 40, 70 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = Button::create({ 0, 0, 70, 70 });
        // The table holds points; at scale 2 the image needs twice as many pixels.
        button->setImage(std::make_shared<Image>(int(c.image.width * 2), int(c.image.height * 2), 2));
        button->setContentHorizontalAlignment(c.alignment);
        button->layoutIfNeeded();
        expectFrame(button->imageView()->frame(), c.frame);
    }
}

// A title beside a mark of the background picture keeps its width while it fits between its insets,
// and its line's height where the insets leave less (12 points for a 12-point bold line): the
// descenders of "Say hi" stay whole, the line centred in the button as before.
TEST_F(ControlsTest, titleInsetsMoveAButtonsTitleWithoutSqueezingIt)
{
    auto button = Button::create({ 0, 0, 120, 28 });
    button->setTitle("Say hi");
    button->titleLabel()->setFont(kit::ui::Font::boldSystemFont(12));
    button->setTitleEdgeInsets({ 8, 27, 8, 6 });
    button->layoutIfNeeded();
    auto label = button->titleLabel();
    // With practically unlimited room this is the title's natural size, against which the frame is
    // compared.
    Size fitting = label->sizeThatFits({ 1e6, 1e6 });
    // Both conditions must hold for the test to mean anything: the title fits the width of 120 -
    // 27 - 6 = 87 but is higher than the 28 - 8 - 8 = 12 points left to it. They are asserted
    // because the numbers depend on the font's metrics.
    ASSERT_LT(fitting.width, 120 - 33);
    ASSERT_GT(fitting.height, 28 - 16);
    EXPECT_DOUBLE_EQ(label->frame().width(), fitting.width);
    // The room runs from 27 to 114, so its middle is 70.5, which is 10.5 to the right of the
    // button's own.
    EXPECT_DOUBLE_EQ(label->frame().center().x, 60 + (27 - 6) / 2.0);
    EXPECT_DOUBLE_EQ(label->frame().height(), fitting.height);
    EXPECT_DOUBLE_EQ(label->frame().center().y, 14);
}

// A label given less height than its one line (a 13-point caption in a 13-point box) draws the
// whole line with its middle on the label's, not its top on the label's top with the descenders
// below the label's foot; labels with room keep their text in their middle.
TEST_F(ControlsTest, aLabelLowerThanItsLineCentresTheWholeLine)
{
    const auto font = kit::ui::Font::systemFont(13);
    const double line = kit::ui::TextMeasurer::lineHeight(font);
    // One height below the line's and one above it; the text's middle is expected at 6.5 and at
    // 15.
    for (double height : { 13.0, 30.0 }) {
        SCOPED_TRACE(height);
        auto label = Label::create({ 0, 0, 73, height });
        label->setFont(font);
        label->setText("Cooking");
        DrawingContext drawing({ 0, 0, 73, height });
        label->draw(drawing);
        // Points into the context's own command list, so it is good while drawing lives and
        // nothing more is drawn. If there were several text commands, the last would count.
        const draw::DrawText* text = nullptr;
        for (const auto& command : drawing.commands()) {
            if (auto found = std::get_if<draw::DrawText>(&command))
                text = found;
        }
        ASSERT_TRUE(text);
        EXPECT_GE(text->rect.height(), line - 1e-9);
        EXPECT_NEAR(text->rect.center().y, height / 2, 1e-9);
    }
}

// A caption under its picture: a left inset as negative as the picture is wide gives the title the
// picture's room back, so a caption wider than what the picture leaves beside it is not cut.
TEST_F(ControlsTest, aNegativeTitleInsetGivesTheTitleThePicturesRoom)
{
    auto button = Button::create({ 0, 0, 44, 44 });
    button->setImage(std::make_shared<Image>(44, 44, 2));
    button->setTitle("Follow");
    auto label = button->titleLabel();
    label->setFont(kit::ui::Font::boldSystemFont(11));
    const double width = label->sizeThatFits({ 1e6, 1e6 }).width;
    // The picture is 44 pixels at scale 2, so 22 points wide, and leaves 22 beside it. The title
    // must be wider than that but narrower than the whole button, or the negative inset would make
    // no difference.
    ASSERT_GT(width, 44 - 22);
    ASSERT_LT(width, 44);
    // The left inset of -22 widens the title's room from 22 to the full 44 points. The picture's
    // right inset makes up for the title's width in the same way, so both end up centred at 22.
    // The top insets move the title down and the picture up; that is not checked here.
    button->setTitleEdgeInsets({ 26, -22, 0, 0 });
    button->setImageEdgeInsets({ -14, 0, 0, -width });
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(label->frame().width(), width);
    EXPECT_DOUBLE_EQ(label->frame().center().x, 22);
    EXPECT_DOUBLE_EQ(button->imageView()->frame().center().x, 22);
}

TEST_F(ControlsTest, pickersShowTheirSelectedRowsAndTellOnlyUserChoices)
{
    auto wheels = std::make_shared<Wheels>();
    auto picker = PickerView::create();
    picker->setDataSource(wheels);
    picker->setDelegate(wheels);
    window->addSubview(picker);
    // The arguments are row, then component. Being a choice from code, this one must be missing
    // from picked, though its label shows it.
    picker->selectRow(2, 0, false);
    picker->pickRowByUser(1, 1);
    picker->pickRowByUser(5, 1); // No such row.
    EXPECT_EQ(wheels->picked, (std::vector<std::string> { "1:1" }));
    window->layoutIfNeeded();
    // The cast is unchecked: it relies on the first two subviews being the wheels' labels, in
    // component order, after layout.
    EXPECT_EQ(std::static_pointer_cast<Label>(picker->subviews()[0])->text(), "Tianjin");
    EXPECT_EQ(std::static_pointer_cast<Label>(picker->subviews()[1])->text(), "West");

    // The selected row 2 no longer exists in a list of one, so the reload has to bring the
    // selection back into range.
    wheels->rows[0] = { "Beijing" };
    picker->reloadComponent(0);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);

    auto dates = DatePicker::create();
    add(dates);
    // Already connected to the counter, so a report from this call would be noticed. Of the picks
    // below, 500 counts, 5000 is cut to 1000 and counts, and 6000 is cut to the same 1000 and does
    // not.
    dates->setMaximumDate(kit::Date(1000)); // Pulls today back to the maximum, quietly.
    dates->pickDateByUser(kit::Date(500));
    dates->pickDateByUser(kit::Date(5000));
    dates->pickDateByUser(kit::Date(6000)); // Still the maximum: no change.
    EXPECT_EQ(dates->date(), kit::Date(1000));
    EXPECT_EQ(changes, 2);
}

TEST_F(ControlsTest, toolbarSpreadsItemsAroundFlexibleSpaces)
{
    auto toolbar = Toolbar::create({ 0, 524, 320, 44 });
    int done = 0;
    auto edit = BarButtonItem::create(BarButtonSystemItem::Edit);
    auto finish = BarButtonItem::create("Done", BarButtonItemStyle::Done, [&](BarButtonItem&) { ++done; });
    // The flexible space takes up whatever width the two buttons leave, which pushes them to the
    // 12-point margins at either end.
    toolbar->setItems({ edit, BarButtonItem::create(BarButtonSystemItem::FlexibleSpace), finish });
    window->addSubview(toolbar);
    window->layoutIfNeeded();
    EXPECT_EQ(toolbar->viewForItem(*edit)->frame().x(), 12);
    Rect doneFrame = toolbar->viewForItem(*finish)->frame();
    EXPECT_EQ(doneFrame.maxX(), 320 - 12);
    // The frame is relative to the toolbar, which sits at y = 524, whereas tap expects window
    // coordinates.
    tap(toolbar->convertRectToView(doneFrame, window.get()).center());
    EXPECT_EQ(done, 1);
}

TEST_F(ControlsTest, searchBarSpeaksInItsOwnTerms)
{
    // Keeps all three kinds of call in one list, so their order is checked too, and with it that
    // neither the return key nor cancel reports a text change here.
    struct Search : SearchBarDelegate {
        std::vector<std::string> calls;
        void textDidChange(SearchBar&, const std::string& text) override { calls.push_back("text " + text); }
        void searchBarSearchButtonClicked(SearchBar&) override { calls.push_back("search"); }
        void searchBarCancelButtonClicked(SearchBar&) override { calls.push_back("cancel"); }
    };
    auto search = std::make_shared<Search>();
    auto bar = SearchBar::create({ 0, 64, 320, 44 });
    bar->setDelegate(search);
    bar->setShowsCancelButton(true);
    window->addSubview(bar);
    ASSERT_TRUE(bar->becomeFirstResponder());
    bar->searchField()->insertText("a");
    bar->searchField()->pressReturnKey();
    // Gives the cancel button its place before its bounds are converted for the tap.
    window->layoutIfNeeded();
    tap(bar->cancelButton()->convertRectToView(bar->cancelButton()->bounds(), window.get()).center());
    EXPECT_EQ(search->calls, (std::vector<std::string> { "text a", "search", "cancel" }));
}

TEST_F(ControlsTest, popoverReportsOnlyDismissalsByATapOutside)
{
    struct Watcher : PopoverControllerDelegate {
        int dismissed = 0;
        void popoverControllerDidDismissPopover(PopoverController&) override { ++dismissed; }
    };
    auto journal = std::make_shared<kit::ui::testing::Journal>();
    auto watcher = std::make_shared<Watcher>();
    auto popover = PopoverController::create(kit::ui::testing::RecordingViewController::create("List", journal));
    popover->setDelegate(watcher);
    popover->setPopoverContentSize({ 200, 200 });
    popover->presentPopoverFromRect({ 10, 10, 40, 40 }, window, PopoverArrowDirection::Any, true);
    // The popover hangs from the foot of the rectangle, 10 + 40 = 50. Centred on it, a width of
    // 200 would start at 30 - 100 = -70, so it is held at the window's left edge.
    EXPECT_EQ(popover->popoverView()->frame(), (Rect { 0, 50, 200, 200 }));
    popover->dismissPopoverAnimated(true);
    EXPECT_EQ(watcher->dismissed, 0);

    popover->presentPopoverFromRect({ 10, 10, 40, 40 }, window, PopoverArrowDirection::Any, true);
    // Outside the popover, which covers 0 to 200 across and 50 to 250 down.
    tap({ 300, 500 });
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(watcher->dismissed, 1);
    // The content is loaded once and used again for the second showing. The did calls are there
    // although no time was advanced, so showing and closing finish at once even when animated.
    EXPECT_EQ(*journal, (kit::ui::testing::Journal { "List.didLoad", "List.willAppear", "List.didAppear", "List.willDisappear",
                            "List.didDisappear", "List.willAppear", "List.didAppear", "List.willDisappear", "List.didDisappear" }));
}
