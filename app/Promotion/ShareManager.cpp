/*
 * Stores the details of a share, starts the route chosen by number, and turns the route's outcome
 * into a call to the opener's delegate. SMS and e-mail put up a system composer, whose two
 * callbacks meet in composerFinished. The OAuth 1.0 route reports back through didPublishSucessful
 * and didPublishFailed, while the OAuth 2.0 route is only started here. Outcomes are matched with
 * the stored member id, so a new share replaces what a late answer refers to.
 */
#include "Promotion/ShareManager.h"

#include "Handoff/MemberProfilePage.h"
#include "Promotion/QQWeiBo.h"
#include "Promotion/SinaWeiBo.h"

#include "kit/foundation/Localized.h"
#include "kit/media/ImageEncoder.h"
#include "kit/services/ComposeViewController.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationBar.h"

#include <cmath>

namespace zelmora {

namespace {

constexpr double kAttachmentQuality = 0.9;
constexpr const char* kAttachmentName = "zelmora";

// Composers of the platform before version 7 take the application's rose on their bar.
void tintForOlderPlatforms(kit::ui::NavigationController& composer)
{
    // Rounding down keeps a build with a higher fraction of the same whole version number on the
    // older side of the comparison.
    if (std::floor(kit::ui::foundationVersionNumber()) <= kit::ui::FoundationVersionNumber6_1)
        composer.navigationBar()->setTintColor(kit::ui::Color::rgb255(245, 117, 146, 1));
}

} // namespace

std::shared_ptr<ShareManager> ShareManager::create()
{
    // The routes are made once and kept, so a sign-on or dialog they hold outlasts a single share.
    auto manager = std::make_shared<ShareManager>(Private {});
    manager->m_sina = SinaWeiBo::init();
    manager->m_tecent = QQWeiBo::create();
    return manager;
}

void ShareManager::shareWithMsg(const std::string& msg, std::shared_ptr<kit::ui::Image> image,
    std::optional<uint32_t> toUid, int by, std::weak_ptr<kit::ui::ViewController> showIn,
    std::weak_ptr<ShareSessionDelegate> delegate)
{
    // The fields are filled before the route is chosen, because the route methods take no
    // arguments and read them.
    m_shareMsg = msg;
    m_shareImage = std::move(image);
    m_uid = toUid;
    m_src = by;
    m_showInParentViewCtr = std::move(showIn);
    m_delegate = std::move(delegate);
    switch (by) {
    case kBySms: return shareBySms();
    case kByMail: return shareByMail();
    case kByOAuth2Microblog: return shareByOAuth2Microblog();
    case kByOAuth1Microblog:
        return m_tecent->publishWithMsg(m_shareMsg, m_shareImage,
            std::static_pointer_cast<WeiBoShareDelegate>(sharedSelf<ShareManager>()), m_showInParentViewCtr);
    // An unknown route number shows nothing and tells the delegate nothing, though the stored
    // details have been replaced.
    default: return;
    }
}

void ShareManager::shareBySms()
{
    // Checked before a composer is made; without the ability to send, the user gets an alert and
    // the delegate is not called.
    if (!kit::services::MessageComposer::canSendText())
        return alert(kit::localized("Device not configured to send SMS."));
    auto composer = kit::services::MessageComposeViewController::create();
    composer->composer()->setMessageComposeDelegate(
        std::static_pointer_cast<kit::services::MessageComposeDelegate>(sharedSelf<ShareManager>()));
    composer->composer()->setBody(m_shareMsg);
    present(composer);
}

void ShareManager::shareByMail()
{
    if (!kit::services::MailComposer::canSendMail())
        return alert(kit::localized("share_Device not configured to send mail."));
    auto composer = kit::services::MailComposeViewController::create();
    auto& mail = *composer->composer();
    mail.setMailComposeDelegate(std::static_pointer_cast<kit::services::MailComposeDelegate>(sharedSelf<ShareManager>()));
    // False sends the body as plain text, so markup characters in the message appear as typed.
    mail.setMessageBody(m_shareMsg, false);
    if (m_shareImage)
        mail.addAttachmentData(kit::media::ImageEncoder::jpegRepresentation(*m_shareImage, kAttachmentQuality),
            "image/jpeg", kAttachmentName);
    present(composer);
}

// The stored message and image are not handed over: this route composes its own text and picture.
// The member is set on each share, to null where there is none, so that one from an earlier share
// does not linger.
void ShareManager::shareByOAuth2Microblog()
{
    auto screen = m_showInParentViewCtr.lock();
    if (auto page = std::dynamic_pointer_cast<MemberProfilePage>(screen))
        m_sina->setCurUser(page->curUser());
    else
        m_sina->setCurUser(nullptr); // A share from elsewhere is the application's, not a member's.
    m_sina->setViewController(m_showInParentViewCtr);
    m_sina->sinaWeiBoLogin();
}

void ShareManager::present(std::shared_ptr<kit::ui::NavigationController> composer)
{
    tintForOlderPlatforms(*composer);
    // The screen is held weakly; if it has gone, the composer is dropped unseen and no result
    // follows.
    if (auto screen = m_showInParentViewCtr.lock())
        screen->presentViewController(std::move(composer), true);
}

void ShareManager::alert(const std::string& text)
{
    kit::ui::AlertView::create(text, "", {}, kit::localized("ok"))->show();
}

void ShareManager::mailComposeControllerDidFinishWithResult(kit::services::MailComposer&,
    kit::services::MailComposeResult result)
{
    composerFinished(result == kit::services::MailComposeResult::Sent, result == kit::services::MailComposeResult::Failed);
}

void ShareManager::messageComposeViewControllerDidFinishWithResult(kit::services::MessageComposer&,
    kit::services::MessageComposeResult result)
{
    composerFinished(result == kit::services::MessageComposeResult::Sent,
        result == kit::services::MessageComposeResult::Failed);
}

// Both flags are false when the user cancels or saves a draft: the composer is then closed without
// a word to the delegate or an alert.
void ShareManager::composerFinished(bool sent, bool failed)
{
    // The delegate may let go of the last reference to the manager during its call, and the
    // members are still needed below.
    auto keepAlive = sharedSelf<ShareManager>();
    auto delegate = m_delegate.lock();
    if (sent) {
        if (delegate)
            delegate->didShareSucessTo(m_uid, m_src);
        else
            alert(kit::localized("share_sucessful"));
    } else if (failed) {
        if (delegate)
            delegate->didShareFailedTo(m_uid, m_src, std::nullopt);
        else
            alert(kit::localized("share_failed"));
    }
    if (auto screen = m_showInParentViewCtr.lock())
        screen->dismissModalViewControllerAnimated(true);
}

void ShareManager::didPublishSucessful(int type)
{
    // The route's own type is passed on in place of the stored route number, and without a
    // delegate the result is dropped.
    if (auto delegate = m_delegate.lock())
        delegate->didShareSucessTo(m_uid, type);
}

void ShareManager::didPublishFailed(int type, const std::string& errDesc)
{
    if (auto delegate = m_delegate.lock())
        delegate->didShareFailedTo(m_uid, type, errDesc);
}

} // namespace zelmora
