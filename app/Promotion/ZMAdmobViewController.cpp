/*
 * Pulls one ad for a position, shows it as text or as an image, and acts on taps. startRequest()
 * leads through pullAd() to adPullReturned(), which stores the ad's fields for later taps and then
 * either tells the host at once (text) or starts the image download and tells it when the picture
 * arrives. The mode, m_admobType, is shared by layout, replies and taps: the host sets it before
 * the view loads, and a reply may change it. Pulls, click reports and the image download are all
 * stopped together by cancelLoads().
 */
#include "Promotion/ZMAdmobViewController.h"

#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/NSURL+MQAdditions.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Extends/Zelmora_Color.h"
#include "Handoff/AppDelegateServices.h"
#include "Modal/DeviceInfo.h"
#include "Promotion/ZMAd.h"
#include "Promotion/ZMAdManager.h"
#include "Promotion/ZMAdMobWebViewController.h"
#include "Promotion/ZMAdRequests.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"
#include "kit/net/Url.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TapGestureRecognizer.h"

namespace zelmora {

namespace {

constexpr auto kFills = kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight;
constexpr int kReplyImageAd = 1;
constexpr int kReplyTextAd = 2;

} // namespace

std::shared_ptr<ZMAdmobViewController> ZMAdmobViewController::create()
{
    return std::make_shared<ZMAdmobViewController>(Private {});
}

ZMAdmobViewController::ZMAdmobViewController(Private)
{
    if (kit::ui::Device::currentDevice().userInterfaceIdiom() == kit::ui::UserInterfaceIdiom::Pad)
        m_suggestHeight = 96;
}

ZMAdmobViewController::~ZMAdmobViewController()
{
    cancelLoads();
}

void ZMAdmobViewController::viewDidLoad()
{
    // The mode and the background picture must be set by now, since the layout isn't built again.
    // A mode that is neither text nor image leaves the view empty.
    ATViewController::viewDidLoad();
    if (m_admobType == kTextMode)
        buildTextLayout();
    else if (m_admobType == kImageMode)
        buildImageLayout();
    // The view holds the recognizer and the controller holds the view, so a strong capture here
    // would keep all three alive for good.
    view()->addGestureRecognizer(kit::ui::TapGestureRecognizer::create(
        [weak = weakSelf<ZMAdmobViewController>()](kit::ui::GestureRecognizer& recognizer) {
            if (auto self = weak.lock())
                self->handleSingleTap(recognizer);
        }));
}

void ZMAdmobViewController::buildTextLayout()
{
    auto background = kit::ui::ImageView::create(view()->bounds());
    background->setImage(m_bgImage);
    background->setAutoresizingMask(kFills);
    background->setUserInteractionEnabled(true);
    view()->addSubview(background);
    m_label = kit::ui::Label::create({ 10, 0, view()->bounds().width(), view()->bounds().height() });
    m_label->setFont(kit::ui::Font::systemFont(13));
    m_label->setBackgroundColor(kit::ui::Color::clear());
    // The colour until a text ad names one that Zelmora_Color knows.
    m_label->setTextColor(kit::ui::Color::rgb255(168, 141, 72));
    m_label->setAutoresizingMask(kFills);
    background->addSubview(m_label);
}

void ZMAdmobViewController::buildImageLayout()
{
    m_imageView = kit::ui::ImageView::create(view()->bounds());
    m_imageView->setAutoresizingMask(kFills);
    view()->addSubview(m_imageView);
}

// Pulling

void ZMAdmobViewController::startRequest()
{
    if (!ZMAdManager::isSupportAd())
        return;
    pullAd();
}

void ZMAdmobViewController::stopRequest()
{
    cancelLoads();
}

void ZMAdmobViewController::cancelLoads()
{
    // The downloader is made for the first image ad, so a text banner has none.
    if (m_imageDownloader)
        m_imageDownloader->cancelDownload();
    actionQueue()->stopAllActions();
}

void ZMAdmobViewController::pullAd()
{
    auto requester = AdRequester::current();
    // The request carries the uid, so nothing is sent while nobody is signed in.
    if (requester.uid == 0)
        return;
    // Drops the previous pull and its picture, so that an older ad can't arrive on top of the new
    // one.
    cancelLoads();
    (void)actionQueue()->addTAction(ZMAdRequests::singleAd(requester, m_adPosition).action(actionDelegate()));
}

void ZMAdmobViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    // The answer to a click report carries nothing the banner needs, so it ends here.
    if (catalog == ZMAdRequests::CATALOG_SINGLE_AD)
        adPullReturned(value);
}

// A failed pull or report changes nothing and shows nothing: the banner is too small for a tip.
void ZMAdmobViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string&)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
}

