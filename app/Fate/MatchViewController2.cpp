/*
 * Runs the match tab by loading pages of members into a deck and answering what the deck reports.
 * A page travels from loadPage through the action queue to loadMatchUsersReturn, which stores the
 * members and reloads the deck; the deck reads them back through userAtIndex and can ask for more
 * through didReachTheEnd. The deck is hidden during a load and comes back only with a page that
 * has cards. A tap on a card or its button stores m_actionUser, and the greeting, purchase and
 * retry steps all work on that member.
 */
#include "Fate/MatchViewController2.h"

#include "Common/ShareData.h"
#include "Common/WaitingAlertViewController.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Extends/NSDictionary+Additions.h"
#include "Fate/MatchNullView.h"
#include "Fate/MatchRequests.h"
#include "Fate/MatchScrollView.h"
#include "Handoff/AdBanner.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/PurchaseEngine.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/ProductInfo.h"
#include "Modal/UserInfo.h"
#include "Parent/FateRetrySuffix.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationController.h"

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr double kPhoneBannerHeight = 40;
constexpr double kPadBannerHeight = 96;
constexpr size_t kEntriesCapacity = 10;

} // namespace

std::shared_ptr<MatchViewController2> MatchViewController2::create()
{
    // The observer is added here and not in the constructor, because a weak pointer to the object
    // exists only after make_shared has returned. The handler holds it weakly so that the
    // registration doesn't keep the controller alive.
    auto home = std::make_shared<MatchViewController2>(Private {});
    // From the start, not from viewDidLoad: the tab may not have been shown when the member signs in.
    home->m_signStateObserver = kit::NotificationCenter::defaultCenter().addObserver(ZelmoraSignState,
        [weak = home->weakSelf<MatchViewController2>()](const kit::Notification& note) {
            if (auto self = weak.lock())
                self->processSignEvent(note);
        });
    return home;
}

MatchViewController2::MatchViewController2(Private)
{
    setAdTag(kAdTag);
    setTitle(kit::localized("tabbar_title_heart"));
    m_entries.reserve(kEntriesCapacity);
}

MatchViewController2::~MatchViewController2()
{
    // viewDidLoad makes the banner, so a controller whose view was never loaded has none to stop.
    if (m_bannerView)
        m_bannerView->stopRequest();
    actionQueue()->stopAllActions();
}

void MatchViewController2::viewDidLoad()
{
    ATViewController::viewDidLoad();
    setEdgesForExtendedLayout(RectEdge::None);
    view()->setBackgroundColor(Color::rgb(0, 0, 0));
    const Rect bounds = view()->bounds();
    m_matchScrollView = MatchScrollView::create({ 0, topOffSet(), bounds.width(), bounds.height() - topOffSet() });
    m_matchScrollView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    // The source first: its reload finds no members, and no owner yet to ask for more of them.
    m_matchScrollView->setDataource(weakSelf<MatchViewController2>());
    m_matchScrollView->setDelegate(weakSelf<MatchViewController2>());
    view()->insertSubview(m_matchScrollView, 0); // Under the tip box.
    startBanner();
}

// Only makes the banner. Its requests start in processSignEvent, and its view joins the screen
// when adViewIsReadyToShow is called.
void MatchViewController2::startBanner()
{
    const double height = kit::ui::isPad() ? kPadBannerHeight : kPhoneBannerHeight;
    m_bannerView = AdBanner::make({ { 0, topOffSet(), view()->bounds().width(), height }, kAdTag,
        std::static_pointer_cast<ZMAdViewDelegate>(sharedSelf<MatchViewController2>()) });
}

void MatchViewController2::viewWillAppear(bool animated)
{
    ATViewController::viewWillAppear(animated);
    // Needed on each return to the tab, since didClickPageAtIndex shows the bar again for the
    // profile it pushes.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
}

void MatchViewController2::processSignEvent(const kit::Notification& note)
{
    // Only a status of exactly 1 goes on; a notification without the key reads as 0 and is
    // ignored.
    if (getIntValueForKey(note.userInfo, "SignStatus", 0) != 1)
        return;
    view(); // Loads the deck when the tab was never shown.
    if (m_matchNullView)
        m_matchNullView->freshBgImageView();
    m_matchScrollView->freshBgImageView();
    m_matchScrollView->clearData();
    refreshMatchData();
    if (m_bannerView)
        m_bannerView->startRequest();
}

