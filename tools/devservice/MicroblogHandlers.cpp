/*
 * Plays two microblog services that accept posts, one signed with OAuth 1.0 and one using OAuth
 * 2.0 bearer tokens. In the first, a request token is issued, allowed on a page, exchanged for an
 * access token and then used to sign posts. In the second, a code or the demo password buys an
 * access token that is sent along with the post. Tokens and codes live in memory only, and m_mutex
 * guards them together with the post counter that both services share. Posts are checked and
 * answered with a new id, but their content is not kept.
 */
#include "tools/devservice/MicroblogHandlers.h"

#include "tools/devservice/Digests.h"

#include <httplib.h>

namespace devservice {

namespace {

// In seconds, 604800. It is only reported to the client as expires_in; the stored tokens carry no
// time and stay valid until revoke() clears them.
constexpr long long kOAuth2Lifetime = 7 * 24 * 3600;
constexpr long long kDemoMicroblogUid = 2718281828LL;

// Joins the pairs with "&" and no leading one: a=1 and b=2 give "a=1&b=2". Values are not escaped,
// so a caller must pass only text that needs no escaping in a query.
std::string query(std::initializer_list<std::pair<const char*, std::string>> pairs)
{
    std::string text;
    for (const auto& [name, value] : pairs)
        text += (text.empty() ? "" : "&") + std::string(name) + "=" + value;
    return text;
}

// Works one character at a time, so the "&" of an inserted entity is not escaped again. Single
// quotes pass unchanged, so the result may go only into double-quoted attributes or plain text.
std::string escapeMarkup(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
    return out;
}

kit::Value postFailure(int ret, int errcode, const std::string& message)
{
    return { { "ret", ret }, { "errcode", errcode }, { "msg", message } };
}

kit::Value oauth2Error(const char* error, int code)
{
    return { { "error", error }, { "error_code", code }, { "error_description", error } };
}

} // namespace

// The routes capture this object, so it must outlive the server's use of them. The plain and the
// picture route of each service share one handler and differ only in its flag.
void MicroblogHandlers::install(HostServer& microblog)
{
    microblog.route("/cgi-bin/request_token", [this](Exchange& e) { requestToken(e); });
    microblog.route("/cgi-bin/authorize", [this](Exchange& e) { authorizePage(e); });
    microblog.route("/cgi-bin/authorize/allow", [this](Exchange& e) { allow(e); });
    microblog.route("/cgi-bin/access_token", [this](Exchange& e) { accessToken(e); });
    microblog.route("/api/t/add", [this](Exchange& e) { post(e, false); });
    microblog.route("/api/t/add_pic", [this](Exchange& e) { post(e, true); });
    microblog.route("/_admin/microblog-revoke", [this](Exchange& e) { revoke(e); });
    microblog.route("/oauth2/authorize", [this](Exchange& e) { oauth2AuthorizePage(e); });
    microblog.route("/oauth2/access_token", [this](Exchange& e) { oauth2Token(e); });
    microblog.route("/2/statuses/update", [this](Exchange& e) { oauth2Post(e, false); });
    microblog.route("/2/statuses/upload", [this](Exchange& e) { oauth2Post(e, true); });
}

void MicroblogHandlers::requestToken(Exchange& exchange)
{
    const auto& options = m_context.options;
    // No token exists at this step, so the lookup accepts just an empty oauth_token, whose secret
    // is empty as well. A header that names a token is refused with token_rejected.
    auto checked = m_verifier.verify(*exchange.request(), options.oauth1ConsumerKey, options.oauth1ConsumerSecret,
        [](const std::string& token) { return token.empty() ? std::optional<std::string>("") : std::nullopt; },
        m_context.now());
    auto callback = checked.protocol["oauth_callback"];
    // The callback is checked only when the signature holds, so an earlier problem is not
    // overwritten. allow() needs it later to send the member back.
    if (checked.problem.empty() && callback.empty())
        checked.problem = "parameter_absent";
    if (!checked.problem.empty())
        return exchange.replyText("oauth_problem=" + checked.problem, 401);
    std::string token = randomHex(16);
    std::string secret = randomHex(16);
    {
        std::lock_guard lock(m_mutex);
        // The verifier starts empty, which marks the token as not yet allowed.
        m_requestTokens[token] = { secret, callback, {} };
    }
    exchange.replyText(query({ { "oauth_token", token }, { "oauth_token_secret", secret },
        { "oauth_callback_confirmed", "true" } }));
}

void MicroblogHandlers::authorizePage(Exchange& exchange)
{
    std::string token = exchange.value("oauth_token");
    bool known = false;
    {
        std::lock_guard lock(m_mutex);
        known = m_requestTokens.count(token) > 0;
    }
    if (!known)
        return exchange.replyHtml("<html><body><p>This authorization request is not valid.</p></body></html>", 400);
    // The token comes from the request, so it is escaped before it goes into the link.
    exchange.replyHtml("<html><head><title>Allow Zelmora</title></head><body><p>Zelmora would like to post "
                       "on your microblog.</p><a href=\"/cgi-bin/authorize/allow?oauth_token="
        + escapeMarkup(token) + "\">Allow</a></body></html>");
}

// Marks the request token as allowed by giving it a verifier, then sends the member back to the
// callback with both. Opening the link again replaces the verifier, and only the latest one is
// accepted by accessToken().
void MicroblogHandlers::allow(Exchange& exchange)
{
    std::string token = exchange.value("oauth_token");
    std::string callback;
    std::string verifier = randomHex(8);
    {
        std::lock_guard lock(m_mutex);
        auto found = m_requestTokens.find(token);
        if (found == m_requestTokens.end())
            return exchange.replyHtml("<html><body><p>This authorization request is not valid.</p></body></html>", 400);
        found->second.verifier = verifier;
        // Copied while the lock is held, since accessToken() may erase the entry once it is
        // released.
        callback = found->second.callback;
    }
    // A callback that already has a query is extended: "cb?x=1" becomes "cb?x=1&oauth_token=..",
    // while "cb" becomes "cb?oauth_token=..".
    auto separator = callback.find('?') == std::string::npos ? "?" : "&";
    exchange.replyRedirect(callback + separator + query({ { "oauth_token", token }, { "oauth_verifier", verifier } }));
}

void MicroblogHandlers::accessToken(Exchange& exchange)
{
    const auto& options = m_context.options;
    std::string verifier;
    // The lookup hands verify() the secret and also keeps the verifier for the check below. It
    // locks m_mutex, which is not recursive, so verify() must not be called with that mutex held.
    auto checked = m_verifier.verify(*exchange.request(), options.oauth1ConsumerKey, options.oauth1ConsumerSecret,
        [this, &verifier](const std::string& token) -> std::optional<std::string> {
            std::lock_guard lock(m_mutex);
            auto found = m_requestTokens.find(token);
            if (found == m_requestTokens.end())
                return std::nullopt;
            verifier = found->second.verifier;
            return found->second.secret;
        },
        m_context.now());
    // The test for an empty verifier matters: without it, a token nobody allowed would match a
    // request that sends no oauth_verifier, as both would be empty.
    if (checked.problem.empty() && (verifier.empty() || checked.protocol["oauth_verifier"] != verifier))
        checked.problem = "verifier_invalid";
    if (!checked.problem.empty())
        return exchange.replyText("oauth_problem=" + checked.problem, 401);
    std::string token = randomHex(16);
    std::string secret = randomHex(16);
    {
        std::lock_guard lock(m_mutex);
        // The request token goes as its access token arrives, so a later exchange with it ends in
        // token_rejected.
        m_requestTokens.erase(checked.protocol["oauth_token"]);
        m_accessTokens[token] = secret;
    }
    exchange.replyText(query({ { "oauth_token", token }, { "oauth_token_secret", secret }, { "name", "zelmora_demo" } }));
}

// Checks run in the order signature, text, picture, and the first failure decides the answer.
// After revoke() the token lookup finds nothing, so the client sees ret 3 and must authorize
// again.
void MicroblogHandlers::post(Exchange& exchange, bool withPicture)
{
    const auto& options = m_context.options;
    auto checked = m_verifier.verify(*exchange.request(), options.oauth1ConsumerKey, options.oauth1ConsumerSecret,
        [this](const std::string& token) -> std::optional<std::string> {
            std::lock_guard lock(m_mutex);
            auto found = m_accessTokens.find(token);
            return found == m_accessTokens.end() ? std::nullopt : std::optional<std::string>(found->second);
        },
        m_context.now());
    if (!checked.problem.empty())
        return exchange.replyJson(postFailure(3, 3, "check sign error: " + checked.problem));
    if (exchange.value("content").empty())
        return exchange.replyJson(postFailure(1, 4, "the post has no text"));
    if (withPicture && !exchange.fields().files.count("pic"))
        return exchange.replyJson(postFailure(1, 5, "the post has no picture"));
    long long id = 0;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextPostId++;
    }
    exchange.replyJson({ { "ret", 0 }, { "errcode", 0 }, { "msg", "ok" },
        { "data", { { "id", std::to_string(id) }, { "time", m_context.now() } } } });
}

