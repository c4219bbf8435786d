/*
 * Plays an outside platform's sign-in from the page to the account. signInPage builds forms whose
 * hidden fields carry an identity and the key that m_context.serverKey derives from its platform
 * and id. openidService derives that key again and goes on only when the caller's copy matches.
 * Then check tells whether a member is bound to the identity, and bound ties it to an account
 * after a password test. Both hand out a renewed secret on success. This class keeps nothing
 * between requests: bindings and secrets live in m_context.identities.
 */
#include "tools/devservice/OpenIdentityHandlers.h"

#include "tools/devservice/Digests.h"
#include "tools/devservice/HtmlText.h"

#include "kit/foundation/Text.h"

namespace devservice {

using kit::text::escapeHtml;

namespace {

constexpr const char* PAGES = "/interface/open_client/";

// An empty result marks a platform that is not served, so this lookup doubles as the validity test
// in signInPage and isGenuine. Case counts: "qq" gives "QQ", but "QQ" gives nothing.
std::string platformName(std::string_view openplat)
{
    if (openplat == "qq")
        return "QQ";
    return openplat == "sinaweibo" ? "Sina Weibo" : std::string();
}

std::string hiddenField(std::string_view name, std::string_view value)
{
    return "<input type=\"hidden\" name=\"" + escapeHtml(name) + "\" value=\"" + escapeHtml(value) + "\">";
}

} // namespace

void OpenIdentityHandlers::install(HostServer& api, HostServer& mobileWeb)
{
    api.routeAction("/app.php", "openidService", [this](Exchange& exchange) { openidService(exchange); });
    mobileWeb.route(std::string(PAGES) + "oauth_login.php", [this](Exchange& exchange) { signInPage(exchange); });
    mobileWeb.route(std::string(PAGES) + "index_null.php", [](Exchange& exchange) {
        exchange.replyHtml(htmlPage("Signed in", "<p>Signed in. The application takes over from here.</p>"));
    });
    mobileWeb.route(std::string(PAGES) + "oauth_error.php", [](Exchange& exchange) {
        // The err text is taken from the query as it comes, so it is escaped to show as text and
        // not as markup.
        exchange.replyHtml(htmlPage("Not signed in", "<p>Sign-in ended: " + escapeHtml(exchange.value("err")) + "</p>"));
    });
}

void OpenIdentityHandlers::signInPage(Exchange& exchange)
{
    auto openplat = exchange.value("ofrom");
    auto name = platformName(openplat);
    auto errorPage = m_context.urls.mobileWeb + PAGES + "oauth_error.php";
    if (name.empty()) {
        auto link = "<p><a href=\"" + escapeHtml(errorPage) + "?err=unknown_platform\">Back</a></p>";
        return exchange.replyHtml(htmlPage("Unknown platform", "<p>No such open platform.</p>" + link), 400);
    }
    // The guest's name and id are drawn anew on each load of the page, while the demo member's id
    // stays the same, "demo-qq" for qq.
    auto guest = "Guest" + randomDigits(4);
    std::string body = "<h1>Sign in with " + escapeHtml(name) + "</h1>\n"
        + identityForm(openplat, demoOpenId(openplat), "Demo", "m", "Continue as the demo member")
        + identityForm(openplat, "guest-" + randomHex(6), guest, "f", "Continue as " + guest + ", a new account")
        + "<p><a href=\"" + escapeHtml(errorPage) + "?err=usercancel\">Cancel</a></p>";
    exchange.replyHtml(htmlPage("Sign in with " + name, body));
}

// The key in make_openid is the one isGenuine later expects as serverkey. It covers only the
// platform and the id, so a changed nickname or sex does not break it.
std::string OpenIdentityHandlers::identityForm(std::string_view openplat, std::string_view openid,
    std::string_view nickname, std::string_view sex, std::string_view caption) const
{
    auto action = m_context.urls.mobileWeb + PAGES + "index_null.php";
    return "<form method=\"get\" action=\"" + escapeHtml(action) + "\">" + hiddenField("openid", openid)
        + hiddenField("from_type", openplat) + hiddenField("make_openid", m_context.serverKey(openplat, openid))
        + hiddenField("nickname", nickname) + hiddenField("sex", sex) + "<button type=\"submit\">"
        + escapeHtml(caption) + "</button></form>\n";
}

void OpenIdentityHandlers::openidService(Exchange& exchange)
{
    auto fun = exchange.value("fun");
    // Past this test a fun other than "check" can only be "bound", which the plain else below
    // relies on.
    if (fun != "check" && fun != "bound")
        return exchange.replyJson({ { "retcode", -1 }, { "msg", "unknown fun" } });
    if (!isGenuine(exchange))
        return exchange.replyJson({ { "retcode", ILLEGAL_REQUEST }, { "msg", "illegal request" } });
    if (fun == "check")
        check(exchange);
    else
        bound(exchange);
}

bool OpenIdentityHandlers::isGenuine(const Exchange& exchange) const
{
    auto openplat = exchange.value("openplat");
    auto openid = exchange.value("openid");
    // The cheap tests come first, so no key is derived for an unknown platform or an empty id.
    return !platformName(openplat).empty() && !openid.empty()
        && equalInConstantTime(m_context.serverKey(openplat, openid), exchange.value("serverkey"));
}

void OpenIdentityHandlers::check(Exchange& exchange)
{
    auto openplat = exchange.value("openplat");
    auto openid = exchange.value("openid");
    auto member = m_context.identities.boundMember(openplat, openid);
    auto secret = m_context.identities.renewSecret(openplat, openid);
    // A stored member id of 0 counts as unbound, just like no entry at all. The secret then goes
    // out as mpass instead of md5pass.
    if (member && *member > 0)
        return exchange.replyJson({ { "retcode", 1 }, { "msg", "" }, { "uid", *member }, { "md5pass", secret } });
    exchange.replyJson({ { "retcode", NOT_BOUND }, { "msg", "" }, { "mpass", secret } });
}

void OpenIdentityHandlers::bound(Exchange& exchange)
{
    auto openplat = exchange.value("openplat");
    auto openid = exchange.value("openid");
    auto member = m_context.members.findByAccount(exchange.value("username"));
    // An unknown account leaves this empty, so it gets the same answer as a wrong password and
    // member is not dereferenced below.
    auto stored = member ? m_context.members.passwordHash(member->uid) : std::nullopt;
    if (!stored || !verifySecret(kit::text::toLowerAscii(exchange.value("password")), *stored))
        return exchange.replyJson({ { "retcode", WRONG_ACCOUNT }, { "msg", "wrong account or password" } });
    auto boundTo = m_context.identities.boundMember(openplat, openid);
    // Binding again to the same member passes and just renews the secret. The refusal comes before
    // renewSecret, so a failed attempt leaves the identity's secret alone.
    if (boundTo && *boundTo > 0 && *boundTo != member->uid)
        return exchange.replyJson({ { "retcode", BOUND_ELSEWHERE }, { "msg", "bound to another member" } });
    auto secret = m_context.identities.renewSecret(openplat, openid);
    if (!boundTo || *boundTo == 0)
        (void)m_context.identities.bind(openplat, openid, member->uid);
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" }, { "uid", member->uid }, { "md5pass", secret } });
}

} // namespace devservice
