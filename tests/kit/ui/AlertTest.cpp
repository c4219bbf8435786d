/*
 * Tests three kinds of alert: AlertView, ActionSheet and the queued ModalAlertView. Taps go as
 * touches through the key window, so they also prove that an alert has taken the key window over
 * and handed it back. Delegate calls and button handlers are written to lists and compared in
 * order. Fades and transitions end only when the test advances the run loop, which lets it look at
 * an alert halfway.
 */
#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ModalAlertView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

using namespace kit::ui;

namespace {

// One delegate for both kinds of alert; the type of the first parameter selects the overload. A
// sheet's line also carries its tag and button title.
struct AlertJournal : AlertViewDelegate, ActionSheetDelegate {
    std::vector<std::string> calls;
    void clickedButtonAtIndex(AlertView&, int index) override { calls.push_back("clicked " + std::to_string(index)); }
    void willDismissWithButtonIndex(AlertView&, int index) override { calls.push_back("will " + std::to_string(index)); }
    void didDismissWithButtonIndex(AlertView&, int index) override { calls.push_back("did " + std::to_string(index)); }
    void clickedButtonAtIndex(ActionSheet& sheet, int index) override
    {
        calls.push_back("sheet " + std::to_string(sheet.tag()) + " clicked " + sheet.buttonTitleAtIndex(index));
    }
};

struct AlertTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    std::shared_ptr<AlertJournal> journal = std::make_shared<AlertJournal>();

    void SetUp() override { window->makeKeyAndVisible(); }
    // Asks for the key window at the time of the tap, because a shown alert brings its own. The
    // view's centre is converted to that window's coordinates, and a touch that begins and ends
    // there counts as a tap.
    void tapCentre(const std::shared_ptr<View>& view)
    {
        auto key = Application::sharedApplication().keyWindow();
        Rect frame = view->convertRectToView(view->bounds(), key.get());
        key->touchDispatcher().touchesBegan({ frame.center() });
        key->touchDispatcher().touchesEnded();
    }
};

// A card of fixed size with its own layout, as the system's alert lays itself out.
class FixedCardAlert : public ModalAlertView {
public:
    using ModalAlertView::ModalAlertView;
    // Records the order in which the base class calls the overridden steps.
    std::vector<std::string> hooks;
    double preferredHeight() const override { return 235; }
    void setup() override
    {
        hooks.push_back("setup");
        setupContainerView();
        setupButtons();
        // Marks the layout as dirty; without it validateLayout could return at its first check and
        // leave the frames unset.
        invalidateLayout();
    }
    void teardown() override
    {
        hooks.push_back("teardown");
        // The base class still has to take down what it set up, so the override only adds its
        // record.
        ModalAlertView::teardown();
    }
    void validateLayout() override
    {
        // Later calls with nothing changed stop here, which is why the test expects a single
        // "layout".
        if (!isLayoutDirty())
            return;
        hooks.push_back("layout");
        setLayoutDirty(false);
        Rect b = bounds();
        // Centres the 320 by 235 card: on a 320 by 568 screen that gives x = 0 and y = 166.5.
        containerView()->setFrame({ (b.width() - 320) / 2, (b.height() - 235) / 2, 320, 235 });
        // Buttons stack 40 apart from 135 down, so the third lies at 135 + 2 * 40 = 215.
        for (size_t i = 0; i < buttons().size(); ++i)
            buttons()[i]->setFrame({ 60, 135 + 40 * double(i), 200, 30 });
    }
};

} // namespace

TEST_F(AlertTest, alertButtonsStartWithCancelAndTellTheDelegateInOrder)
{
    auto alert = AlertView::create("Stamp", "Use one stamp?", journal, "Cancel", { "OK", "Buy" });
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "Buy");
    alert->show();
    auto alertWindow = AlertPresenter::shared().window();
    EXPECT_EQ(Application::sharedApplication().keyWindow(), alertWindow);

    // Watches the alert's lifetime without extending it. The button is fetched first, because the
    // alert can't be asked for it once the pointer is dropped.
    std::weak_ptr<AlertView> weak = alert;
    auto button = alert->buttonAtIndex(1);
    alert.reset(); // The presenter keeps it while it is shown.
    tapCentre(button);
    EXPECT_EQ(journal->calls, (std::vector<std::string> { "clicked 1", "will 1" }));
    // The key window returns as soon as the button is tapped, before the fade ends; only "did"
    // waits for the fade.
    EXPECT_EQ(Application::sharedApplication().keyWindow(), window);
    // Once the fade is over, the presenter must let go of the alert, its last owner.
    kit::RunLoop::main().advance(ButtonPopupView::fadeDuration);
    EXPECT_EQ(journal->calls.back(), "did 1");
    EXPECT_TRUE(weak.expired());
}