void MatchViewController2::refreshMatchData()
{
    // A reply still under way for an older page could otherwise arrive later and replace the fresh
    // deck.
    cancelAllActions();
    loadMatchUsers(0);
}

void MatchViewController2::loadMatchUsers(uint32_t cursor)
{
    loadPage(cursor, false);
}

// The two fields set here describe the request under way and are read when its reply arrives. A
// second load therefore has to drop the first one beforehand, as refreshMatchData and
// didReachTheEnd do, or a reply would be judged by another page's cursor.
void MatchViewController2::loadPage(uint32_t cursor, bool followUp)
{
    m_askedCursor = cursor;
    m_pageIsFollowUp = followUp;
    m_matchScrollView->setHidden(true);
    showWaitingView(std::nullopt);
    auto request = MatchRequests::loadMatchUsers(MatchRequester::current(), cursor);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void MatchViewController2::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    if (catalog == MatchRequests::CATALOG_MATCH_USERS)
        loadMatchUsersReturn(value);
}

void MatchViewController2::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    ATViewController::tHttpAsyncActionFailed(catalog, err); // Shows the request layer's text.
    if (catalog == MatchRequests::CATALOG_MATCH_USERS)
        showNullView();
}

void MatchViewController2::loadMatchUsersReturn(const kit::Value& value)
{
    const auto& share = ShareData::sharedInstance();
    auto reply = MatchReply::read(value, [&share](uint32_t uid) { return share.isFateUsers(uid); });
    m_lastCuror = reply.cursor; // Kept even from a page without cards.
    // Must be settled before reloadData, which can call didReachTheEnd. Asked with 0 and answered
    // with 30, a page loaded for the member may ask once more; asked with 30 as a follow-up and
    // answered with 60, it may not; asked with 60 and answered with 60, it may not either, as the
    // cursor stood still.
    m_followUpAllowed = !m_pageIsFollowUp && reply.cursor != m_askedCursor;
    // The old entries stay in m_entries here, but the deck stays hidden since loadPage, under the
    // empty view.
    if (!reply.hasCards()) {
        showFailedAlert(kit::localized("match_load_mathuser_err"));
        return showNullView();
    }
    closeWaitingAlertView();
    hideNullView();
    m_entries = std::move(reply.members);
    // Shown before the reload on purpose: didReachTheEnd can run inside reloadData, and loadPage
    // then hides the deck again. In the other order this line would uncover the deck in the middle
    // of that load.
    m_matchScrollView->setHidden(false);
    m_fillingDeck = true; // A page too small for the deck reaches its end at once.
    m_matchScrollView->reloadData();
    m_fillingDeck = false;
}

void MatchViewController2::showNullView()
{
    // Built on first need and then kept; hideNullView only takes it off the screen.
    if (!m_matchNullView) {
        m_matchNullView = MatchNullView::create(view()->bounds());
        m_matchNullView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
        m_matchNullView->freshBgImageView();
        // The controller owns this view, so a strong pointer in the button's handler would close
        // an ownership cycle.
        m_matchNullView->btn()->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<MatchViewController2>()] {
            if (auto self = weak.lock())
                self->refreshMatchData();
        });
    }
    putUnderTipBox(m_matchNullView);
}

// On top of the deck and the banner, but never over the tip box.
void MatchViewController2::putUnderTipBox(std::shared_ptr<View> shown)
{
    auto tip = tipViewCtr() ? tipViewCtr()->view() : nullptr;
    // The tip box may exist without lying in this view, and only a sibling can serve as the mark
    // to insert below.
    if (tip && tip->superview() == view())
        view()->insertSubviewBelow(std::move(shown), tip);
    else
        view()->addSubview(std::move(shown));
}

void MatchViewController2::hideNullView()
{
    if (m_matchNullView)
        m_matchNullView->removeFromSuperview();
}

std::shared_ptr<UserInfo> MatchViewController2::userAtIndex(MatchScrollView&, uint32_t index)
{
    // With 10 entries, index 10 gives null, which tells the deck that it has no such member.
    return index < m_entries.size() ? m_entries[index] : nullptr;
}

void MatchViewController2::didReachTheEnd(MatchScrollView&)
{
    if (ShareData::sharedInstance().currentUid() == 0)
        return;
    // While a reply fills the deck, only a permitted follow-up passes. An end reached by the
    // member's own swipe comes with m_fillingDeck false and isn't held back here.
    if (m_fillingDeck && !m_followUpAllowed)
        return;
    cancelAllActions();
    // m_fillingDeck tells who caused the load. True marks the next page as a follow-up, whose own
    // fill then stops at the check above; false, after a swipe, gives the next page one follow-up
    // again.
    loadPage(m_lastCuror, m_fillingDeck);
}

