/*
 * Drives a small app through UiDriver the way a user would, finding views by text, tag, type or
 * picture, and then reads the controllers to see what happened. The fixture shows a SignIn page
 * inside a navigation controller in the first tab and a bare controller in the second. Signing in
 * pushes a MemberList, and choosing a row there pushes a page with a title. Pushes and pops are
 * animated, so a test waits after one before it looks at what is on screen. A driver action gives
 * a result that is false on failure and then carries a message, which some tests check.
 */
#include "kit/testing/UiDriver.h"
#include "kit/foundation/Clock.h"
#include "kit/media/Image.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kit::ui;
using kit::testing::UiDriver;

namespace {

// A list of 30 members; choosing one pushes a page with the member's name.
class MemberList : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    // Null until loadView() has run.
    std::shared_ptr<TableView> table;
    // The table is itself the controller's view, with no container around it. The controller hands
    // itself out as a shared pointer, which needs an existing owner, so this wiring belongs here
    // and not in a constructor.
    void loadView() override
    {
        table = TableView::create(Screen::mainScreen().bounds());
        table->setDataSource(std::static_pointer_cast<TableViewDataSource>(sharedSelf<MemberList>()));
        table->setDelegate(std::static_pointer_cast<TableViewDelegate>(sharedSelf<MemberList>()));
        setView(table);
    }
    int numberOfRowsInSection(TableView&, int) override { return 30; }
    // A dequeued cell may still show the row it served before, so the text is set for reused and
    // new cells alike.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, IndexPath path) override
    {
        auto cell = tableView.dequeueReusableCellWithIdentifier("member");
        if (!cell)
            cell = TableViewCell::create(TableViewCellStyle::Default, "member");
        cell->textLabel()->setText("Member " + std::to_string(path.row));
        return cell;
    }
    // The page gets the same words as the chosen cell, so row 25 leads to the title "Member 25".
    // The list must already be on a navigation stack, since navigationController() is used without
    // a check.
    void didSelectRowAtIndexPath(TableView& tableView, IndexPath path) override
    {
        tableView.deselectRowAtIndexPath(path, true);
        auto page = ViewController::create();
        page->setTitle("Member " + std::to_string(path.row));
        navigationController()->pushViewController(page, true);
    }
};

// A sign-in form: account and password fields, a button, and a sheet offering password help.
class SignIn : public ViewController, public TextFieldDelegate, public ActionSheetDelegate {
public:
    // Both fields are made with the object and not in viewDidLoad(), so a test can name them
    // through the controller at any time.
    std::shared_ptr<TextField> account = TextField::create({ 20, 100, 280, 31 });
    std::shared_ptr<TextField> password = TextField::create({ 20, 140, 280, 31 });
    // Empty until a button of the help sheet is clicked.
    std::string helpChosen;

    // The page and its button both bear the text "Sign in"; the fields start empty, so their
    // placeholders are the text a search can find them by.
    void viewDidLoad() override
    {
        setTitle("Sign in");
        account->setPlaceholder("Account");
        password->setPlaceholder("Password");
        password->setSecureTextEntry(true);
        // One delegate serves both fields, so textFieldShouldReturn() has to tell them apart.
        for (auto& field : { account, password }) {
            field->setDelegate(std::static_pointer_cast<TextFieldDelegate>(sharedSelf<SignIn>()));
            view()->addSubview(field);
        }
        auto login = Button::buttonWithType(ButtonType::RoundedRect);
        login->setFrame({ 20, 190, 280, 44 });
        login->setTitle("Sign in");
        // The view keeps the button and the controller keeps the view, so a strong capture would
        // close a cycle and the page would never be freed. With an empty account the tap does
        // nothing; the password is not looked at.
        login->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<SignIn>()] {
            if (auto self = weak.lock(); self && !self->account->text().empty())
                self->navigationController()->pushViewController(std::make_shared<MemberList>(), true);
        });
        view()->addSubview(login);
        auto help = Button::buttonWithType(ButtonType::Custom);
        help->setFrame({ 20, 250, 120, 30 });
        // The button has no title, so the tag is the handle tests use to tap it.
        help->setTag(77);
        help->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<SignIn>()] {
            if (auto self = weak.lock()) {
                auto sheet = ActionSheet::create("", std::static_pointer_cast<ActionSheetDelegate>(self), "Cancel", "",
                    { "By mail", "By mobile" });
                sheet->showInView(self->view());
            }
        });
        view()->addSubview(help);
    }
    // Return in the account field moves editing on to the password; in the password field it has
    // no further effect here.
    bool textFieldShouldReturn(TextField& field) override
    {
        if (&field == account.get())
            password->becomeFirstResponder();
        return true;
    }
    // Keeps the title and not the index, so a test does not depend on how the sheet numbers its
    // buttons.
    void clickedButtonAtIndex(ActionSheet& sheet, int index) override { helpChosen = sheet.buttonTitleAtIndex(index); }
};

