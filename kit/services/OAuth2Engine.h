#pragma once

// The client of the OAuth 2.0 microblog service, as the sharing feature uses it: sign-in, the
// sign-in state between shares, and posting (through OAuth2SendView). Sign-in goes through the
// service's own application when it is installed (single sign-on: the application is opened and
// its answer comes back as an opened URL, handed in with handleOpenURL), else through the client's
// own sign-in panel, whose user id and password the delegate passes back to logInUsingUserID().
// Tokens come from the service's token endpoint ("/oauth2/access_token") and are held in memory
// only. Every sign-in ends in exactly one report. Main thread only.

#include "kit/foundation/Object.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/ValueFwd.h"
#include "kit/net/Url.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit {
class UrlConnection;
}

namespace kit::services {

class OAuth2Engine;
class OAuth2LogInView;

class OAuth2EngineDelegate {
public:
    virtual ~OAuth2EngineDelegate() = default;
    virtual void engineAlreadyLoggedIn(OAuth2Engine&) { }
    virtual void engineDidLogIn(OAuth2Engine&) { }
    virtual void engineDidFailToLogInWithError(OAuth2Engine&, const Error&) { }
    virtual void engineAuthorizeExpired(OAuth2Engine&) { }
    virtual void engineNotAuthorized(OAuth2Engine&) { }
    // The single sign-on's refusal: "error_code" and "error_description" ("21330": the person cancelled).
    virtual void logInDidFailWithErrorInfo(OAuth2Engine&, const Value& /*errorInfo*/) { }
    // The client's sign-in panel was filled in.
    virtual void logInAlertViewLogInWithUserID(OAuth2Engine&, const std::string& /*userID*/,
        const std::string& /*password*/) { }
};

struct OAuth2Settings {
    std::string appKey;
    std::string appSecret;
    std::string redirectURI;
    std::string serviceHost; // Token and posting endpoints, as "http://host:port".
    bool isUserExclusive = false;
};

class OAuth2Engine final : public Object {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr const char* kCancelledErrorCode = "21330";
    // The address the service's application is opened with for a single sign-on.
    static constexpr const char* kSsoScheme = "oauth2sso";

    static std::shared_ptr<OAuth2Engine> create(OAuth2Settings settings);
    OAuth2Engine(Private, OAuth2Settings settings) : m_settings(std::move(settings)) { }

    void setDelegate(std::weak_ptr<OAuth2EngineDelegate> delegate) { m_delegate = std::move(delegate); }
    const OAuth2Settings& settings() const { return m_settings; }

    void logIn();
    void logInUsingUserID(const std::string& userID, const std::string& password);
    // The single sign-on's answer; false for an address that is none.
    bool handleOpenURL(std::string_view url);
    void logOut();

    bool isLoggedIn() const { return !m_accessToken.empty(); }
    bool isAuthorizeExpired() const;
    const std::string& accessToken() const { return m_accessToken; }
    const std::string& userID() const { return m_userID; }
    // The sign-in panel while it shows.
    std::shared_ptr<OAuth2LogInView> logInView() const { return m_logInView; }

    // Whether the service's own application is on the device (tests and the console switch it).
    static bool isServiceAppInstalled();
    static void setServiceAppInstalled(bool installed);

    // The posting call of the send view: a status alone, or with a JPEG as an upload. The reply's
    // JSON, or the failure, on the main run loop.
    std::shared_ptr<UrlConnection> postStatus(const std::string& status, std::optional<std::string> jpeg,
        std::function<void(Result<Value>)> completion);

private:
    void showLogInView();
    void requestToken(std::string body);
    void didGetToken(const Result<Value>& reply);
    std::shared_ptr<OAuth2EngineDelegate> delegate() const { return m_delegate.lock(); }

    OAuth2Settings m_settings;
    std::weak_ptr<OAuth2EngineDelegate> m_delegate;
    std::string m_accessToken;
    std::string m_userID;
    double m_expiresAt = 0; // Seconds of the wall clock.
    bool m_awaitingSso = false; // Only an answer to our own single sign-on is taken.
    std::shared_ptr<OAuth2LogInView> m_logInView;
    std::shared_ptr<UrlConnection> m_tokenCall;
};

} // namespace kit::services
