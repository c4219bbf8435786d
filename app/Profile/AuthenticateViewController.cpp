/*
 * Walks one photo through picking, upload and confirmation. The picked photo is held in the
 * AuthenticateView's image view, and uploadAuthenPhoto() reads it back from there. Replies from
 * the action queue arrive in the two tHttpAsyncAction callbacks, which sort them by catalog: an
 * accepted upload starts the profile query, and each outcome of that query ends in
 * finishWithState(). Title, comfort text and type have to be set before the view loads, because
 * viewDidLoad() hands them to the view once.
 */
#include "Profile/AuthenticateViewController.h"

#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/TUpLoadImageAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"
#include "Profile/AuthenticateRequests.h"
#include "Profile/AuthenticateView.h"
#include "Profile/ZMImageProcessController.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"

#include <cmath>

namespace zelmora {

namespace {

const kit::ui::Rect kPickerAnchor { 0, 40, 50, 50 };

} // namespace

// The screen is made first because weakSelf() needs its shared owner. The screen owns the button
// and the button owns the closure, so a strong capture would form a cycle and keep the screen
// alive. "ok" stays disabled until didPickPhoto() has a photo to send.
std::shared_ptr<AuthenticateViewController> AuthenticateViewController::init()
{
    auto screen = std::make_shared<AuthenticateViewController>(Private {});
    screen->m_okButton = kit::ui::BarButtonItem::create(kit::localized("ok"), kit::ui::BarButtonItemStyle::Plain,
        [weak = screen->weakSelf<AuthenticateViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->uploadAuthenPhoto();
        });
    screen->m_okButton->setEnabled(false);
    screen->navigationItem()->setRightBarButtonItem(screen->m_okButton);
    return screen;
}

AuthenticateViewController::AuthenticateViewController(Private)
{
}

void AuthenticateViewController::setObserveObj(std::weak_ptr<void> observeObj, std::function<void(int)> onChange)
{
    // Stored before observe() because the closure below copies its weak pointer from this member.
    m_observeObj = std::move(observeObj);
    m_observation = m_authState.observe(
        [weak = m_observeObj, onChange = std::move(onChange)](const int&, const int& state) {
            // The opener may be destroyed while this screen still lives, and onChange may refer to
            // it, so an expired observeObj silences the callback.
            if (!weak.expired() && onChange)
                onChange(state);
        });
}

void AuthenticateViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    // floor() drops the fraction before the comparison: 993.7 becomes 993 and does not pass, 994.0
    // does.
    if (std::floor(kit::ui::foundationVersionNumber()) > 993)
        setEdgesForExtendedLayout(kit::ui::RectEdge::None);
    // The bar carries the "ok" button, so it must be visible even if the previous screen hid it.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, true);
    setTitle(m_authTitle.value_or(""));
    m_authView = AuthenticateView::initWithFrame(view()->bounds());
    m_authView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_authView->setContainer(weakSelf<AuthenticateViewController>());
    m_authView->setComfortString(m_comfortString);
    m_authView->setAuthTitle(m_authTitle);
    view()->addSubview(m_authView);
    // Comes last because loadAuthType() does nothing until m_authView exists.
    loadAuthType(m_authType);
}

// Changes only what the view shows. The service number of an upload comes from m_authType, which
// setAuthType() stores, so a caller switching the kind has to keep both in step.
void AuthenticateViewController::loadAuthType(int type)
{
    if (m_authView)
        m_authView->setAuthType(type);
}

void AuthenticateViewController::uploadAuthenticatePhoto()
{
    auto picker = ZMImageProcessController::create(); // Keeps itself alive while picking.
    picker->setRootViewController(weakSelf<AuthenticateViewController>());
    picker->setActionSheetTitle(kit::localized("photo_empty_avatar_ok"));
    picker->setIpadPresentRect(kPickerAnchor);
    picker->setIsUseFilter(false);
    // Cancelling changes nothing: a photo picked earlier stays in place and "ok" keeps its state.
    picker->setCancelPickImage([] {});
    // The picker can outlive this screen, so it holds the screen weakly and a late photo is
    // dropped.
    picker->setFinishPickImage([weak = weakSelf<AuthenticateViewController>()](std::shared_ptr<kit::ui::Image> image) {
        if (auto self = weak.lock())
            self->didPickPhoto(std::move(image));
    });
    picker->pickPhoto();
}

void AuthenticateViewController::didPickPhoto(std::shared_ptr<kit::ui::Image> image)
{
    // A null image leaves the previous photo and the button as they were. Without a loaded view
    // there is nowhere to keep the photo.
    if (!image || !m_authView)
        return;
    m_authView->uploadImageView()->setImage(std::move(image));
    m_authView->uploadLable()->setHidden(true);
    m_authView->uploadSubLable()->setHidden(true);
    m_okButton->setEnabled(true);
}