// Members are built in the order they are declared and destroyed in reverse, so the platform reset
// comes before the window and controllers and outlives them.
struct UiDriverTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    std::shared_ptr<SignIn> signIn = std::make_shared<SignIn>();
    std::shared_ptr<TabBarController> tabs = TabBarController::create();
    std::shared_ptr<ViewController> other = ViewController::create();
    UiDriver driver;

    void SetUp() override
    {
        other->setTitle("More");
        // The order gives the tab indexes: 0 is the sign-in stack, 1 is the bare page.
        tabs->setViewControllers({ NavigationController::create(signIn), other });
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
    }
};

} // namespace

TEST_F(UiDriverTest, signsInScrollsToAMemberAndComesBack)
{
    // An empty field is found by its placeholder. Return then goes through the form's delegate,
    // which is what moves editing to the password.
    ASSERT_TRUE(driver.typeText(driver.findByText("Account"), "alice"));
    ASSERT_TRUE(driver.pressReturn());
    EXPECT_TRUE(signIn->password->isFirstResponder());
    ASSERT_TRUE(driver.typeText(driver.findByText("Password"), "pw"));
    EXPECT_EQ(signIn->account->text(), "alice");
    EXPECT_EQ(signIn->password->text(), "pw");

    // The push happens because the account now reads "alice". The wait lets it finish before the
    // table is looked up.
    ASSERT_TRUE(driver.tapText("Sign in"));
    driver.wait(0.35);
    auto list = driver.findByType<TableView>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->contentInset().top, 64); // Clear of the bars it runs under.

    // Section 0, row 25 of rows 0 to 29.
    ASSERT_TRUE(driver.selectRow(list, { 0, 25 })); // Far below the screen's edge.
    driver.wait(0.35);
    auto navigation = driver.visibleNavigationController();
    EXPECT_EQ(navigation->topViewController()->title(), "Member 25");

    ASSERT_TRUE(driver.goBack());
    driver.wait(0.35);
    // The stack held the form, the list and the member page; one step back leaves two.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    ASSERT_TRUE(driver.goBack());
    driver.wait(0.35);
    // The help button opens a sheet, whose choice reaches helpChosen through the delegate.
    ASSERT_TRUE(driver.tapTag(77));
    EXPECT_TRUE(driver.isAlertShown());
    EXPECT_FALSE(driver.tapText("Sign in")); // Under the sheet now.
    ASSERT_TRUE(driver.pressAlertButton("By mobile"));
    EXPECT_EQ(signIn->helpChosen, "By mobile");

    ASSERT_TRUE(driver.switchTab(1));
    EXPECT_EQ(tabs->selectedViewController(), other);
    EXPECT_FALSE(driver.goBack()); // The second tab has no navigation.
}

TEST_F(UiDriverTest, findsShownViewsByTypeControllerAndPicture)
{
    EXPECT_EQ(driver.findController<SignIn>(), signIn);
    EXPECT_EQ(driver.findController<MemberList>(), nullptr);
    // Found in the order they were added to the view.
    EXPECT_EQ(driver.findAllByType<TextField>(),
        (std::vector<std::shared_ptr<TextField>> { signIn->account, signIn->password }));
    signIn->account->setHidden(true);
    EXPECT_EQ(driver.findAllByType<TextField>(), std::vector<std::shared_ptr<TextField>> { signIn->password });
    // The index counts from 0 among the shown fields; with the account hidden there is one match,
    // so index 1 is past the end.
    EXPECT_EQ(driver.findByType<TextField>(1), nullptr);

    auto lock = ImageView::create({ 0, 300, 20, 20 });
    lock->setImage(Image::imageNamed("avater-mask-lock"));
    signIn->view()->addSubview(lock);
    EXPECT_EQ(driver.findByImage("avater-mask-lock"), lock);
    // A picture's name has to match whole: the beginning of one finds nothing.
    EXPECT_EQ(driver.findByImage("avater-mask"), nullptr);
    lock->setHidden(true);
    EXPECT_EQ(driver.findByImage("avater-mask-lock"), nullptr);

    auto spinner = ActivityIndicatorView::create(ActivityIndicatorViewStyle::Gray);
    signIn->view()->addSubview(spinner);
    // A spinner in the tree does not count until it is started.
    EXPECT_FALSE(driver.isSpinning());
    spinner->startAnimating();
    EXPECT_TRUE(driver.isSpinning());
}

TEST_F(UiDriverTest, failuresSayWhatStoodInTheWay)
{
    auto missing = driver.tapText("Nowhere");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "tap: nothing shows \"Nowhere\"");

    // A disabled field cannot take the focus, so nothing is being edited afterwards either, and
    // the return key pressed next has no one to go to.
    signIn->account->setEnabled(false);
    auto refused = driver.typeText(signIn->account, "x");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("did not start editing"), std::string::npos);

    EXPECT_FALSE(driver.pressReturn());
    EXPECT_FALSE(driver.pressAlertButton(0));
    // "OK" is the one button, at index 0. Index 3 is refused and leaves the alert up, so the last
    // press still finds it.
    auto alert = AlertView::create("Oops", "", {}, "OK");
    alert->show();
    EXPECT_FALSE(driver.pressAlertButton(3));
    EXPECT_TRUE(driver.pressAlertButton(0));
}

