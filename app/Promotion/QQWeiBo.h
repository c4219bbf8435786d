#pragma once

// The OAuth 1.0 microblog route of the share manager. A share with a stored access token opens
// the post dialog at once; without one, the three-legged authorization runs first: a request
// token (fetched off the main loop), the service's authorization page, and the access token the
// page stores. Post replies are read here: only "errcode" 0 is a success; "ret" 3 voids the
// stored token. Results go to the share manager and to alerts.
//
// Ownership: the share manager owns the route; the route owns the dialog of the share under way;
// the share manager and the presenting screen are held weakly.

#include "Promotion/QWBSendViewDelegate.h"
#include "Promotion/QWBSessionDelegate.h"
#include "Promotion/WeiBoShareDelegate.h"

#include "kit/foundation/Object.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/ValueFwd.h"

#include <memory>
#include <string>

namespace kit::ui {
class Image;
class ViewController;
}

namespace zelmora {

class QWeiboSendView;

class QQWeiBo final : public kit::Object, public QWBSessionDelegate, public QWBSendViewDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int kRoute = 3;

    static std::shared_ptr<QQWeiBo> create();
    explicit QQWeiBo(Private) { }

    void publishWithMsg(const std::string& msg, std::shared_ptr<kit::ui::Image> image,
        std::weak_ptr<WeiBoShareDelegate> delegate, std::weak_ptr<kit::ui::ViewController> parentViewCtr);
    void initStart();

    void qweiboDidLogin() override;
    void requestDidLoad(const std::string& data) override;
    void requestDidFailWithError(const std::string& error) override;

    // Null for bytes that are no JSON.
    static kit::Value JSONObjectWithData(const std::string& data);

private:
    void openSendView();
    void didGetRequestToken(const kit::Result<std::string>& reply);
    void voidAccessToken();

    std::shared_ptr<QWeiboSendView> m_qSendView;
    std::string m_theShareMsg;
    std::shared_ptr<kit::ui::Image> m_theShreImage;
    std::weak_ptr<WeiBoShareDelegate> m_theDelagate;
    std::weak_ptr<kit::ui::ViewController> m_parentViewCtr;
    bool m_fetchingRequestToken = false;
};

} // namespace zelmora