// Clears the access tokens of both services in one step. Request tokens and unused codes stay, so
// a sign-in already under way can still be finished.
void MicroblogHandlers::revoke(Exchange& exchange)
{
    std::lock_guard lock(m_mutex);
    m_accessTokens.clear();
    m_oauth2Tokens.clear();
    exchange.replyJson({ { "retcode", 1 } });
}

bool MicroblogHandlers::isDemoAccount(const std::string& user, const std::string& password) const
{
    return user == m_context.options.demoAccount && password == m_context.options.demoPassword;
}

void MicroblogHandlers::oauth2AuthorizePage(Exchange& exchange)
{
    if (exchange.value("client_id") != m_context.options.oauth2AppKey)
        return exchange.replyHtml("<html><body><p>Unknown application.</p></body></html>", 400);
    std::string redirect = exchange.value("redirect_uri");
    // Only a POST with the demo account gets a code. A plain GET and a wrong password both fall
    // through to the form, which carries client_id and redirect_uri along as hidden fields so that
    // they return with the POST.
    if (exchange.request()->method == "POST" && isDemoAccount(exchange.value("userId"), exchange.value("passwd"))) {
        std::string code = randomHex(12);
        {
            std::lock_guard lock(m_mutex);
            m_codes.insert(code);
        }
        return exchange.replyRedirect(redirect + (redirect.find('?') == std::string::npos ? "?" : "&") + "code=" + code);
    }
    exchange.replyHtml("<html><head><title>Sign in</title></head><body><form method=\"post\">"
                       "<input name=\"userId\"><input name=\"passwd\" type=\"password\">"
                       "<input type=\"hidden\" name=\"client_id\" value=\""
        + escapeMarkup(exchange.value("client_id")) + "\"><input type=\"hidden\" name=\"redirect_uri\" value=\""
        + escapeMarkup(redirect) + "\"><button>Allow</button></form></body></html>");
}

