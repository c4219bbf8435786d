#pragma once

// One asynchronous request whose reply is JSON. The caller writes the whole URL (a host of
// ServiceHosts and the endpoint path) and puts the login `token` among its own parameters; the action
// adds nothing to the request and only replaces that token after a renewal. The delegate hears one
// outcome, told apart by `catalog`: a reply dictionary (every reply that is not an expiry, whatever
// its HTTP status; a top-level array arrives as {"msg_list": array, "retcode": "1"}, anything else
// that is no JSON object as an empty dictionary) or an error text.
//
// String mode sends the caller's parameter text as written (values escaped by the caller with
// formatParameters); dictionary mode joins or packs the dictionary itself. "GET" exactly selects GET
// (20 s); any other method text means POST (180 s).
//
// A large reply is parsed on the global queue and its outcome delivered from the main run loop
// afterwards; a small one, as most are, is delivered as it finishes.

#include "Connect/AsyncAction.h"
#include "Connect/THttpAsyncActionDelegate.h"

#include "kit/net/UrlRequest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zelmora {

class THttpAsyncAction : public AsyncAction {
protected:
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<THttpAsyncAction> create(std::string url, std::string httpMethod,
        std::optional<std::string> parameters, uint32_t catalog, std::weak_ptr<THttpAsyncActionDelegate> delegate);
    static std::shared_ptr<THttpAsyncAction> createWithDicParameters(std::string url, std::string httpMethod,
        kit::Value dicParameters, uint32_t catalog, std::weak_ptr<THttpAsyncActionDelegate> delegate);

    THttpAsyncAction(Private, std::string url, std::string httpMethod, uint32_t catalog,
        std::weak_ptr<THttpAsyncActionDelegate> delegate);

    void startAction() override;
    void stopAction() override;

    uint32_t catalog() const { return m_catalog; }
    void setCatalog(uint32_t catalog) { m_catalog = catalog; }
    void setDelegate(std::weak_ptr<THttpAsyncActionDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::string& valueData() const { return m_receivedData; }
    const std::string& baseUrlStr() const { return m_baseUrlStr; }
    void setBaseUrlStr(std::string url) { m_baseUrlStr = std::move(url); }
    void setHttpMethod(std::string method) { m_httpMethod = std::move(method); }
    const std::optional<std::string>& parameters() const { return m_parameters; }
    void setParameters(std::optional<std::string> parameters) { m_parameters = std::move(parameters); }
    void setDicParameters(kit::Value parameters) { m_dicParameters = std::move(parameters); }

protected:
    void reStartAction() override;
    void refreshTokenFailed(const std::string& err) override { notifyFailed(err); }
    virtual void doHttpActionFinished(const kit::Value& reply);

    void notifyFailed(const std::string& err);
    // Upload progress, for the upload actions.
    void notifySent(long long totalBytesWritten, long long totalBytesExpected);
    // The current login token written into the parameters, in either mode.
    void putCurrentToken();

    void connectionDidFinishLoading(kit::UrlConnection& connection) override;
    void connectionDidFailWithError(kit::UrlConnection& connection, const kit::Error& error) override;

private:
    kit::Value replyDictionary(std::optional<kit::Value> parsed) const;
    void replyDidParse(std::optional<kit::Value> parsed);

    uint32_t m_catalog;
    std::weak_ptr<THttpAsyncActionDelegate> m_delegate;
    std::string m_baseUrlStr;
    std::string m_httpMethod;
    std::optional<std::string> m_parameters;
    kit::Value m_dicParameters = kit::Value::object();
    bool m_isDicMode = false;
    uint64_t m_starts = 0; // Tells a parse in the background whether its reply is still wanted.
};

} // namespace zelmora
