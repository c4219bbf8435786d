/*
 * Carries out jumps: gotoView() lets JumpTable turn a code into an action, and follow() turns that
 * into a tab switch, the messages tab, the welcome page or a modal screen. A modal screen first
 * replaces the carrier's whole stack through setOnlyScreen() and is then shown by
 * presentAddtionNav(). setUp() has to run before any of this, because the carrier is used without
 * a null check. The pending jump links a request from outside, or a tab that needs sign-in, with
 * the step after sign-in.
 */
#include "App/JumpRouter.h"

#include "App/AppDelegate.h"
#include "App/JumpTable.h"
#include "App/ModalCarrier.h"
#include "App/WelcomeViewController.h"
#include "Common/JumpCodes.h"
#include "Common/ShareData.h"
#include "Handoff/MailWriteScreen.h"
#include "Handoff/ScreenRegistry.h"
#include "Handoff/SegmentedHome.h"
#include "kit/foundation/Localized.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Window.h"

namespace zelmora {

using namespace kit::ui;

namespace {

// Asks isViewLoaded() first, so view() is called only on a controller whose view exists already.
// Null counts as not on screen.
bool isOnScreen(const std::shared_ptr<ViewController>& controller)
{
    return controller && controller->isViewLoaded() && controller->view()->window();
}

} // namespace

JumpRouter::JumpRouter(AppDelegate& owner)
    : m_owner(owner)
{
}

void JumpRouter::setUp()
{
    m_welcomeViewCtr = WelcomeViewController::create();
    m_addtionNavCtr = ModalCarrier::create();
    m_beingPresented = false;
}

void JumpRouter::releaseWelcome()
{
    m_welcomeViewCtr.reset();
}

std::shared_ptr<ViewController> JumpRouter::rootViewController() const
{
    auto window = m_owner.window();
    return window ? window->rootViewController() : nullptr;
}

void JumpRouter::gotoView(int code, const std::optional<std::string>& additionInfo)
{
    // The context is read anew for each jump, so the member and hosts are those of this moment.
    follow(JumpTable::actionForCode(code, additionInfo, JumpContext::current()));
}

void JumpRouter::follow(const JumpAction& action)
{
    switch (action.kind) {
    case JumpAction::Kind::Nothing:
        return;
    case JumpAction::Kind::Dismiss:
        return dismissAddtionNav(true);
    case JumpAction::Kind::Tab:
        return switchTab(action.tabIndex);
    case JumpAction::Kind::MessageCenter:
        return gotoMsgCenterWithAdIndex(action.messageCode);
    case JumpAction::Kind::Welcome:
        return gotoWelcomeCenter();
    case JumpAction::Kind::Present:
        // When the registry builds no screen, nothing is presented and a carrier already showing
        // stays as it is.
        if (auto screen = ScreenRegistry::shared().makeScreen(action.screen))
            presentJumpScreen(std::move(screen));
        return;
    }
}

void JumpRouter::switchTab(int index)
{
    auto tabs = m_owner.mainTabBarController();
    if (!tabs || index < 0 || size_t(index) >= tabs->viewControllers().size())
        return;
    // Unwinds the tab before selecting it, so it opens at its first screen. A tab that is no
    // navigation controller is just selected.
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(tabs->viewControllers()[size_t(index)]))
        navigation->popToRootViewControllerAnimated(false);
    m_owner.selectTab(index);
}

void JumpRouter::presentJumpScreen(std::shared_ptr<ViewController> screen)
{
    // The handler holds the delegate weakly: the delegate owns the router, which owns the carrier
    // and its screens, so a strong reference from the button could close a cycle.
    auto cancel = BarButtonItem::create(kit::localized("cancel"), BarButtonItemStyle::Plain,
        [weak = m_owner.weakSelf<AppDelegate>()](BarButtonItem&) {
            if (auto owner = weak.lock())
                owner->removeAddtionNavController();
        });
    screen->navigationItem()->setLeftBarButtonItem(cancel);
    setOnlyScreen(std::move(screen));
    presentAddtionNav(true);
}

void JumpRouter::setOnlyScreen(std::shared_ptr<ViewController> screen)
{
    m_addtionNavCtr->setViewControllers({ std::move(screen) }, false);
}

void JumpRouter::toggleToTheToDoIndexFromOuter()
{
    auto& shareData = ShareData::sharedInstance();
    // Only a visitor, uid 0, is held back. The pending jump isn't cleared here, so
    // toggleToTheToDoIndexAfterLogin() can still follow it.
    if (shareData.currentUid() == 0 && !shareData.canUseTheModel(m_pendingJump.toDoIndex))
        return gotoView(int(JumpCode::SignIn), std::nullopt);
    gotoView(int(m_pendingJump.toDoIndex), m_pendingJump.jumpParaInfo);
}