void AuthenticateViewController::uploadAuthenPhoto()
{
    // Checked before the waiting view is shown, since that view is closed only by a reply and no
    // request would be sent without a photo.
    auto image = m_authView ? m_authView->uploadImageView()->image() : nullptr;
    if (!image)
        return;
    showWaitingView(kit::localized("connect_update_user_info"));
    // Kept in a member because the reply to the later profile query is searched for this same
    // number.
    m_authSevNum = AuthenticateRequests::serviceNumberFor(m_authType);
    auto request = AuthenticateRequests::uploadAuthenPhoto(ProfileRequester::current(), m_authSevNum);
    (void)actionQueue()->addTAction(
        TUpLoadImageAction::create(request.url, request.parameters, image, request.catalog, actionDelegate()));
}

void AuthenticateViewController::quryAuthInfo()
{
    (void)actionQueue()->addTAction(
        AuthenticateRequests::quryAuthInfo(ProfileRequester::current()).action(actionDelegate()));
}

void AuthenticateViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    // The finished action leaves the queue before its handler runs, as the upload handler queues
    // the next action itself. A catalog that matches neither constant gets only this cleanup.
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == AuthenticateRequests::CATALOG_UPLOAD)
        uploadAuthenPhotoSucess(value);
    else if (catalog == AuthenticateRequests::CATALOG_STATE)
        quryAuthInfo(value);
}

void AuthenticateViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == AuthenticateRequests::CATALOG_UPLOAD)
        uploadAuthenticateFailed(err);
    else if (catalog == AuthenticateRequests::CATALOG_STATE)
        quryAuthInfoFailed(err);
}

void AuthenticateViewController::uploadAuthenPhotoSucess(const kit::Value& reply)
{
    // A reply without "retcode" reads as 0 and so counts as a refusal. Only 1 leads on to the
    // profile query.
    if (getIntValueForKey(reply, "retcode", 0) != 1)
        return uploadAuthenticateFailed(kit::localized("more_auth_upload_failed"));
    quryAuthInfo();
}

void AuthenticateViewController::uploadAuthenticateFailed(const std::string& err)
{
    showFailedAlert(err);
}

// Looks up the uploaded kind's state in the reply. With m_authSevNum 9 and a "238" of {"2": 2,
// "9": 1}, the key "9" matches and the state is 1. A retcode other than 1, or no matching key,
// falls back to kUnderReview, because the upload itself has already been accepted.
void AuthenticateViewController::quryAuthInfo(const kit::Value& reply)
{
    const kit::Value userinfo = getDictionaryValueForKey(reply, "userinfo", kit::Value::object());
    const kit::Value states = getDictionaryValueForKey(userinfo, "238", kit::Value::object());
    if (getIntValueForKey(reply, "retcode", 0) != 1)
        return finishWithState(AuthenticateRequests::kUnderReview);
    for (const auto& [key, value] : states.items()) {
        if (kit::intValueOfText(key) != m_authSevNum)
            continue;
        const int state = getIntValueForKey(states, key, 0);
        if (auto member = ShareData::sharedInstance().curUserInfo()) {
            // The nested values are edited as copies, so each level must be written back: own into
            // info, then info into infoDic. Starting from the existing "238" keeps the states of
            // the other kinds, and a profile that is not an object starts out empty.
            kit::Value info = member->infoDic.is_object() ? member->infoDic : kit::Value::object();
            kit::Value own = getDictionaryValueForKey(info, "238", kit::Value::object());
            own[std::to_string(m_authSevNum)] = std::to_string(state);
            info["238"] = std::move(own);
            member->infoDic = std::move(info);
        }
        // The state is published even when no member is signed in to store it.
        return finishWithState(state);
    }
    finishWithState(AuthenticateRequests::kUnderReview);
}

// The error text is not shown: the photo has already been accepted, and only its new state could
// not be read.
void AuthenticateViewController::quryAuthInfoFailed(const std::string&)
{
    finishWithState(AuthenticateRequests::kUnderReview);
}

void AuthenticateViewController::finishWithState(int state)
{
    // Set before the tip and the delayed close, so the opener hears the state while this screen,
    // which owns the observation, still exists.
    m_authState = state;
    showSucessAlert(kit::localized("photo_upload_ok"));
    kit::RunLoop::main().postAfter(kCloseDelay, [weak = weakSelf<AuthenticateViewController>()] {
        if (auto self = weak.lock())
            self->popNavigationController();
    });
}

void AuthenticateViewController::popNavigationController()
{
    auto navigation = navigationController();
    // During the delay the member may have gone back or another screen may have been pushed.
    // Popping without this check would then remove the wrong screen.
    if (navigation && navigation->topViewController().get() == this)
        navigation->popViewControllerAnimated(true);
}

} // namespace zelmora
