/*
 * Answers a sign-on with a token and the member's profile. `signOn` first lets the test controls
 * refuse, then has `checkAccount` or `checkIdentity` find the member; an empty result from either
 * becomes the same refusal, whatever the cause. Both ways of signing on store a web key in the
 * identity store under their own kind, "account" or "openid".
 */
#include "tools/devservice/SignOnHandlers.h"

#include "tools/devservice/Digests.h"
#include "tools/devservice/MemberProfile.h"

#include "kit/foundation/Text.h"

namespace devservice {

namespace {

constexpr int WRONG_CREDENTIALS = -1;

} // namespace

void SignOnHandlers::install(HostServer& api)
{
    api.route("/sign/signoninfo.php", [this](Exchange& exchange) { signOn(exchange); });
}

std::string SignOnHandlers::accountWebKey(std::string_view prefix, std::string_view account, std::string_view passwordSha1)
{
    // Account and digest are both lowered, so "Ann" and "ann", or a digest in upper-case hex, give
    // the same key.
    return sha1Hex(std::string(prefix) + sha1Hex(kit::text::toLowerAscii(account)) + kit::text::toLowerAscii(passwordSha1));
}

std::string SignOnHandlers::identityWebKey(std::string_view prefix, std::int64_t uid, std::string_view secret)
{
    // Unlike the password, which comes as a digest already, the secret is hashed here.
    return sha1Hex(std::string(prefix) + sha1Hex(std::to_string(uid)) + sha1Hex(secret));
}

void SignOnHandlers::signOn(Exchange& exchange)
{
    if (auto refusal = m_context.controls.takeSignOnRefusal())
        return refuse(exchange, refusal->retcode, refusal->message.empty() ? "sign-on refused" : refusal->message);
    bool byIdentity = exchange.value("logtype") == "openid";
    auto member = byIdentity ? checkIdentity(exchange) : checkAccount(exchange);
    if (!member)
        return refuse(exchange, WRONG_CREDENTIALS, "wrong account or password");
    auto now = m_context.now();
    kit::Value reply = {
        { "retcode", 1 },
        { "msg", "" },
        { "uid", member->uid },
        { "token", m_context.tokens.issue(member->uid, now + m_context.options.tokenLifetimeSeconds) },
    };
    // An account sign-on has stored its key while checking the password. Here the key is made
    // after the check, and the client is given it in `rh`.
    if (byIdentity) {
        reply["rh"] = identityWebKey(m_context.options.webPrefix, member->uid, exchange.value("md5pass"));
        reply["ch"] = md5Hex(std::to_string(member->uid));
        (void)m_context.identities.putWebKey(member->uid, "openid", reply["rh"].get<std::string>());
    }
    MemberProfile::Viewer viewer { true, now, m_context.avatarUrl(*member) };
    reply["userinfo"] = MemberProfile::userInfo(*member, MemberProfile::parseCodeList(exchange.value("userinfotypes")), viewer);
    (void)m_context.members.setLastLogin(member->uid, now);
    exchange.replyJson(reply);
}

std::optional<Member> SignOnHandlers::checkAccount(Exchange& exchange)
{
    auto member = m_context.members.findByAccount(exchange.value("name"));
    if (!member)
        return std::nullopt;
    auto stored = m_context.members.passwordHash(member->uid);
    auto passwordSha1 = kit::text::toLowerAscii(exchange.value("password"));
    // A member without a stored hash cannot sign on by account. The web key is written only after
    // this check, so a wrong password does not replace the member's key.
    if (!stored || !verifySecret(passwordSha1, *stored))
        return std::nullopt;
    // The web pages recognise the member by a key derived from the same digest; keep it current.
    auto account = member->account.empty() ? member->mobile : member->account;
    (void)m_context.identities.putWebKey(member->uid, "account", accountWebKey(m_context.options.webPrefix, account, passwordSha1));
    return member;
}

std::optional<Member> SignOnHandlers::checkIdentity(Exchange& exchange)
{
    auto uid = exchange.integer("uid", 0);
    auto secret = exchange.value("md5pass");
    // A missing uid reads as 0 and is turned away, like an empty secret, before the store is
    // asked.
    if (uid <= 0 || secret.empty() || !m_context.identities.memberHasSecret(uid, secret))
        return std::nullopt;
    return m_context.members.find(uid);
}

void SignOnHandlers::refuse(Exchange& exchange, int retcode, std::string_view message)
{
    // The sign-in screen reads `msg`, the open-identity screens `errmsg`.
    exchange.replyJson({ { "retcode", retcode }, { "msg", message }, { "errmsg", message } });
}

} // namespace devservice