void JumpRouter::toggleToTheToDoIndexAfterLogin()
{
    // The carrier goes before the welcome page, because it may be presented over that page. Both
    // go without animation, as the pending jump may present something straight afterwards.
    dismissAddtionNav(false);
    if (m_welcomeViewCtr) {
        if (m_welcomeViewCtr->presentingViewController())
            m_welcomeViewCtr->dismissViewControllerAnimated(false);
        // The page is dropped even when it was not presented; gotoWelcomeCenter() creates a new
        // one when needed.
        releaseWelcome();
    }
    // A pending sign-in screen would sign the member on again by itself, and again after that.
    if (m_pendingJump.toDoIndex == JumpCode::WelcomePage || m_pendingJump.toDoIndex == JumpCode::SignIn)
        m_pendingJump.toDoIndex = JumpCode::MatchTab;
    // After a change to MatchTab the old parameter is still passed along, but a tab jump does not
    // read it.
    gotoView(int(m_pendingJump.toDoIndex), m_pendingJump.jumpParaInfo);
}

void JumpRouter::switchToLoginView(unsigned index)
{
    // Remembers the tab as the pending jump, so that sign-in leads back to it. Tab 3, for example,
    // is stored as SquareTab, and the same code tells the sign-in screen its entrance.
    m_pendingJump.toDoIndex = JumpTable::tranlateTabbarIndexToAdIndex(index);
    presentLogin(m_pendingJump.toDoIndex, true);
}

// Differs from a jump to SignIn: the caller chooses the entrance code, and no cancel button is
// added here.
void JumpRouter::presentLogin(uint32_t entrance, bool animated)
{
    ScreenRequest request("LoginViewController");
    request.comeFrom = entrance;
    auto login = ScreenRegistry::shared().makeScreen(request);
    if (!login)
        return;
    setOnlyScreen(std::move(login));
    presentAddtionNav(animated);
}

void JumpRouter::presentAsOnlyModalScreen(std::shared_ptr<kit::ui::ViewController> screen, bool animated)
{
    setOnlyScreen(std::move(screen));
    presentAddtionNav(animated);
}

void JumpRouter::gotoMsgCenterWithAdIndex(unsigned code)
{
    // The tab is switched first, so the messages tab appears even when its home has no segments to
    // choose from.
    switchTab(int(JumpTable::kMailTabIndex));
    auto home = std::dynamic_pointer_cast<SegmentedHome>(m_owner.mailHomeViewCtr());
    if (!home)
        return;
    // The mail boxes are segments 1 to 3, in the order of their codes; the conversations segment 0.
    if (code >= JumpCode::MailUnread && code <= JumpCode::MailOutbox)
        home->setGotoIndex(code - JumpCode::MailUnread + 1);
    else if (code == JumpCode::Conversations)
        home->setGotoIndex(0);
}

void JumpRouter::gotoWelcomeCenter()
{
    if (!m_welcomeViewCtr)
        m_welcomeViewCtr = WelcomeViewController::create();
    // Clears the carrier before the test below, since it may cover the welcome page. A page then
    // on screen is not presented a second time.
    dismissAddtionNav(false);
    if (isOnScreen(m_welcomeViewCtr))
        return;
    if (auto root = rootViewController())
        root->presentViewController(m_welcomeViewCtr, false);
}

void JumpRouter::presentAddtionNav(bool animated)
{
    // A carrier still presented (on screen, or covered by what it presents) is taken down first.
    if (isOnScreen(m_addtionNavCtr) || m_addtionNavCtr->presentingViewController())
        dismissAddtionNav(false);
    // Chosen after the dismissal above, because taking the carrier down may bring the welcome page
    // back on screen.
    auto presenter = isOnScreen(m_welcomeViewCtr) ? m_welcomeViewCtr : rootViewController();
    if (!presenter)
        return;
    presenter->presentViewController(m_addtionNavCtr, animated);
    m_beingPresented = true;
}

void JumpRouter::dismissAddtionNav(bool animated)
{
    // Asked of the presenter, so that the carrier itself goes. Without a presenter only the flag
    // is reset.
    if (auto presenter = m_addtionNavCtr->presentingViewController())
        presenter->dismissViewControllerAnimated(animated, [] { });
    m_beingPresented = false;
}

void JumpRouter::openWriteMailViewToUser(std::shared_ptr<UserInfo> addressee, int32_t stampType, uint32_t srcFrom)
{
    // The delegate supplies the compose screen, and `compose` is a second pointer to the same
    // object. The addressee, stamp type and origin are set before it is shown; updateUi() runs
    // last, once they are in place and the carrier has been presented.
    auto screen = m_owner.writeMsgViewCtl2();
    auto compose = std::dynamic_pointer_cast<MailWriteScreen>(screen);
    if (!compose)
        return;
    compose->setCome_from(srcFrom);
    compose->setStampType(stampType);
    compose->setUserinfo(std::move(addressee));
    compose->initSpeech();
    setOnlyScreen(screen);
    presentAddtionNav(true);
    compose->updateUi();
}

} // namespace zelmora
