#pragma once

// The renewal of the login token: signs on again with the stored credentials and announces the
// outcome to every waiting action with "ZelmoraTokenStatus" (Status 1; or Status 0 and the error
// text). Only one renewal runs in the whole process: the renewal mark belongs to the renewal whose
// request is in flight, and a renewal started meanwhile sends nothing and waits for that one's
// outcome. When its owner stops the renewal in flight, the waiting actions fail with the
// "connect_err" text rather than waiting for an outcome that never comes.

#include "kit/foundation/Object.h"
#include "kit/foundation/ValueFwd.h"
#include "kit/net/UrlConnection.h"

#include <memory>
#include <optional>
#include <string>

namespace zelmora {

class RefreshTokenAsyncAction final : public kit::Object, public kit::UrlConnectionDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<RefreshTokenAsyncAction> create();
    explicit RefreshTokenAsyncAction(Private) { }
    ~RefreshTokenAsyncAction() override;

    void startAction();
    void stopAction();

    // Whether a renewal request is in flight anywhere in the process.
    static bool isRefreshing();

private:
    std::optional<std::string> signOnParameters() const;
    void DoActionSucess();
    void doActionFailed(const std::string& err);
    void releaseMark();
    bool isCurrentConnection(const kit::UrlConnection& connection) const;
    void cancelConnection();

    void connectionDidReceiveData(kit::UrlConnection&, std::string_view data) override;
    void connectionDidFinishLoading(kit::UrlConnection& connection) override;
    void connectionDidFailWithError(kit::UrlConnection& connection, const kit::Error& error) override;

    std::weak_ptr<kit::UrlConnection> m_urlConnection; // The running connection holds this renewal.
    std::string m_valueData;
};

} // namespace zelmora
