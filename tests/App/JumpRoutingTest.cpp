/*
 * Sends jumps through the application delegate of a launched frame and checks which tab, screen or
 * welcome view results. Each shared row runs twice: for a signed-in member through gotoView(), and
 * for a visitor through an opened push, whose jump waits behind the sign-in screen unless its code
 * is 2 or 10. The other tests cover cancelling, an empty screen registry, sign-in on behalf of a
 * tab, composing, and when a carrier lets go of its screen. settle() has to run between a jump
 * request and the checks on what it presented.
 */
#include "FrameFixture.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TabBarController.h"

#include <gtest/gtest.h>

using namespace zelmora;
using namespace zelmora::testing;

namespace {

using Kind = JumpAction::Kind;

// What the screen shows after a jump that asked for `expected`.
void expectOutcome(const LaunchedFrame& frame, const JumpAction& expected)
{
    // Each kind is judged only by what it promises. A tab jump, for one, says nothing about
    // `shown`, because a presented screen may stay up while the tab changes behind it.
    auto shown = frame.presented();
    switch (expected.kind) {
    case Kind::Nothing:
        EXPECT_EQ(shown, nullptr);
        EXPECT_FALSE(frame.welcomeShown());
        // A signed-in frame rests on tab 0, so a jump that opens nothing must leave it there.
        EXPECT_EQ(frame.selectedTab(), 0);
        return;
    case Kind::Dismiss:
        EXPECT_EQ(shown, nullptr);
        return;
    case Kind::Tab:
        EXPECT_EQ(frame.selectedTab(), expected.tabIndex);
        return;
    case Kind::MessageCenter:
        EXPECT_EQ(frame.selectedTab(), 1);
        // Codes 101, 102 and 103 become segments 1, 2 and 3, while 704 becomes segment 0.
        // Comparing the whole list also demands that the tab's root got this one call and no
        // other.
        EXPECT_EQ(frame.tabRoot(1)->calls,
            std::vector<std::string> { "setGotoIndex:" + std::to_string(expected.messageCode == 704 ? 0 : expected.messageCode - 100) });
        return;
    case Kind::Welcome:
        EXPECT_TRUE(frame.welcomeShown());
        return;
    case Kind::Present:
        // A failed ASSERT leaves only this function, which protects the dereferences below; the
        // caller carries on.
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->request, expected.screen);
        // What gets presented is the carrier around the screen, and for a member it must hang on
        // the main tab bar controller, not on the welcome view.
        EXPECT_EQ(frame.carrier()->presentingViewController(), frame.delegate->mainTabBarController());
        ASSERT_NE(shown->navigationItem()->leftBarButtonItem(), nullptr);
        EXPECT_EQ(shown->navigationItem()->leftBarButtonItem()->title(), "Cancel");
        EXPECT_TRUE(frame.delegate->getWriteMsgViewPresentState());
        return;
    }
}

void openPush(int code, const std::optional<std::string>& parameter)
{
    kit::Value zm { { "go", code } };
    // Without a parameter the key is left out rather than set to an empty text, so the visitor run
    // keeps the two inputs apart as the rows do.
    if (parameter)
        zm["link"] = *parameter;
    // Resigning has to come first, because a push that arrives while the application is active
    // does not jump.
    auto& application = kit::ui::Application::sharedApplication();
    application.resignActive(); // The user opened the notification.
    application.receiveRemoteNotification(kit::Value { { "aps", { { "alert", "news" } } }, { "zm", zm } });
    LaunchedFrame::settle();
}

void runAsMember(const JumpCase& c)
{
    LaunchedFrame frame(true);
    frame.launch();
    // The channel must be in place before the jump, since it decides between the purchase screen
    // and the service center. Uid 2001 below is the one in the expected activity address.
    ShareData::sharedInstance().deviceInfo()->channelID = c.channel;
    LaunchedFrame::signIn(2001);
    // A dismissal proves something only if a screen is up, so code 7 opens one first and the
    // assertion makes sure of it.
    if (c.expected.kind == Kind::Dismiss) {
        frame.delegate->gotoView(7, std::nullopt);
        LaunchedFrame::settle();
        ASSERT_NE(frame.presented(), nullptr);
    }
    frame.delegate->gotoView(c.code, c.parameter);
    LaunchedFrame::settle();
    expectOutcome(frame, c.expected);
}

