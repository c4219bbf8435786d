/*
 * Loads a large image for each photo that has an address, passes the results to the pages and
 * sends the greeting from the foot button. One number serves as downloader tag, key in
 * m_imageDownloadsInProgress and index into both photos and pages, so downloads must be cancelled
 * before the list changes. A greeting runs from sendFate to its success or failure callback;
 * failure code -1 offers products, and the outcome of a purchase may lead to resendFate.
 */
#include "Profile/SlidePhotoViewController.h"

#include "Common/ShareData.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/PurchaseEngine.h"
#include "Modal/Photo.h"
#include "Modal/ProductInfo.h"
#include "Modal/UserInfo.h"
#include "Parent/FateRetrySuffix.h"
#include "Profile/SlidePhotoViewCell.h"

#include "kit/foundation/Localized.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"

namespace zelmora {

namespace {

constexpr double kFateButtonGrow = 10;
constexpr double kFateButtonBottomGap = 30;
constexpr kit::ui::Size kDeleteButtonGrow { 20, 14 };
constexpr double kDeleteButtonBottomGap = 26;
constexpr double kDeleteButtonCentreShift = 10;

} // namespace

std::shared_ptr<SlidePhotoViewController> SlidePhotoViewController::initWithPhotoList(
    std::vector<std::shared_ptr<Photo>> photos, const std::string&, uint32_t beginIndex)
{
    return std::make_shared<SlidePhotoViewController>(Private {}, std::move(photos), beginIndex);
}

std::shared_ptr<SlidePhotoViewController> SlidePhotoViewController::create(PhotoViewer::Settings settings)
{
    auto viewer = initWithPhotoList(std::move(settings.photos), "", settings.beginIndex);
    if (settings.comeFrom)
        viewer->setCome_from(*settings.comeFrom);
    viewer->setDelegate(std::move(settings.delegate));
    viewer->setCurrentUser(std::move(settings.currentUser));
    viewer->setIsNeedToSave(settings.isNeedToSave);
    // Has to follow setCurrentUser: laying the greeting button reads the user to decide whether it
    // starts disabled.
    if (settings.btnType)
        viewer->setBtnType(*settings.btnType);
    return viewer;
}

SlidePhotoViewController::SlidePhotoViewController(Private, std::vector<std::shared_ptr<Photo>> photos, uint32_t beginIndex)
    : PhotoPagerBase(std::move(photos), beginIndex)
{
}

// Detaches and cancels the running downloaders, so none reports to a pager that is being
// destroyed.
SlidePhotoViewController::~SlidePhotoViewController() { cancelDownloads(); }

std::shared_ptr<kit::ui::ViewController> SlidePhotoViewController::viewController()
{
    return sharedSelf<SlidePhotoViewController>();
}

// Expects a page for each photo, since the index is used on m_arrayascrView unchecked. Calling it
// again skips photos still loading, but starts anew for those finished, as their entries are gone
// from the map.
void SlidePhotoViewController::requestLargeImages()
{
    for (uint32_t index = 0; index < m_photosArray.size(); ++index) {
        const auto& photo = m_photosArray[index];
        // With no large address, photoImage is already the final picture, so the page gets it at
        // once and ends its indicator.
        if (photo->largeUrlStr.empty()) {
            m_arrayascrView[index]->setImage(photo->photoImage, false);
            continue;
        }
        if (m_imageDownloadsInProgress.contains(index))
            continue;
        auto downloader = PhotoDownloader::create();
        downloader->setUserPhoto(photo);
        downloader->setTag(int32_t(index));
        downloader->setIsDownLoadLarge(true);
        downloader->setIsNeedToSave(m_isNeedToSave);
        downloader->setDelegate(weakSelf<SlidePhotoViewController>());
        // Registered before the start, so that a callback arriving during startDownload already
        // finds its page through pageOfDownload.
        m_imageDownloadsInProgress[index] = downloader;
        downloader->startDownload();
    }
}

void SlidePhotoViewController::cancelDownloads()
{
    // The map is emptied before anything is cancelled, so a callback in between would find no
    // entry. The explicit clear is needed because a moved-from map has no guaranteed content.
    auto downloads = std::move(m_imageDownloadsInProgress);
    m_imageDownloadsInProgress.clear();
    for (auto& [index, downloader] : downloads) {
        // Detached first, so that cancelling cannot report back here.
        downloader->setDelegate({});
        downloader->cancelDownload();
    }
}

void SlidePhotoViewController::reloadDataWithPhotoList(std::vector<std::shared_ptr<Photo>> photos, uint32_t beginIndex)
{
    // Tags count positions in the old list: a late answer with tag 3 would otherwise land on the
    // fourth photo of the new one.
    cancelDownloads();
    setPhotos(std::move(photos), beginIndex);
    m_isCanHideStatusBar = true;
    if (!isViewLoaded())
        return;
    removePages();
    // The pages must exist before the images are requested, because a photo without a large
    // address writes to its page straight away.
    buildPages();
    requestLargeImages();
    scrollToCurrentPage();
    updateTitle();
}

// Wraps the pager in a navigation controller of its own to give it a bar. The opener receives that
// controller; the pager keeps no reference to it.
void SlidePhotoViewController::presentFrom(kit::ui::ViewController& opener)
{
    auto navigation = kit::ui::NavigationController::create(sharedSelf<SlidePhotoViewController>());
    navigation->navigationBar()->setBarStyle(kit::ui::BarStyle::BlackTranslucent);
    opener.presentModalViewController(std::move(navigation), true);
}

void SlidePhotoViewController::setBtnType(int32_t type)
{
    m_btnType = type;
    view(); // The button goes onto the loaded view.
    // Taken away first, so that setting the type again does not stack a second greeting button on
    // the old one.
    removeButton(m_slideBtn);
    if (type == kFateButton) {
        laySlideButton();
    } else if (type == kDeleteButton) {
        removeButton(m_deleteBtn);
        // In a view 320 wide the button's centre lies at 160 - 10 = 150. No target is attached
        // here.
        m_deleteBtn = layButton("Delete", kDeleteButtonGrow, view()->bounds().width() / 2 - kDeleteButtonCentreShift,
            kDeleteButtonBottomGap);
    }
}

void SlidePhotoViewController::laySlideButton()
{
    m_slideBtn = layButton("match_send_fate", { kFateButtonGrow, kFateButtonGrow }, view()->bounds().width() / 2,
        kFateButtonBottomGap);
    m_slideBtn->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<SlidePhotoViewController>()] {
        if (auto self = weak.lock())
            self->sendFate();
    });
    // A user greeted earlier starts with a disabled button. The flag is set on the shared user
    // object, so other holders of it see it too.
    if (m_currentUser && ShareData::sharedInstance().isFateUsers(m_currentUser->uid)) {
        m_currentUser->hasSendFate = true;
        m_slideBtn->setEnabled(false);
    }
}

