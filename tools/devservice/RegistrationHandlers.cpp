/*
 * Creates members from a posted form, after an optional earlier request that sends an SMS code.
 * The registration runs through a chain of checks that fill one Member step by step and stop at
 * the first refusal; the member is inserted after the last of them. A sign-on token and a web key
 * are then issued for the new uid. A form can be for an open identity and for a mobile number at
 * once, and then has to pass the checks of both.
 */
#include "tools/devservice/RegistrationHandlers.h"

#include "tools/devservice/Digests.h"
#include "tools/devservice/FieldChecks.h"
#include "tools/devservice/MemberProfile.h"
#include "tools/devservice/SignOnHandlers.h"

namespace devservice {

namespace {

constexpr int ACCEPTED = 1;

bool isIdentityRegistration(const Exchange& exchange) { return exchange.value("regtype") == "openid"; }
// Either flag is enough; without them the form is read as a mail registration, also when it is for
// an open identity.
bool isMobileRegistration(const Exchange& exchange) { return exchange.value("mflag") == "1" || exchange.value("rtype") == "1"; }

// Birth month and day arrive shifted: `month` is the month plus 10, `day` MMdd plus 1000.
bool readBirthday(const Exchange& exchange, Member& member)
{
    // For year=1990, month=15, day=1523 the month is 5 and monthDay 523; 523 / 100 gives 5 again,
    // which must agree with the month, and 523 % 100 gives day 23. A missing field reads as 0,
    // turns negative or falls below 1900, and is refused.
    auto year = exchange.integer("year", 0);
    auto month = exchange.integer("month", 0) - 10;
    auto monthDay = exchange.integer("day", 0) - 1000;
    if (year < 1900 || year > 2100 || month < 1 || month > 12 || monthDay / 100 != month || monthDay % 100 < 1
        || monthDay % 100 > 31)
        return false;
    member.birthYear = static_cast<int>(year);
    // Kept as four digits: 523 becomes "0523", 1105 stays "1105".
    member.birthday = (monthDay < 1000 ? "0" : "") + std::to_string(monthDay);
    return true;
}

// The profile part of the form; false when a value is missing or out of range.
bool readProfile(const Exchange& exchange, Member& member)
{
    // The fields are copied before they are checked, so after a false result the member is partly
    // filled and must be dropped, as registerBasic does. Marriage, degree, income and note are
    // taken as sent, even when empty.
    member.nickname = exchange.value("nickname");
    member.sex = exchange.value("sex");
    member.province = exchange.value("province");
    member.city = exchange.value("city");
    member.height = static_cast<int>(exchange.integer("height", 0));
    member.marriage = exchange.value("marriage");
    member.degree = exchange.value("degree");
    member.income = exchange.value("income");
    member.note = exchange.value("note");
    // The limits of 2 and 20 apply to the UTF-16 length, not to the number of bytes in the string.
    auto nicknameLength = utf16Length(member.nickname);
    return nicknameLength >= 2 && nicknameLength <= 20 && (member.sex == "m" || member.sex == "f")
        && !member.province.empty() && !member.city.empty() && member.height > 0 && member.height < 300
        && readBirthday(exchange, member);
}

} // namespace

void RegistrationHandlers::install(HostServer& api)
{
    api.route("/reg/send_phone_code.php", [this](Exchange& exchange) { sendPhoneCode(exchange); });
    api.route("/reg/register_basic.php", [this](Exchange& exchange) { registerBasic(exchange); });
}

void RegistrationHandlers::sendPhoneCode(Exchange& exchange)
{
    auto phone = exchange.value("phoneid");
    if (!isMobileNumber(phone))
        return refuse(exchange, INVALID_NUMBER, "not a mobile number");
    // The reverse of password recovery, which demands that the number belongs to a member.
    if (m_context.members.findByAccount(phone))
        return refuse(exchange, NUMBER_TAKEN, "the number is registered already");
    auto code = randomDigits(5);
    // A code that could not be stored is not sent, and shares its retcode with an invalid number.
    if (!m_context.codes.putSmsCode(phone, "register", code, m_context.now() + SMS_CODE_LIFETIME))
        return refuse(exchange, INVALID_NUMBER, "the code could not be stored");
    m_context.outbox.sendSms(phone, "register", code);
    exchange.replyJson({ { "retcode", ACCEPTED }, { "msg", "" } });
}

void RegistrationHandlers::registerBasic(Exchange& exchange)
{
    Member member;
    // The helpers return 0 to go on or a negative retcode to refuse, which is why a nonzero result
    // ends the request. Their order matters: checkCredentials uses the mobile number that
    // readAccount writes.
    if (int refused = checkRegistrationToken(exchange))
        return refuse(exchange, refused, "wrong registration token");
    if (!readProfile(exchange, member))
        return refuse(exchange, INVALID_FIELDS, "missing or invalid profile fields");
    if (int refused = readAccount(exchange, member))
        return refuse(exchange, refused, "missing, invalid or taken account");
    if (int refused = checkCredentials(exchange, member))
        return refuse(exchange, refused, "the password, SMS code or open identity was not accepted");
    // Needs the birthday in the MMdd form that readProfile has stored.
    member.zodiac = MemberProfile::zodiacOf(member.birthday);
    completeRegistration(exchange, member);
}

int RegistrationHandlers::checkRegistrationToken(const Exchange& exchange) const
{
    const auto& word = m_context.options.registrationWord;
    if (word.empty())
        return 0;
    // The client must join the parts in this order: mac "aa" and word "w" give the MD5 hex text of
    // "aaw11".
    auto expected = md5Hex(exchange.value("mac") + word + "11");
    return equalInConstantTime(expected, exchange.value("token")) ? 0 : WRONG_TOKEN;
}

int RegistrationHandlers::readAccount(const Exchange& exchange, Member& member) const
{
    // Just one of mobile and account gets filled; the lookup below and completeRegistration tell
    // the two kinds apart by which one is empty.
    if (isMobileRegistration(exchange)) {
        member.mobile = exchange.value("mobile");
        if (!isMobileNumber(member.mobile))
            return INVALID_FIELDS;
    } else {
        member.account = trimmedLowerCase(exchange.value("email"));
        if (!isMailAddress(member.account))
            return INVALID_FIELDS;
    }
    return m_context.members.findByAccount(member.mobile.empty() ? member.account : member.mobile) ? ACCOUNT_TAKEN : 0;
}

int RegistrationHandlers::checkCredentials(const Exchange& exchange, const Member& member) const
{
    auto password = exchange.value("password");
    if (!isValidPassword(password) || password != exchange.value("repassword"))
        return INVALID_FIELDS;
    // For an open identity the password field carries the identity's secret, yet it must still
    // pass the password rules and the repetition above. The identity has to be one that is not
    // bound to a member so far.
    if (isIdentityRegistration(exchange)) {
        auto openplat = exchange.value("openplat");
        auto openid = exchange.value("openid");
        if (!equalInConstantTime(m_context.serverKey(openplat, openid), exchange.value("serverkey"))
            || !m_context.identities.isUnboundWithSecret(openplat, openid, password))
            return WRONG_IDENTITY;
    }
    if (isMobileRegistration(exchange)) {
        // Comes last, so a refused password or identity leaves the stored code untouched for
        // another try.
        auto check = m_context.codes.takeSmsCode(member.mobile, "register", exchange.value("mobile_vali"), m_context.now());
        if (check != CodeStore::Check::Accepted)
            return WRONG_SMS_CODE;
    }
    return 0;
}

void RegistrationHandlers::completeRegistration(Exchange& exchange, const Member& form)
{
    bool byIdentity = isIdentityRegistration(exchange);
    auto password = exchange.value("password");
    // A member registered for an open identity signs on through it; its `password` is the
    // identity's secret, not a password for the account.
    auto inserted = m_context.members.insert(form, byIdentity ? "" : hashSecret(sha1Hex(password)));
    // The insertion can still fail although readAccount found the account free; the client then
    // gets the same retcode as for a taken account.
    if (inserted.isError())
        return refuse(exchange, ACCOUNT_TAKEN, inserted.error().message);
    // The inserted member carries the uid that everything below depends on; the form has none.
    const auto& member = inserted.value();
    auto now = m_context.now();
    kit::Value reply = { { "retcode", ACCEPTED }, { "msg", "" }, { "uid", member.uid },
        { "token", m_context.tokens.issue(member.uid, now + m_context.options.tokenLifetimeSeconds) } };
    const auto& prefix = m_context.options.webPrefix;
    if (byIdentity) {
        (void)m_context.identities.bind(exchange.value("openplat"), exchange.value("openid"), member.uid);
        // The same key is stored and returned as `rh`, so the client can present what the service
        // keeps.
        auto rh = SignOnHandlers::identityWebKey(prefix, member.uid, password);
        (void)m_context.identities.putWebKey(member.uid, "openid", rh);
        reply.update({ { "rh", rh }, { "ch", md5Hex(std::to_string(member.uid)) }, { "md5pass", password } });
    } else {
        // A mobile registration has an empty account, so its number goes into the web key instead.
        auto account = member.account.empty() ? member.mobile : member.account;
        (void)m_context.identities.putWebKey(member.uid, "account", SignOnHandlers::accountWebKey(prefix, account, sha1Hex(password)));
    }
    exchange.replyJson(reply);
}

// The meaning of a retcode depends on the route: -2 is an invalid number for the SMS request but a
// taken account for the registration, and -3 is a taken number or a wrong SMS code.
void RegistrationHandlers::refuse(Exchange& exchange, int retcode, std::string_view message)
{
    exchange.replyJson({ { "retcode", retcode }, { "msg", message } });
}

} // namespace devservice
