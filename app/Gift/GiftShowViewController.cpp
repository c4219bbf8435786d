/*
 * Runs the gift show from loading the animation to reporting the outcome. create() wires the
 * screen, viewDidLoad() lays a dimmed mask and the card over the window and queues the picture,
 * and doneTaskWithTag() puts the frames on the shared Gift and refreshes the card. A press on the
 * card ends up in buyGift(), sendGift() or dealGiftFailed(). The ways out are dealGiftSuccessed()
 * and dealGiftFailed(), which both take the view away first and then tell the delegate.
 */
#include "Gift/GiftShowViewController.h"

#include "Common/ShareData.h"
#include "Extends/NSDictionary+Additions.h"
#include "Gift/GifDownloaderQueue.h"
#include "Gift/GiftShowView.h"
#include "Handoff/GiftShowViewControllerDelegate.h"
#include "Modal/Gift.h"
#include "Modal/TimerManager.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/ui/NavigationController.h"

namespace zelmora {

namespace {

constexpr int kGiftShowSent = 1;

} // namespace

std::shared_ptr<GiftShowViewController> GiftShowViewController::create(GiftShow::Settings settings)
{
    auto screen = std::make_shared<GiftShowViewController>(Private {});
    screen->setGift(std::move(settings.gift));
    screen->setGiftShowViewType(settings.giftShowViewType);
    screen->setSendUid(settings.sendUid);
    screen->m_delegate = std::move(settings.delegate);
    // The queue needs a shared pointer to the screen as its delegate, so it is made here and not
    // in the constructor. createGiftShowView() uses it unchecked, so it must exist before the view
    // loads.
    screen->m_gifDownloaderQueue = GifDownloaderQueue::initWithDelegate(
        std::static_pointer_cast<GifDownloaderQueueDelegate>(screen));
    return screen;
}

GiftShowViewController::GiftShowViewController(Private)
    : m_timerManager1(TimerManager::create())
{
}

GiftShowViewController::~GiftShowViewController()
{
    m_timerManager1->stopTimer();
    if (m_gifDownloaderQueue)
        m_gifDownloaderQueue->stopAllTasks();
    // The Gift may be shared with other screens and outlive this one. Emptying the large frames
    // frees their memory, and the duration is reset with them so the pair stays consistent.
    if (gift()) {
        gift()->imagesAry_l.clear();
        gift()->duration_l = 0;
    }
}

int GiftShowViewController::cardTypeFor(int giftShowViewType, uint32_t sendUid)
{
    // The receiver matters only for kShowBuy: with sendUid 0 it gives the buy card, with sendUid
    // 25 it falls through to the send card, because the purchase is meant for someone else.
    if (giftShowViewType == kShowBuy && sendUid == 0)
        return GiftShowView::kBuyCard;
    if (giftShowViewType == kShowOnly)
        return GiftShowView::kShowCard;
    if (giftShowViewType == kShowSend || giftShowViewType == kShowBuy)
        return GiftShowView::kSendCard;
    return giftShowViewType;
}

void GiftShowViewController::viewDidLoad()
{
    GiftBaseViewController::viewDidLoad();
    view()->setBackgroundColor(kit::ui::Color::clear());
    createGiftShowView();
}

void GiftShowViewController::viewWillAppear(bool animated)
{
    GiftBaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
}

void GiftShowViewController::createGiftShowView()
{
    auto bounds = view()->bounds();
    auto mask = kit::ui::View::create(bounds);
    mask->setBackgroundColor(kit::ui::Color::black());
    mask->setAlpha(0.5);
    mask->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    view()->addSubview(mask);
    kit::ui::Point origin { (bounds.width() - GiftShowView::kWidth) / 2,
        (bounds.height() - GiftShowView::kHeight) / 2 };
    // The screen owns the card and the card holds the screen weakly, so the two do not keep each
    // other alive.
    m_giftShowView = GiftShowView::create(origin, gift(), cardTypeFor(giftShowViewType(), sendUid()),
        std::static_pointer_cast<GiftShowViewDelegate>(sharedSelf<GiftShowViewController>()));
    m_giftShowView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleLeftMargin
        | kit::ui::AutoresizingMask::FlexibleRightMargin | kit::ui::AutoresizingMask::FlexibleTopMargin
        | kit::ui::AutoresizingMask::FlexibleBottomMargin);
    view()->addSubview(m_giftShowView);
    // The address serves as both identifier and URL. The card is created first, so there is a view
    // to update when the frames arrive.
    if (gift())
        m_gifDownloaderQueue->addTaskWithIdentifier(gift()->gifurl, gift()->gifurl);
}