// Gives nothing for a download that has finished or was cancelled, and the callbacks then ignore
// the report. A negative tag turns into a huge index, -1 into 4294967295, which is not a key in
// the map.
SlidePhotoViewCell* SlidePhotoViewController::pageOfDownload(int32_t tag) const
{
    const auto index = uint32_t(tag);
    if (!m_imageDownloadsInProgress.contains(index) || index >= m_arrayascrView.size())
        return nullptr;
    return m_arrayascrView[index].get();
}

void SlidePhotoViewController::photoImageDidLoad(int32_t tag)
{
    if (auto* page = pageOfDownload(tag)) {
        // Erased only after the lookup, which needs the entry. The page pointer stays good because
        // m_arrayascrView owns the page.
        m_imageDownloadsInProgress.erase(uint32_t(tag));
        page->setImage(m_photosArray[uint32_t(tag)]->photoImage, false);
    }
}

// Ends like a success: the entry goes, and setImage with false stops the spinner or hides the box.
void SlidePhotoViewController::photoImageLoadFail(int32_t tag)
{
    if (auto* page = pageOfDownload(tag)) {
        m_imageDownloadsInProgress.erase(uint32_t(tag));
        page->setImage(m_photosArray[uint32_t(tag)]->photoImage, false); // The thumbnail stays.
    }
}

