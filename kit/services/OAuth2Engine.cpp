/*
 * Signs a person in to the service, keeps the token with its expiry time, and posts with it.
 * logIn() picks one way by the current state: report a valid sign-in, drop an expired one, open
 * the service's application, or show the panel. Tokens from the endpoint and from the
 * application's answer both end in didGetToken(), which stores them and tells the delegate. The
 * delegate is held weakly, so reports are dropped once it is gone.
 */
#include "kit/services/OAuth2Engine.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"
#include "kit/net/UrlConnection.h"
#include "kit/net/UrlEscaping.h"
#include "kit/services/MultipartForm.h"
#include "kit/services/OAuth1Signature.h"
#include "kit/services/OAuth2LogInView.h"
#include "kit/ui/Application.h"
#include "kit/ui/ContentWindow.h"
#include "kit/ui/Window.h"

#include <atomic>

namespace kit::services {

namespace {

constexpr const char* kTokenPath = "/oauth2/access_token";
constexpr const char* kUpdatePath = "/2/statuses/update";
constexpr const char* kUploadPath = "/2/statuses/upload";

// One flag for the whole process, shared by all engines and false until it is set.
std::atomic<bool>& serviceAppInstalled()
{
    static std::atomic<bool> installed { false };
    return installed;
}

// Only values are escaped; names go out as they are, so callers must pass names that need no
// escaping.
std::string form(const OAuth1Signature::Parameters& fields)
{
    std::string body;
    for (const auto& [name, value] : fields)
        body += (body.empty() ? "" : "&") + name + "=" + url::escapeParameterValue(value);
    return body;
}

// Accepts a number as well as a string, so an expires_in of 3600 and one of \"3600\" both give
// \"3600\". A missing key or another type gives an empty text.
std::string text(const Value& dictionary, const char* key)
{
    const Value* value = findValue(dictionary, key);
    if (!value)
        return {};
    if (value->is_string())
        return value->get<std::string>();
    return value->is_number() ? toJsonText(*value) : std::string();
}

// An error left empty means success. The status code is not looked at, so a refusal worded as a
// JSON object comes back as a value and callers must look inside it.
Value jsonOrError(const Result<UrlReply>& reply, std::string& error)
{
    if (reply.isError()) {
        error = reply.error().message;
        return {};
    }
    auto json = parseJson(reply.value().data);
    if (!json || !json->is_object()) {
        error = "the service's reply is no JSON";
        return {};
    }
    return *json;
}

} // namespace

std::shared_ptr<OAuth2Engine> OAuth2Engine::create(OAuth2Settings settings)
{
    return std::make_shared<OAuth2Engine>(Private {}, std::move(settings));
}

bool OAuth2Engine::isServiceAppInstalled() { return serviceAppInstalled(); }

void OAuth2Engine::setServiceAppInstalled(bool installed) { serviceAppInstalled() = installed; }

// False when nobody is signed in. The moment of expiry itself counts as expired.
bool OAuth2Engine::isAuthorizeExpired() const
{
    return isLoggedIn() && Clock::current().wall() >= m_expiresAt;
}

void OAuth2Engine::logIn()
{
    // A delegate may let go of the engine during a report; this keeps it alive until the method
    // returns.
    auto keepAlive = sharedSelf<OAuth2Engine>();
    if (isLoggedIn() && !isAuthorizeExpired()) {
        if (auto listener = delegate())
            listener->engineAlreadyLoggedIn(*this);
        return;
    }
    if (isLoggedIn()) {
        // Logging out first lets the delegate call logIn() again from its report and get a fresh
        // sign-in. This call itself goes no further.
        logOut();
        if (auto listener = delegate())
            listener->engineAuthorizeExpired(*this);
        return;
    }
    if (isServiceAppInstalled()) {
        // Set before the application is opened, because handleOpenURL refuses answers while it is
        // false.
        m_awaitingSso = true;
        ui::Application::sharedApplication().openURL(std::string(kSsoScheme) + "://authorize?"
            + form({ { "client_id", m_settings.appKey }, { "redirect_uri", m_settings.redirectURI } }));
        return;
    }
    showLogInView();
}

void OAuth2Engine::showLogInView()
{
    auto window = ui::contentWindow();
    if (!window) {
        if (auto listener = delegate())
            listener->engineDidFailToLogInWithError(*this, makeError("no window to sign in on"));
        return;
    }
    m_logInView = OAuth2LogInView::create(window->bounds());
    // The engine owns the panel and the panel owns these callbacks, so a strong pointer here would
    // keep both alive for good.
    auto weak = weakSelf<OAuth2Engine>();
    m_logInView->onLogIn = [weak](const std::string& userID, const std::string& password) {
        auto self = weak.lock();
        if (!self)
            return;
        // Dropped before the report, so logInView() is already empty when the delegate runs and a
        // new panel it opens is not lost.
        self->m_logInView.reset();
        if (auto listener = self->delegate())
            listener->logInAlertViewLogInWithUserID(*self, userID, password);
    };
    m_logInView->onCancel = [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_logInView.reset();
        if (auto listener = self->delegate())
            listener->engineNotAuthorized(*self);
    };
    window->addSubview(m_logInView);
}

void OAuth2Engine::logInUsingUserID(const std::string& userID, const std::string& password)
{
    requestToken(form({ { "client_id", m_settings.appKey }, { "client_secret", m_settings.appSecret },
        { "grant_type", "password" }, { "username", userID }, { "password", password },
        { "redirect_uri", m_settings.redirectURI } }));
}

void OAuth2Engine::requestToken(std::string body)
{
    // A new sign-in replaces the running one, as only one token call is held at a time.
    if (m_tokenCall)
        m_tokenCall->cancel();
    UrlRequest request(Url::parse(m_settings.serviceHost + kTokenPath), "POST");
    request.handlesCookies = false;
    request.headers.set("Content-Type", "application/x-www-form-urlencoded");
    request.body = std::move(body);
    m_tokenCall = UrlConnection::sendAsynchronousRequest(std::move(request),
        [weak = weakSelf<OAuth2Engine>()](const Result<UrlReply>& reply) {
            auto self = weak.lock();
            if (!self)
                return;
            // Cleared before didGetToken, whose delegate may start another token call that a later
            // reset would drop.
            self->m_tokenCall.reset();
            std::string error;
            auto json = jsonOrError(reply, error);
            if (!error.empty())
                return self->didGetToken(makeError(error));
            self->didGetToken(json);
        });
}

void OAuth2Engine::didGetToken(const Result<Value>& reply)
{
    auto keepAlive = sharedSelf<OAuth2Engine>();
    std::string token = reply.isError() ? std::string() : text(reply.value(), "access_token");
    // A reply without a token is a failure, whatever else it holds. The reason is the transport's
    // message or the service's description, with a fixed text when both are empty.
    if (token.empty()) {
        std::string why = reply.isError() ? reply.error().message : text(reply.value(), "error_description");
        if (auto listener = delegate())
            listener->engineDidFailToLogInWithError(*this, makeError(why.empty() ? "sign-in refused" : why));
        return;
    }
    m_accessToken = std::move(token);
    m_userID = text(reply.value(), "uid");
    // A missing or unreadable lifetime reads as 0. A lifetime of 3600 received at wall time 1000
    // expires at 4600; one of 0 has expired at once, so the next logIn() drops it.
    auto lifetime = std::strtod(text(reply.value(), "expires_in").c_str(), nullptr);
    m_expiresAt = Clock::current().wall() + (lifetime > 0 ? lifetime : 0);
    if (auto listener = delegate())
        listener->engineDidLogIn(*this);
}

bool OAuth2Engine::handleOpenURL(std::string_view address)
{
    auto url = Url::parse(address);
    if (!m_awaitingSso || !url || !url->query())
        return false;
    auto fields = OAuth1Signature::decodeForm(*url->query());
    Value answer = Value::object();
    // A name that occurs twice keeps its last value. All values are strings here, which text() and
    // the lifetime's conversion accept.
    for (const auto& [name, value] : fields)
        answer[name] = value;
    auto keepAlive = sharedSelf<OAuth2Engine>();
    if (findValue(answer, "access_token")) {
        // Cleared before the report, so the same answer is not taken twice and the delegate may
        // start a new sign-in.
        m_awaitingSso = false;
        didGetToken(answer);
        return true;
    }
    // An address with neither token nor error is left to others, and the engine goes on waiting
    // for its answer.
    Value errorInfo;
    if (findValue(answer, "sso_error_user_cancelled"))
        errorInfo = { { "error_code", kCancelledErrorCode }, { "error_description", "user cancelled" } };
    else if (findValue(answer, "error_code"))
        errorInfo = { { "error_code", text(answer, "error_code") }, { "error_description", text(answer, "error_description") } };
    else
        return false;
    m_awaitingSso = false;
    if (auto listener = delegate())
        listener->logInDidFailWithErrorInfo(*this, errorInfo);
    return true;
}

// Emptying the token is what makes isLoggedIn() false. Nothing is reported from here; logIn()
// tells the delegate itself.
void OAuth2Engine::logOut()
{
    m_accessToken.clear();
    m_userID.clear();
    m_expiresAt = 0;
}

// Sends the held token without checking sign-in or expiry, so the caller does that first. The
// picture decides both the path and the body's format.
std::shared_ptr<UrlConnection> OAuth2Engine::postStatus(const std::string& status, std::optional<std::string> jpeg,
    std::function<void(Result<Value>)> completion)
{
    UrlRequest request(Url::parse(m_settings.serviceHost + (jpeg ? kUploadPath : kUpdatePath)), "POST");
    request.handlesCookies = false;
    if (jpeg) {
        MultipartForm::write(request, { { "access_token", m_accessToken }, { "status", status } },
            { "pic", "pic.jpg", std::move(*jpeg) });
    } else {
        request.headers.set("Content-Type", "application/x-www-form-urlencoded");
        request.body = form({ { "access_token", m_accessToken }, { "status", status } });
    }
    // The callback holds only the completion, so the reply is still delivered after the engine is
    // gone. The completion must not be empty, as it is called without a check.
    return UrlConnection::sendAsynchronousRequest(std::move(request),
        [completion = std::move(completion)](const Result<UrlReply>& reply) {
            std::string error;
            auto json = jsonOrError(reply, error);
            completion(error.empty() ? Result<Value>(json) : Result<Value>(makeError(error)));
        });
}

} // namespace kit::services