void runAsVisitor(const JumpCase& c)
{
    LaunchedFrame frame(true);
    frame.launch();
    ShareData::sharedInstance().deviceInfo()->channelID = c.channel;
    openPush(c.code, c.parameter);
    // These two are checked without a sign-in, which would take the welcome view away.
    if (c.code == 2 || c.code == 10)
        return expectOutcome(frame, c.expected); // Open to visitors at once.
    auto login = frame.presented();
    // The remaining rows all meet the sign-in screen first, even one that opens nothing: code 8
    // shows it here and then leaves the member on tab 0.
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->request.screen, "LoginViewController");
    EXPECT_EQ(login->request.comeFrom, 9u);
    LaunchedFrame::signIn(2001);
    EXPECT_FALSE(frame.welcomeShown());
    EXPECT_EQ(frame.welcome(), nullptr);
    if (c.code == 9) // Signed in from the sign-in screen itself: the match tab, not that screen again.
        return expectOutcome(frame, JumpAction::tab(0));
    expectOutcome(frame, c.expected);
}

} // namespace

TEST(JumpRouting, everyCodeAsMemberAndAsVisitorWithThePendingJumpAfterSignIn)
{
    for (const auto& c : jumpCases()) {
        // The checks sit in shared helpers, so a failing line alone would not tell which row it
        // belongs to. The inner braces end the "member" trace before the visitor run starts.
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " parameter " << c.parameter.value_or("(none)")
                                          << " channel " << c.channel);
        {
            SCOPED_TRACE("member");
            runAsMember(c);
        }
        {
            SCOPED_TRACE("visitor");
            runAsVisitor(c);
        }
    }
}

TEST(JumpRouting, cancelClosesTheJumpTargetAndATabJumpLeavesItOnScreen)
{
    LaunchedFrame frame;
    frame.launch();
    LaunchedFrame::signIn(2001);
    frame.delegate->gotoView(6, "123456");
    LaunchedFrame::settle();
    auto profile = frame.presented();
    ASSERT_NE(profile, nullptr);
    frame.delegate->gotoView(0 + 4, std::nullopt); // A tab switches behind the target.
    LaunchedFrame::settle();
    EXPECT_EQ(frame.selectedTab(), 4);
    // Compares the object itself: the same profile stays up, not a new one of the same kind.
    EXPECT_EQ(frame.presented(), profile);
    // Cancel has to remove the screen and also clear the presented flag, which a successful jump
    // leaves set.
    profile->navigationItem()->leftBarButtonItem()->performAction();
    LaunchedFrame::settle();
    EXPECT_EQ(frame.presented(), nullptr);
    EXPECT_FALSE(frame.delegate->getWriteMsgViewPresentState());
}

TEST(JumpRouting, aScreenOfAFeatureNotBuiltYetOpensNothing)
{
    LaunchedFrame frame;
    // Emptied after the frame is built and before it launches, so that neither the tabs nor the
    // later jump find a screen to create.
    ScreenRegistry::resetShared();
    frame.launch();
    EXPECT_EQ(frame.tabRoot(0), nullptr); // A plain placeholder...
    auto placeholder = std::dynamic_pointer_cast<kit::ui::NavigationController>(
        frame.delegate->mainTabBarController()->viewControllers()[0])->viewControllers().front();
    EXPECT_EQ(placeholder->title(), "Match"); // ...titled with its tab's title.
    LaunchedFrame::signIn(2001);
    frame.delegate->gotoView(6, "123456");
    LaunchedFrame::settle();
    // Not even an empty carrier may appear when there is no screen to put in it.
    EXPECT_EQ(frame.carrier(), nullptr);
    EXPECT_EQ(frame.selectedTab(), 0);
}

TEST(JumpRouting, switchToLoginViewKeepsTabCodesAndSendsScreensToTheMatchTab)
{
    struct Case {
        unsigned index;
        // The jump code that the sign-in screen carries until a member is there. Tab 3 has code 5,
        // so it goes out as 5 and comes back as 3; 501 is no tab, so it becomes 0 and ends on the
        // match tab.
        uint32_t pending;
        int tabAfterSignIn;
    };
    const Case cases[] = { { 3, 5, 3 }, { 4, 4, 4 }, { 501, 0, 0 }, { 1, 1, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        LaunchedFrame frame;
        frame.launch();
        frame.delegate->switchToLoginView(c.index);
        LaunchedFrame::settle();
        auto login = frame.presented();
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->request.comeFrom, c.pending);
        ASSERT_NE(frame.welcome(), nullptr);
        // Before sign-in the welcome view is the presenter, unlike a member's jump.
        EXPECT_EQ(frame.carrier()->presentingViewController(), frame.welcome());
        LaunchedFrame::signIn(2001);
        EXPECT_EQ(frame.selectedTab(), c.tabAfterSignIn);
        EXPECT_EQ(frame.presented(), nullptr);
    }
}