void GiftShowViewController::doneTaskWithTag(uint32_t, const std::string&, const std::string& urlString,
    const ImageList& imagesAry, double duration)
{
    // Frames for another address than the current gift's are dropped, so a late download cannot
    // put the wrong animation on the card.
    if (!gift() || urlString != gift()->gifurl)
        return;
    gift()->imagesAry_l = imagesAry;
    gift()->duration_l = duration;
    if (m_giftShowView)
        m_giftShowView->setGift(gift());
}

void GiftShowViewController::removeFromWindow()
{
    auto navigation = navigationController();
    // Inside a navigation controller it is that controller's view that lies over the window;
    // removing only this screen's view would leave the container in place.
    auto shown = navigation ? navigation->view() : view();
    if (shown->superview())
        shown->removeFromSuperview();
}

void GiftShowViewController::dealGiftFailed()
{
    // Removing the view or the delegate's handling may release the last other reference to this
    // screen. The local one keeps *this and gift() valid until the method ends.
    auto keepAlive = sharedSelf<GiftShowViewController>();
    removeFromWindow();
    if (auto delegate = m_delegate.lock())
        delegate->giftShowViewControllerDealGiftFailed(*this, gift(), "");
}

void GiftShowViewController::dealGiftSuccessed()
{
    auto keepAlive = sharedSelf<GiftShowViewController>();
    removeFromWindow();
    if (auto delegate = m_delegate.lock())
        delegate->giftShowViewControllerDealGiftSuccessed(*this, gift());
}

void GiftShowViewController::giftShowViewClose(GiftShowView&)
{
    dealGiftFailed();
}

void GiftShowViewController::giftShowViewDone(GiftShowView&, const std::shared_ptr<Gift>&)
{
    // Decided from the show type and not from the card's label: kShowBuy with receiver 25 shows
    // the send card, yet a press buys.
    if (giftShowViewType() != kShowSend || sendUid() == 0)
        return buyGift();
    sendGift();
}

void GiftShowViewController::sendGiftReturn(const kit::Value& reply)
{
    // A reply without a retcode reads as 0, which is not kGiftShowSent, so it is handled as a
    // failure. This method does not close the show then.
    int retcode = getIntValueForKey(reply, "retcode", 0);
    if (retcode == kGiftShowSent)
        return showAlertAndDealSuccessedWithDelay(true);
    showFailedAlert(sendErrorText(retcode));
}

void GiftShowViewController::showAlertAndDealSuccessedWithDelay(bool delay)
{
    // A completed purchase comes in with false and skips the chat message, the alert and the wait.
    if (!delay)
        return dealGiftSuccessed();
    sendChatMessage(gift());
    const char* key = "gift_send_succ";
    // Receiver 0 is tested before the comparison with the member's own uid, so it selects the buy
    // text whatever currentUid() returns.
    if (sendUid() == 0)
        key = "gift_buy_succ";
    else if (sendUid() == ShareData::sharedInstance().currentUid())
        key = "gift_send_succ_me";
    showSucessAlert(kit::localized(key));
    m_timerManager1->startTimerWithTimeInterval(kCloseDelay, sharedSelf<GiftShowViewController>(),
        &GiftShowViewController::dealGiftSuccessed, false);
}

void GiftShowViewController::purchaseSended(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    // Needed across both calls below, since the second one closes the show and may drop the last
    // outside reference.
    auto keepAlive = sharedSelf<GiftShowViewController>();
    ATViewController::purchaseSended(engine, product);
    showAlertAndDealSuccessedWithDelay(false);
}

} // namespace zelmora