void ZMAdmobViewController::adPullReturned(const kit::Value& value)
{
    const auto reply = SingleAdReply::read(value);
    // A refused reply (a missing retcode reads -1) marks the ad hidden without telling the host;
    // the fields of the ad before it stay as they were.
    if (!reply.succeeded()) {
        m_adStatus = "hidden";
        return;
    }
    m_adStatus = reply.status;
    m_actionType = reply.actionType;
    m_adID = reply.adId;
    m_imageUrl = reply.imageUrl;
    m_target = reply.target;
    // Must come before the mode is tested below, because the reply itself may switch it.
    readAppearance(reply);
    // An accepted reply with a status other than "show", such as the "default" read for a missing
    // one, makes the host take the banner away.
    if (m_adStatus != "show")
        return closeAdView();
    if (m_admobType == kImageMode) {
        if (!m_imageDownloader) {
            m_imageDownloader = ImageDownloader::create();
            m_imageDownloader->setDelegate(weakSelf<ZMAdmobViewController>());
        }
        // The host isn't told yet: appImageDidLoadWithTag() does that once there is a picture to
        // show.
        return m_imageDownloader->startDownload(m_imageUrl);
    }
    if (m_label)
        m_label->setText(reply.content);
    tellHost(&ZMAdMobDelegate::adRequestFinished);
}

void ZMAdmobViewController::readAppearance(const SingleAdReply& reply)
{
    // Type 2 selects text and 1 selects an image; with another value the current mode stays. An
    // unknown colour name keeps the label's present colour.
    if (reply.showType == kReplyTextAd) {
        m_admobType = kTextMode;
        auto colour = Zelmora_Color::getColorWithName(reply.linkColor);
        if (colour && m_label)
            m_label->setTextColor(*colour);
    } else if (reply.showType == kReplyImageAd) {
        m_admobType = kImageMode;
    }
}

void ZMAdmobViewController::appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t)
{
    // Without a picture the host isn't told, so it gets no call to show an empty banner.
    if (!image)
        return;
    if (!m_delegate.lock())
        return;
    // Null when the view was built for text; the host is told all the same.
    if (m_imageView)
        m_imageView->setImage(image);
    if (m_adStatus == "show")
        tellHost(&ZMAdMobDelegate::adRequestFinished);
}

// Taps

void ZMAdmobViewController::handleSingleTap(kit::ui::GestureRecognizer& recognizer)
{
    // A recognizer can report several states for one tap; acting on the end alone handles it once.
    if (recognizer.state() != kit::ui::GestureRecognizerState::Ended)
        return;
    double x = recognizer.locationInView(view().get()).x;
    // On a view 320 points wide, x = 271 closes and x = 270 still opens the ad. A text ad has no
    // close area.
    if (m_admobType == kImageMode && x > view()->bounds().width() - kCloseAreaWidth)
        return closeAdView();
    adClick();
}

void ZMAdmobViewController::closeAdView()
{
    tellHost(&ZMAdMobDelegate::adViewCanceled);
}

void ZMAdmobViewController::adClick()
{
    // Another action type does nothing, and so does a tap before the first accepted reply.
    if (m_actionType == "www")
        openWebPage();
    else if (m_actionType == "view")
        openScreen();
}

void ZMAdmobViewController::openWebPage()
{
    auto root = m_rootViewController.lock();
    // The page is pushed on the host screen's navigation, so without a root, or with one outside a
    // navigation controller, the tap ends here.
    auto navigation = root ? root->navigationController() : nullptr;
    if (!navigation)
        return;
    // The page runs inside the application, so only the service's own pages are opened there.
    auto address = ServiceHosts::shared().ownServiceAddress(m_target);
    if (!address) {
        kit::log::warning("ad " + std::to_string(m_adID) + ": its page is not on the service's hosts");
        return;
    }
    // Loads the address that ownServiceAddress() returned, not the raw target from the reply.
    navigation->pushViewController(ZMAdMobWebViewController::initWithRequest(
                                       kit::UrlRequest(kit::Url::parse(*address))),
        true);
    navigation->setNavigationBarHidden(false, false);
}

void ZMAdmobViewController::openScreen()
{
    auto keepAlive = sharedSelf<ZMAdmobViewController>(); // The jump may take the host, and this banner, away.
    // Sent before the target is read, so a click counts even when its action has no jump code.
    sendStatisticsRequest();
    if (auto root = m_rootViewController.lock())
        (void)root->view()->endEditing(true);
    // The target is a query string: its "action" value picks the screen, and the whole query
    // supplies the link handed to gotoView().
    kit::Value query = parseURLQueryString(m_target);
    auto code = ZMAd::jumpCodeOfAction(getWholeStringValueForKey(query, "action", ""));
    if (!code)
        return;
    if (auto services = AppDelegateServices::current())
        services->gotoView(int(*code), ZMAd::fileAndServiceName(query));
}

void ZMAdmobViewController::sendStatisticsRequest()
{
    // Runs before the uid is checked, so a tap stops a running pull even when no report follows.
    cancelLoads();
    auto requester = AdRequester::current();
    if (requester.uid == 0)
        return;
    (void)actionQueue()->addTAction(ZMAdRequests::singleAdClick(requester, m_adPosition, m_adID).action(actionDelegate()));
}

void ZMAdmobViewController::tellHost(void (ZMAdMobDelegate::*event)())
{
    // Holding the locked pointer keeps the host alive until its handler returns; a host already
    // gone is skipped.
    if (auto host = m_delegate.lock())
        ((*host).*event)();
}

} // namespace zelmora