// Takes m_mutex itself, so callers must have released it first. The same demo uid is reported for
// both grant types.
kit::Value MicroblogHandlers::newOAuth2Token()
{
    std::string token = "2." + randomHex(16);
    {
        std::lock_guard lock(m_mutex);
        m_oauth2Tokens.insert(token);
    }
    return { { "access_token", token }, { "expires_in", kOAuth2Lifetime }, { "uid", std::to_string(kDemoMicroblogUid) } };
}

// The application's key and secret are checked before the grant type is looked at, so a bad client
// gets invalid_client whatever else it sends.
void MicroblogHandlers::oauth2Token(Exchange& exchange)
{
    const auto& options = m_context.options;
    if (exchange.value("client_id") != options.oauth2AppKey || exchange.value("client_secret") != options.oauth2AppSecret)
        return exchange.replyJson(oauth2Error("invalid_client", 21324), 400);
    std::string grant = exchange.value("grant_type");
    if (grant == "password") {
        if (!isDemoAccount(exchange.value("username"), exchange.value("password")))
            return exchange.replyJson(oauth2Error("invalid_grant", 21325), 400);
        return exchange.replyJson(newOAuth2Token());
    }
    if (grant == "authorization_code") {
        bool known = false;
        {
            std::lock_guard lock(m_mutex);
            // Looking up and removing the code is one step under the lock, so of two requests with
            // the same code only one gets a token.
            known = m_codes.erase(exchange.value("code")) > 0;
        }
        if (!known)
            return exchange.replyJson(oauth2Error("invalid_grant", 21325), 400);
        return exchange.replyJson(newOAuth2Token());
    }
    exchange.replyJson(oauth2Error("unsupported_grant_type", 21328), 400);
}

void MicroblogHandlers::oauth2Post(Exchange& exchange, bool withPicture)
{
    bool known = false;
    {
        std::lock_guard lock(m_mutex);
        known = m_oauth2Tokens.count(exchange.value("access_token")) > 0;
    }
    if (!known)
        return exchange.replyJson(oauth2Error("invalid_access_token", 21332), 401);
    // Missing text and a missing picture share one error here, whereas post() tells them apart.
    if (exchange.value("status").empty() || (withPicture && !exchange.fields().files.count("pic")))
        return exchange.replyJson(oauth2Error("content is null", 20008), 400);
    long long id = 0;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextPostId++;
    }
    // The id goes out as a number, while post() sends its id as text.
    exchange.replyJson({ { "id", id }, { "text", exchange.value("status") } });
}

} // namespace devservice
