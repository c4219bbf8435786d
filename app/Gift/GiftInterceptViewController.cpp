/*
 * Runs one offer from a list request to a single delegate call. The answer either ends the offer
 * at once or builds the panel, which slides in, waits for a tap and slides out before the offer
 * ends. Each ending stores its outcome first and then goes through interceptDone(), where m_done
 * lets only the first one count. Pictures arrive separately through the download queue and are
 * written into the gifts that the panel shows.
 */
#include "Gift/GiftInterceptViewController.h"

#include "Connect/HttpAsyncActionQueue.h"
#include "Gift/GifDownloaderQueue.h"
#include "Gift/GiftInterceptView.h"
#include "Gift/GiftRequests.h"
#include "Handoff/GiftInterceptViewControllerDelegate.h"
#include "Modal/Gift.h"
#include "Modal/GiftType.h"
#include "Modal/InterceptProducts.h"
#include "Modal/ProductInfo.h"

#include "kit/foundation/Value.h"
#include "kit/ui/Screen.h"

#include <algorithm>

namespace zelmora {

namespace {

constexpr double kMaskAlpha = 0.5;

// Without a "gift" entry the list is empty, and the panel then offers the store and cancel buttons
// alone.
std::vector<std::shared_ptr<Gift>> offeredGifts()
{
    std::vector<std::shared_ptr<Gift>> gifts;
    const auto& offered = InterceptProducts::shared().interceptProDict();
    auto products = offered.find("gift");
    if (products == offered.end())
        return gifts;
    for (const auto& product : products->second) {
        // A null product still yields a blank gift, which keeps places equal to those in the
        // product list. With a null at place 1, a tap on the third product reports index 2;
        // skipping the null would report 1.
        auto gift = std::make_shared<Gift>();
        if (product)
            gift->setAttributeWithProduct(*product);
        gifts.push_back(std::move(gift));
    }
    return gifts;
}

} // namespace

std::shared_ptr<GiftInterceptViewController> GiftInterceptViewController::create(GiftIntercept::Settings settings)
{
    auto screen = std::make_shared<GiftInterceptViewController>(Private {});
    screen->setSendUid(settings.sendUid);
    screen->m_delegate = std::move(settings.delegate);
    // The queue takes the screen as a shared delegate, so this waits until make_shared has
    // finished.
    screen->m_gifDownloaderQueue = GifDownloaderQueue::initWithDelegate(
        std::static_pointer_cast<GifDownloaderQueueDelegate>(screen));
    return screen;
}

GiftInterceptViewController::GiftInterceptViewController(Private)
{
}

GiftInterceptViewController::~GiftInterceptViewController()
{
    // The base destructor stops the actions too, but it runs only after the members of this class
    // are destroyed.
    actionQueue()->stopAllActions();
    if (m_gifDownloaderQueue)
        m_gifDownloaderQueue->stopAllTasks();
}

void GiftInterceptViewController::viewDidLoad()
{
    GiftBaseViewController::viewDidLoad();
    view()->setFrame(kit::ui::Screen::mainScreen().bounds());
    view()->setBackgroundColor(kit::ui::Color::clear());
    getCanUseGift();
}

void GiftInterceptViewController::getCanUseGift()
{
    askForList(GiftRequests::usableGifts(GiftRequester::current()));
}

void GiftInterceptViewController::getCanUseGiftReturn(const kit::Value& reply)
{
    auto groups = GiftTypeReading::ownedGroups(reply, 0);
    // The outcome stays kCancelled while the panel is up, until a tap replaces it.
    if (groups.empty())
        return createGiftInterceptView(offeredGifts());
    // The groups and the outcome are stored before interceptDone(), because the delegate can read
    // them during that call.
    m_accountArray = std::move(groups);
    m_giftInterceptType = kOwnGifts;
    interceptDone();
}

void GiftInterceptViewController::getCanUseGiftFailed()
{
    // A failure shows no alert here; the outcome alone tells the delegate.
    m_giftInterceptType = kGiftStore;
    interceptDone();
}

void GiftInterceptViewController::createGiftInterceptView(std::vector<std::shared_ptr<Gift>> gifts)
{
    auto bounds = view()->bounds();
    // The mask is added before the panel so that it lies beneath it, and it starts transparent so
    // that the slide can fade it in.
    m_maskView = kit::ui::View::create(bounds);
    m_maskView->setBackgroundColor(kit::ui::Color::black());
    m_maskView->setAlpha(0);
    m_maskView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    view()->addSubview(m_maskView);
    m_giftInterceptView = GiftInterceptView::create(bounds, std::move(gifts),
        std::static_pointer_cast<GiftInterceptViewDelegate>(sharedSelf<GiftInterceptViewController>()));
    auto frame = m_giftInterceptView->frame();
    // The panel starts just below the bottom edge. In a view 568 high, a panel of 286 slides from
    // 568 up to 282.
    frame.origin.y = bounds.height();
    m_giftInterceptView->setFrame(frame);
    view()->addSubview(m_giftInterceptView);
    // Downloads start once m_giftInterceptView is set, since doneTaskWithTag() drops results that
    // come without a panel.
    for (const auto& gift : m_giftInterceptView->giftsAry())
        m_gifDownloaderQueue->addTaskWithIdentifier(gift->picurl, gift->picurl);
    showGiftInterceptView();
}

void GiftInterceptViewController::showGiftInterceptView()
{
    view()->setUserInteractionEnabled(false);
    auto weak = weakSelf<GiftInterceptViewController>();
    kit::ui::View::animateWithDuration(
        kSlideTime, 0, kit::ui::AnimationOptions::CurveEaseOut,
        [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            auto frame = self->m_giftInterceptView->frame();
            frame.origin.y = self->view()->bounds().height() - frame.height();
            self->m_giftInterceptView->setFrame(frame);
            self->m_maskView->setAlpha(kMaskAlpha);
        },
        [weak](bool) {
            // Touches come back whether or not the animation ran to its end, as the flag is not
            // looked at.
            if (auto self = weak.lock())
                self->view()->setUserInteractionEnabled(true);
        });
}

void GiftInterceptViewController::giftInterceptViewTaped(GiftInterceptView& panel, const std::shared_ptr<Gift>& gift,
    int giftInterceptType)
{
    setGift(gift);
    m_giftInterceptType = giftInterceptType;
    const auto& gifts = panel.giftsAry();
    auto found = std::find(gifts.begin(), gifts.end(), gift);
    // The store and cancel buttons pass a null gift and leave the index at 0, which is also the
    // first product's index, so the index has meaning only together with a tapped product.
    if (gift && found != gifts.end())
        m_productIndex = int(found - gifts.begin());
    closeGiftInterceptView();
}

void GiftInterceptViewController::closeGiftInterceptView()
{
    view()->setUserInteractionEnabled(false);
    auto weak = weakSelf<GiftInterceptViewController>();
    kit::ui::View::animateWithDuration(
        kSlideTime, 0, kit::ui::AnimationOptions::CurveEaseOut,
        [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            auto frame = self->m_giftInterceptView->frame();
            frame.origin.y = self->view()->bounds().height();
            self->m_giftInterceptView->setFrame(frame);
            self->m_maskView->setAlpha(0);
        },
        [weak](bool) {
            if (auto self = weak.lock()) {
                self->view()->setUserInteractionEnabled(true);
                // The delegate hears of the tap only after the slide has ended. If the screen is
                // released before that, the weak pointer is empty and no call is made.
                self->interceptDone();
            }
        });
}

// A screen pushed for the outcome makes the opener disappear while it reads that outcome: a done
// offer keeps it.
void GiftInterceptViewController::cancelForDisappearingScreen()
{
    if (m_done)
        return;
    // During the slide out this replaces the tapped outcome with kCancelled, and the
    // interceptDone() at the end of the animation then returns early.
    m_giftInterceptType = kCancelled;
    interceptDone();
}

void GiftInterceptViewController::interceptDone()
{
    if (m_done)
        return;
    // Set before the view is removed and the delegate called, so that a cancel arriving from
    // either step finds the offer done and leaves the outcome alone.
    m_done = true;
    // The delegate may drop its last reference to this screen inside the call; this one holds the
    // screen until the function returns.
    auto keepAlive = sharedSelf<GiftInterceptViewController>();
    if (isViewLoaded() && view()->superview())
        view()->removeFromSuperview();
    if (auto delegate = m_delegate.lock())
        delegate->giftInterceptViewControllerDone(*this);
}

void GiftInterceptViewController::doneTaskWithTag(uint32_t, const std::string&, const std::string& urlString,
    const ImageList& imagesAry, double duration)
{
    if (!m_giftInterceptView)
        return;
    const auto& gifts = m_giftInterceptView->giftsAry();
    for (size_t index = 0; index < gifts.size(); ++index) {
        const auto& gift = gifts[index];
        // The search goes on after a match, because products can share a picture: if gifts 0 and 2
        // have the same picurl, one download fills both. A gift that already has images keeps
        // them.
        if (gift->picurl != urlString || !gift->imagesAry.empty())
            continue;
        gift->imagesAry = imagesAry;
        gift->duration = duration;
        m_giftInterceptView->reDisplayGiftStoreView(gift, index);
    }
}

} // namespace zelmora