// A chat input: return sends what is typed and keeps the line break out.
class SendOnReturn : public TextViewDelegate {
public:
    std::vector<std::string> sent;
    // The text is stored before it is cleared, and false keeps the line break from being inserted
    // into the emptied view. Other changes pass through.
    bool shouldChangeTextInRange(TextView& view, Range, const std::string& text) override
    {
        if (text != "\n")
            return true;
        sent.push_back(view.text());
        view.setText("");
        return false;
    }
};

// The delegate turns the line break down, yet the press counts as done because the delegate acted
// on it.
TEST_F(UiDriverTest, aReturnKeyTheDelegateActsOnIsNoFailure)
{
    auto input = TextView::create({ 20, 300, 280, 40 });
    auto delegate = std::make_shared<SendOnReturn>();
    input->setDelegate(delegate);
    // Ties the return key to the text: it works with "hello" typed and is off once the delegate
    // has emptied the view, so the second press sends nothing.
    input->setEnablesReturnKeyAutomatically(true);
    signIn->view()->addSubview(input);

    ASSERT_TRUE(driver.typeText(input, "hello"));
    EXPECT_TRUE(driver.pressReturn());
    EXPECT_EQ(delegate->sent, std::vector<std::string> { "hello" });
    auto disabled = driver.pressReturn(); // Nothing typed: the key is greyed out.
    ASSERT_FALSE(disabled);
    EXPECT_EQ(disabled.error().message, "return: the return key is disabled");
    EXPECT_EQ(delegate->sent.size(), 1u);
}

TEST_F(UiDriverTest, backIsRefusedUnderASheetAndLeavesScreensWithoutBars)
{
    auto navigation = driver.visibleNavigationController();
    auto plain = ViewController::create();
    navigation->pushViewController(plain, false);
    driver.wait(0.35);
    auto alert = AlertView::create("Oops", "", {}, "OK");
    // With the alert up, going back is refused and the stack stays as it was; the alert must be
    // closed before the next step can succeed.
    alert->show();
    auto refused = driver.goBack();
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("alert or sheet"), std::string::npos);
    EXPECT_EQ(navigation->topViewController(), plain);
    ASSERT_TRUE(driver.pressAlertButton(0));

    navigation->setNavigationBarHidden(true, false); // As a page with bars of its own does.
    ASSERT_TRUE(driver.goBack());
    driver.wait(0.35);
    EXPECT_EQ(navigation->topViewController(), signIn);
    EXPECT_FALSE(driver.goBack()); // The root has no way back.

    // This stack has a single page, so there is nothing to pop and going back must act on the
    // presentation itself.
    auto presented = NavigationController::create(ViewController::create());
    tabs->presentViewController(presented, false);
    driver.wait(0.35);
    ASSERT_TRUE(driver.goBack()); // A modal root without a back button is dismissed.
    driver.wait(0.35);
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
}

// A page sliding in a banner is waited for to its end; a glow that pulses for good beside it does
// not hold the wait to its limit.
TEST_F(UiDriverTest, waitsForAnimationsThatEndButNotForEndlessOnes)
{
    auto slide = View::create({ 0, 100, 320, 100 });
    auto glow = View::create({ 0, 300, 20, 20 });
    signIn->view()->addSubview(slide);
    signIn->view()->addSubview(glow);
    // Comes before the two animations start, so that the time measured below belongs to them.
    driver.settle();
    View::animateWithDuration(0.3, [&] { slide->setFrame({ -320, 100, 320, 100 }); });
    // Repeat with Autoreverse has no end, so waiting for this one would use up the whole limit.
    View::animateWithDuration(0.5, 0, AnimationOptions::Repeat | AnimationOptions::Autoreverse,
        [&] { glow->setAlpha(0.2); }, {});
    // Without this check the test could pass with no slide having started at all.
    ASSERT_TRUE(slide->hasShownAnimations());
    double start = kit::Clock::current().monotonic();

    driver.waitForAnimations(2);

    double now = kit::Clock::current().monotonic();
    // Both views are judged at the same moment. A view with no animations left counts as at rest,
    // since any_of is false for an empty list.
    auto movesAt = [now](const View& view) {
        const auto& animations = view.shownAnimations();
        return std::any_of(animations.begin(), animations.end(), [now](const auto& a) { return !a->hasEnded(now); });
    };
    EXPECT_FALSE(movesAt(*slide)) << "the picture would show the slide mid-turn";
    EXPECT_TRUE(movesAt(*glow));
    // The slide takes 0.3 s and the limit is 2 s, so a wait held by the glow would land far above
    // 0.5.
    EXPECT_LT(now - start, 0.5) << "no waiting on the endless glow";
}
