/*
 * Lets a member who lost the password set a new one, by steps that arrive as separate requests. By
 * mobile number the order is fixed: a code is stored and sent, the code is exchanged for a
 * permission tied to the member's uid, and the permission is spent on the new password. The mail
 * way ends here with a message in the outbox. Between requests the state lives in the context's
 * code store, not in this class.
 */
#include "tools/devservice/RecoveryHandlers.h"

#include "tools/devservice/Digests.h"
#include "tools/devservice/FieldChecks.h"
#include "tools/devservice/SignOnHandlers.h"

namespace devservice {

namespace {

kit::Value answer(int retcode, std::string_view message = "") { return { { "retcode", retcode }, { "msg", message } }; }

} // namespace

void RecoveryHandlers::install(HostServer& api)
{
    api.routeAction("/app.php", "passwordForget", [this](Exchange& exchange) { passwordForget(exchange); });
    api.route("/mobile/send_phone_code_findpass.php", [this](Exchange& exchange) { sendPhoneCode(exchange); });
}

void RecoveryHandlers::passwordForget(Exchange& exchange)
{
    auto fun = exchange.value("fun");
    // Matters for "dovalidate" alone; a value other than "2", or none, takes the mail way.
    auto byMobile = exchange.value("validatetype") == "2";
    if (fun == "checkmailmobile")
        return checkMail(exchange);
    if (fun == "dovalidate")
        return byMobile ? checkSmsCode(exchange) : sendMail(exchange);
    if (fun == "newpassword")
        return setNewPassword(exchange);
    exchange.replyJson(answer(-1, "unknown fun"));
}

std::optional<Member> RecoveryHandlers::memberOfMail(const Exchange& exchange)
{
    // The client sends the whole text of its mail field, which may hold more than the address.
    auto address = findMailAddress(exchange.value("mail"));
    return address ? m_context.members.findByAccount(*address) : std::nullopt;
}

void RecoveryHandlers::checkMail(Exchange& exchange)
{
    exchange.replyJson(memberOfMail(exchange) ? answer(1) : answer(-1, "no member has this address"));
}

void RecoveryHandlers::sendMail(Exchange& exchange)
{
    auto member = memberOfMail(exchange);
    // An unknown address gets -3 here but -1 from checkMail, so the two replies are not
    // interchangeable.
    if (!member)
        return exchange.replyJson(answer(-3, "no member has this address"));
    m_context.outbox.sendMail(member->account, "password-recovery");
    exchange.replyJson(answer(1));
}

void RecoveryHandlers::sendPhoneCode(Exchange& exchange)
{
    auto phone = exchange.value("phoneid");
    if (!isMobileNumber(phone))
        return exchange.replyJson(answer(-2, "not a mobile number"));
    auto member = m_context.members.findByAccount(phone);
    // The lookup also serves mail addresses, so the second test makes sure the number is the
    // member's mobile and not just a matching account.
    if (!member || member->mobile != phone)
        return exchange.replyJson(answer(-1, "no member has this number"));
    auto code = randomDigits(5);
    // Stored before it is sent, so no SMS goes out with a code that checkSmsCode could not find. A
    // code stored at time 1000 gets the expiry time 1600.
    if (!m_context.codes.putSmsCode(phone, "findpass", code, m_context.now() + SMS_CODE_LIFETIME))
        return exchange.replyJson(answer(-1, "the code could not be stored"));
    m_context.outbox.sendSms(phone, "findpass", code);
    exchange.replyJson(answer(1));
}

void RecoveryHandlers::checkSmsCode(Exchange& exchange)
{
    auto phone = exchange.value("mobile");
    auto member = m_context.members.findByAccount(phone);
    if (!member || member->mobile != phone)
        return exchange.replyJson(answer(-3, "no member has this number"));
    auto now = m_context.now();
    // The purpose "findpass" must match the one used in sendPhoneCode; registration stores its
    // codes under "register".
    switch (m_context.codes.takeSmsCode(phone, "findpass", exchange.value("m_code"), now)) {
    case CodeStore::Check::Wrong: return exchange.replyJson(answer(-2, "wrong code"));
    case CodeStore::Check::Missing: return exchange.replyJson(answer(-3, "no code was sent, or it expired"));
    case CodeStore::Check::Accepted: break;
    }
    // The client must return both uid and hash to setNewPassword, which checks them as a pair.
    auto permission = m_context.codes.issueResetPermission(member->uid, now + PERMISSION_LIFETIME);
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" }, { "uid", member->uid }, { "hash", permission } });
}

void RecoveryHandlers::setNewPassword(Exchange& exchange)
{
    auto password = exchange.value("newPassword");
    // Checked before the permission is taken, so a mistyped repetition does not cost the member
    // the permission.
    if (!isValidPassword(password) || password != exchange.value("newRePassword"))
        return exchange.replyJson(answer(-2, "the new password is invalid or not repeated"));
    auto uid = exchange.integer("uid", 0);
    if (!m_context.codes.takeResetPermission(uid, exchange.value("hash"), m_context.now()))
        return exchange.replyJson(answer(-1, "no valid permission"));
    // The stored form is hashSecret over the SHA-1 hex text, the same as at registration; both
    // places must change together.
    if (!m_context.members.setPasswordHash(uid, hashSecret(sha1Hex(password))))
        return exchange.replyJson(answer(-1, "no such member"));
    exchange.replyJson(answer(1));
}

} // namespace devservice