TEST(JumpRouting, composeScreenIsPreparedForTheAddresseeAndPresented)
{
    LaunchedFrame frame;
    frame.launch();
    LaunchedFrame::signIn(2001);
    auto compose = std::dynamic_pointer_cast<FakeScreen>(frame.delegate->writeMsgViewCtl2());
    ASSERT_NE(compose, nullptr);
    // The delegate is held weakly, so the screen does not keep it alive.
    EXPECT_EQ(compose->presentDelegate.lock(), frame.delegate);
    auto addressee = std::make_shared<UserInfo>();
    addressee->uid = 3003;
    frame.delegate->openWriteMailViewToUser(addressee, 2, 6);
    LaunchedFrame::settle();
    EXPECT_EQ(frame.presented(), compose);
    // The order counts: the origin 6, the stamp type 2 and the addressee are set before initSpeech
    // and updateUi are called.
    EXPECT_EQ(compose->calls,
        (std::vector<std::string> { "setCome_from:6", "setStampType:2", "setUserinfo:3003", "initSpeech", "updateUi" }));
    EXPECT_TRUE(frame.delegate->getWriteMsgViewPresentState());
}

// The carrier is kept for the next modal screen; the one it carried goes with its dismissal however
// that came (sign-in, the cancel button, the screen itself), not when a later screen replaces it.
namespace {

// A signed-in member's jump to a profile: the carrier presents it.
std::shared_ptr<FakeScreen> jumpToAProfile(LaunchedFrame& frame)
{
    LaunchedFrame::signIn(2001);
    frame.delegate->gotoView(6, "123456");
    LaunchedFrame::settle();
    return frame.presented();
}

} // namespace

TEST(JumpRouting, aDismissedCarrierLetsGoOfItsScreen)
{
    enum class Way { SignIn, Cancel, ItsOwnDismissal };
    for (auto way : { Way::SignIn, Way::Cancel, Way::ItsOwnDismissal }) {
        SCOPED_TRACE(int(way));
        LaunchedFrame frame;
        frame.launch();
        if (way == Way::SignIn) {
            frame.delegate->switchToLoginView(3);
            LaunchedFrame::settle();
        }
        auto shown = way == Way::SignIn ? frame.presented() : jumpToAProfile(frame);
        ASSERT_NE(shown, nullptr);
        auto carrier = frame.carrier();
        // Only a weak pointer may remain, so that expired() can tell whether the carrier still
        // holds the screen.
        std::weak_ptr<FakeScreen> screen = shown;
        if (way == Way::SignIn)
            LaunchedFrame::signIn(2001);
        else if (way == Way::Cancel)
            shown->navigationItem()->leftBarButtonItem()->performAction();
        else
            shown->dismissViewControllerAnimated(true);
        // The test's own reference has to go before the check, or the screen would live on
        // whatever the carrier does.
        shown.reset();
        LaunchedFrame::settle();
        EXPECT_EQ(frame.presented(), nullptr);
        EXPECT_TRUE(carrier->viewControllers().empty());
        EXPECT_TRUE(screen.expired());
    }
}

TEST(JumpRouting, aCarrierCoveredByWhatItPresentsKeepsItsScreen)
{
    LaunchedFrame frame;
    frame.launch();
    auto shown = jumpToAProfile(frame);
    ASSERT_NE(shown, nullptr);
    auto carrier = frame.carrier();
    // Covering the carrier takes it off the screen much as a dismissal does, but must not empty
    // it, because it comes back when the cover goes.
    shown->presentViewController(kit::ui::ViewController::create(), false);
    LaunchedFrame::settle();
    ASSERT_EQ(carrier->viewControllers().size(), 1u);
    EXPECT_EQ(carrier->viewControllers().front(), shown);
    // With something presented on top, this call removes that and leaves `shown` in place; with
    // nothing on top, as in the test before, the same call dismisses the screen itself.
    shown->dismissViewControllerAnimated(false);
    LaunchedFrame::settle();
    EXPECT_EQ(frame.presented(), shown);
}