void MatchViewController2::didClickPageAtIndex(MatchScrollView&, uint32_t index)
{
    if (index >= m_entries.size())
        return;
    m_actionUser = m_entries[index];
    statTrackerEvent("MatchProfile", std::nullopt);
    auto navigation = navigationController();
    auto profile = ScreenRegistry::shared().makeScreen(MemberScreens::profile(m_actionUser, uint32_t(kAdTag)));
    if (!navigation || !profile) {
        kit::log::info("match: the profile page is not part of this build");
        return;
    }
    navigation->pushViewController(std::move(profile), true);
    navigation->setNavigationBarHidden(false, true);
}

void MatchViewController2::didClickFateAtIndex(MatchScrollView&, uint32_t index)
{
    if (index >= m_entries.size())
        return;
    m_actionUser = m_entries[index];
    sendFate();
}

void MatchViewController2::didScrollToNext(MatchScrollView&)
{
    statTrackerEvent("MatchSlideNext", "MatchSlideNext");
}

void MatchViewController2::didScrollToPrev(MatchScrollView&)
{
    statTrackerEvent("MatchSlidePrev", "MatchSlidePrev");
}

void MatchViewController2::sendFate()
{
    if (ShareData::sharedInstance().currentUid() == 0)
        return nofityNeedLogin();
    m_actionUser->msgType = 0;
    beginSendFate(m_actionUser->uid, 0, "MatchFate", false, {}, kAdTag);
}

// Uses m_actionUser without a check, so callers must test it first, as both purchase callbacks do.
void MatchViewController2::resendFate(const ParameterList& additionalParams)
{
    beginSendFate(m_actionUser->uid, 0, std::nullopt, true, additionalParams, kAdTag);
}

void MatchViewController2::sendFateSuccessed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog)
{
    ATViewController::sendFateSuccessed(sender, toSayHiUid, toSayHiCatalog);
    // This is the same object as the deck's entry, not a copy, so the member in m_entries is
    // marked as well.
    if (m_actionUser)
        m_actionUser->hasSendFate = true;
    m_matchScrollView->slideToNext();
}

void MatchViewController2::sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog,
    const std::string& error, int retcode)
{
    ATViewController::sendFateFailed(sender, toSayHiUid, toSayHiCatalog, error, retcode);
    // Only code -1 leads to the purchase offer; the parent's handling above is all that other
    // failures get.
    if (retcode != -1 || !m_actionUser)
        return;
    statTrackerEvent("MatchBuyAlert", std::nullopt);
    popupProductsToBuyFor("fate", m_actionUser->uid);
}

void MatchViewController2::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    ATViewController::purchaseSuccessed(engine, product);
    if (product && m_actionUser)
        resendFate(FateRetrySuffix::afterPurchase(product->type));
}

void MatchViewController2::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    ATViewController::purchaseFailed(engine, product, error);
    if (!m_actionUser)
        return;
    // A missing product is passed on as an empty type. The greeting is sent again only if a suffix
    // comes back for this type and error.
    if (auto suffix = FateRetrySuffix::afterFailedPurchase(product ? product->type : std::string(), error))
        resendFate(*suffix);
}

void MatchViewController2::nofityNeedLogin()
{
    auto alert = AlertView::create(kit::localized("login_not_tip_1"), kit::localized("login_not_tip_2"),
        weakSelf<MatchViewController2>(), kit::localized("cancel"), { kit::localized("login_button_title") });
    alert->setTag(kLoginAlertTag);
    alert->show();
}

void MatchViewController2::clickedButtonAtIndex(AlertView& alertView, int buttonIndex)
{
    // Index 1 is the login button, which follows cancel; the tag keeps out answers to other
    // alerts.
    if (alertView.tag() != kLoginAlertTag || buttonIndex != 1)
        return;
    if (auto frame = AppDelegateServices::current())
        frame->switchToLoginView(unsigned(kAdTag));
}

void MatchViewController2::adViewIsReadyToShow()
{
    if (!m_bannerView)
        return;
    putUnderTipBox(m_bannerView->bannerView());
}

void MatchViewController2::adViewIsReadyToQuit()
{
    if (m_bannerView)
        m_bannerView->bannerView()->removeFromSuperview();
}

} // namespace zelmora