void SlidePhotoViewController::photoImageReveiveData(int32_t tag, float progress)
{
    if (auto* page = pageOfDownload(tag))
        page->setProgress(progress);
}

void SlidePhotoViewController::sendFate()
{
    // Uid 0 means nobody is signed in; the login view opens and the greeting is not sent
    // afterwards from here.
    if (ShareData::sharedInstance().currentUid() == 0) {
        if (auto app = AppDelegateServices::current())
            app->switchToLoginView(m_comeFrom);
        return;
    }
    if (!m_currentUser)
        return;
    // Catches a greeting sent elsewhere since the button was laid, because the flag lives on the
    // shared user.
    if (m_currentUser->hasSendFate) {
        showFailedAlert(kit::localized("match_send_fate_has_before"));
        if (m_slideBtn)
            m_slideBtn->setEnabled(false);
        return;
    }
    beginSendFate(m_currentUser->uid, 0, std::nullopt, false, {}, int(m_comeFrom));
}

// Goes straight to beginSendFate with the resend flag on, without the sign-in and already-sent
// checks of sendFate.
void SlidePhotoViewController::resendFate(const ParameterList& additionalParams)
{
    if (m_currentUser)
        beginSendFate(m_currentUser->uid, 0, std::nullopt, true, additionalParams, int(m_comeFrom));
}

void SlidePhotoViewController::sendFateSuccessed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog)
{
    if (m_slideBtn)
        m_slideBtn->setEnabled(false);
    // Makes a later sendFate for the same user stop at its already-sent check.
    if (m_currentUser)
        m_currentUser->hasSendFate = true;
    ATViewController::sendFateSuccessed(sender, toSayHiUid, toSayHiCatalog);
}

void SlidePhotoViewController::sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog,
    const std::string& error, int retcode)
{
    ATViewController::sendFateFailed(sender, toSayHiUid, toSayHiCatalog, error, retcode);
    // Only -1 leads to the purchase offer, after the base class has handled the failure; other
    // codes end there.
    if (retcode == -1)
        popupProductsToBuyFor("fate", toSayHiUid);
}

void SlidePhotoViewController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    // Read before the base class runs, so that the resend decision rests on the tag as it was when
    // the purchase reported.
    const int tag = engine.purchaseingTag();
    ATViewController::purchaseSuccessed(engine, product);
    if (!product)
        return;
    if (auto params = fateResendParams(tag, product->type, std::nullopt))
        resendFate(*params);
}

void SlidePhotoViewController::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    const int tag = engine.purchaseingTag();
    ATViewController::purchaseFailed(engine, product, error);
    // A missing product counts as an empty type here, whereas purchaseSuccessed gives up without
    // one.
    if (auto params = fateResendParams(tag, product ? product->type : std::string(), error))
        resendFate(*params);
}

std::optional<ParameterList> SlidePhotoViewController::fateResendParams(int purchaseingTag,
    std::string_view productType, std::optional<std::string_view> error)
{
    // Checked before the outcome, so a preferential purchase leads to no resend whether it
    // succeeded or failed.
    if (purchaseingTag == PurchaseEngine::kPreferentialTag)
        return std::nullopt;
    // Absence marks success, not emptiness: an empty error text still takes the failure branch.
    if (!error)
        return FateRetrySuffix::afterPurchase(productType);
    return FateRetrySuffix::afterFailedPurchase(productType, *error);
}

} // namespace zelmora
