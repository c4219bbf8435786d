#pragma once

// The one share service of the run: recommends the application, or shares a text, by SMS (route
// 0), e-mail (1), the OAuth 2.0 microblog (2) or the OAuth 1.0 microblog (3). Each share stores
// its text, image, member id, route, presenting screen and delegate, so only the latest is
// answered. Composer results go to the delegate when it answers, else to an alert; the OAuth 1.0
// route's results go to the delegate only (the route shows its own alerts).
//
// Ownership: the application delegate owns the manager; the manager owns both microblog routes
// and the composer on screen; the presenting screen and the delegate are held weakly.

#include "Handoff/ShareService.h"
#include "Promotion/WeiBoShareDelegate.h"

#include "kit/foundation/Object.h"
#include "kit/services/MailComposer.h"
#include "kit/services/MessageComposer.h"

#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class NavigationController;
}

namespace zelmora {

class QQWeiBo;
class SinaWeiBo;

class ShareManager final : public kit::Object, public ShareService, public WeiBoShareDelegate,
                           public kit::services::MailComposeDelegate, public kit::services::MessageComposeDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<ShareManager> create();
    explicit ShareManager(Private) { }

    void shareWithMsg(const std::string& msg, std::shared_ptr<kit::ui::Image> image, std::optional<uint32_t> toUid,
        int by, std::weak_ptr<kit::ui::ViewController> showIn, std::weak_ptr<ShareSessionDelegate> delegate) override;

    void mailComposeControllerDidFinishWithResult(kit::services::MailComposer&, kit::services::MailComposeResult result) override;
    void messageComposeViewControllerDidFinishWithResult(kit::services::MessageComposer&,
        kit::services::MessageComposeResult result) override;
    void didPublishSucessful(int type) override;
    void didPublishFailed(int type, const std::string& errDesc) override;

    static void alert(const std::string& text);

private:
    void shareBySms();
    void shareByMail();
    void shareByOAuth2Microblog();
    void present(std::shared_ptr<kit::ui::NavigationController> composer);
    void composerFinished(bool sent, bool failed);

    std::shared_ptr<SinaWeiBo> m_sina;
    std::shared_ptr<QQWeiBo> m_tecent;
    std::weak_ptr<ShareSessionDelegate> m_delegate;
    int m_src = 0;
    std::optional<uint32_t> m_uid;
    std::string m_shareMsg;
    std::shared_ptr<kit::ui::Image> m_shareImage;
    std::weak_ptr<kit::ui::ViewController> m_showInParentViewCtr;
};

} // namespace zelmora