TEST_F(AlertTest, actionSheetPutsTheDestructiveButtonFirstAndCancelLast)
{
    // The expected places in a sheet, where -1 means that it has no such button. With "Delete" and
    // no others, the destructive button is 0, the first other is -1 and cancel moves up to 1.
    struct Case {
        std::string destructive;
        std::vector<std::string> others;
        int destructiveIndex, firstOther, cancelIndex;
    };
    const Case cases[] = {
        { "Delete", { "Camera", "Library" }, 0, 1, 3 },
        { "", { "Camera", "Library" }, -1, 0, 2 },
        { "Delete", {}, 0, -1, 1 },
    };
    for (const auto& c : cases) {
        auto sheet = ActionSheet::create("", journal, "Cancel", c.destructive, c.others);
        EXPECT_EQ(sheet->destructiveButtonIndex(), c.destructiveIndex);
        EXPECT_EQ(sheet->firstOtherButtonIndex(), c.firstOther);
        EXPECT_EQ(sheet->cancelButtonIndex(), c.cancelIndex);
        EXPECT_EQ(sheet->buttonTitleAtIndex(c.cancelIndex), "Cancel");
    }

    auto sheet = ActionSheet::create("", journal, "Cancel", "", { "By mail", "By mobile" });
    sheet->setTag(101);
    sheet->showInView(window);
    tapCentre(sheet->buttonAtIndex(1));
    EXPECT_EQ(journal->calls, (std::vector<std::string> { "sheet 101 clicked By mobile" }));
    // The sheet counts as hidden right after the tap, with no time advanced.
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(AlertTest, modalAlertsQueueAndIgnoreTapsWhileAnimating)
{
    std::vector<std::string> handled;
    auto first = std::make_shared<FixedCardAlert>("", "Use a stamp?");
    first->addButtonWithTitle("Yes", ModalAlertButtonType::Default, [&](ModalAlertView&) { handled.push_back("yes"); });
    first->addButtonWithTitle("No", ModalAlertButtonType::Cancel, {});
    first->addButtonWithTitle("Buy", ModalAlertButtonType::Default, {});
    auto second = ModalAlertView::create("Second", "");
    second->addButtonWithTitle("OK", ModalAlertButtonType::Cancel, [&](ModalAlertView&) { handled.push_back("ok"); });

    first->show();
    second->show();
    // Only one modal alert shows at a time; the second waits in the queue though show() was called
    // on it.
    EXPECT_EQ(ModalAlertView::visibleAlert(), first);
    EXPECT_EQ(ModalAlertView::pendingAlerts(), (std::vector<std::shared_ptr<ModalAlertView>> { second }));
    EXPECT_EQ(first->containerView()->frame(), (Rect { 0, (568 - 235) / 2.0, 320, 235 }));
    EXPECT_EQ(first->buttons()[2]->frame().y(), 215);

    tapCentre(first->buttons()[0]); // Still coming in: ignored.
    EXPECT_TRUE(handled.empty());
    kit::RunLoop::main().advance(ModalAlertView::transitionDuration);
    tapCentre(first->buttons()[0]);
    tapCentre(first->buttons()[0]); // Going out: ignored.
    EXPECT_EQ(handled, (std::vector<std::string> { "yes" }));
    // When the first alert has gone out, it is torn down and the waiting one appears without
    // another show().
    kit::RunLoop::main().advance(ModalAlertView::transitionDuration);
    EXPECT_EQ(first->hooks, (std::vector<std::string> { "setup", "layout", "teardown" }));
    EXPECT_EQ(ModalAlertView::visibleAlert(), second);
    EXPECT_TRUE(AlertPresenter::shared().isPresenting(*second));

    // Without animation the alert goes at once, so the checks need no advance. The queue is empty
    // by now, and the key window returns to the test's own.
    second->dismissAnimated(false);
    EXPECT_EQ(ModalAlertView::visibleAlert(), nullptr);
    EXPECT_EQ(Application::sharedApplication().keyWindow(), window);
}
