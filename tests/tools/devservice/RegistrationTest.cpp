/*
 * Drives registration, avatar upload and password recovery through the service's HTTP interface
 * and confirms each result by signing on or reading the profile. Forms start from one complete,
 * acceptable set of fields, and a refusal test changes a single thing in it, so the retcode points
 * to that change. Codes sent by SMS are taken from the service's outbox, so a send request has to
 * come before lastSmsCode.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

#include "tools/devservice/DemoImages.h"
#include "tools/devservice/Digests.h"

#include <gtest/gtest.h>

namespace devservice::testing {

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The fields of the client's registration form, in its order; `kind` adds the account fields.
Fields registrationFields(const Fields& kind, const std::string& password = "secret42")
{
    // The token is the MD5 of the mac value, the registration word and 11 joined without
    // separators. It depends on no profile field, so tests can change those without computing it
    // again.
    Fields fields { { "mac", "device-1" }, { "token", md5Hex("device-1wordwordwordw11") } };
    fields.insert(fields.end(), kind.begin(), kind.end());
    // The month is sent as 13 and the day as 1305, which starts with that month; together they
    // mean March 5.
    const Fields profile { { "password", password }, { "repassword", password }, { "nickname", "Ann" }, { "sex", "f" },
        { "year", "1990" }, { "month", "13" }, { "day", "1305" }, { "country", "49" }, { "province", "11" }, { "city", "1105" },
        { "height", "168" }, { "marriage", "1" }, { "degree", "30" }, { "income", "20" }, { "note", "" }, { "readme", "on" },
        { "channelid", "1" }, { "clientid", "11" }, { "from", "11" } };
    fields.insert(fields.end(), profile.begin(), profile.end());
    return fields;
}

// Works on its own copy, so the caller's form stays as it was. A name the form lacks is not added,
// and the form comes back unchanged.
Fields with(Fields fields, const std::string& name, const std::string& value)
{
    for (auto& field : fields) {
        if (field.first == name)
            field.second = value;
    }
    return fields;
}

} // namespace

using Registration = DevServiceFixture;

TEST_F(Registration, byMailFromTheClientsMultipartThenSignOn)
{
    // The spaces and capitals are deliberate: signing on with the trimmed, lower-case address must
    // find this account.
    auto reply = postMultipart("/reg/register_basic.php", registrationFields({ { "email", " Ann@Example.org " } }));
    ASSERT_EQ(reply.value("retcode", 0), 1) << reply;
    EXPECT_TRUE(reply["uid"].is_number_integer());
    EXPECT_TRUE(reply["token"].is_string());

    auto signedOn = signOn("ann@example.org", "secret42");
    ASSERT_EQ(signedOn.value("retcode", 0), 1);
    // The shifted month and day come back as the birthday MMdd.
    EXPECT_EQ(signedOn["userinfo"]["5"], "0305");
    EXPECT_EQ(signedOn["userinfo"]["6"], "1990");
    // Field 115 is false for a new member and turns true once an avatar has been uploaded.
    EXPECT_EQ(signedOn["userinfo"]["115"], false);

    // The plain spelling collides with the address registered above, so the comparison uses the
    // normalised form.
    EXPECT_EQ(postMultipart("/reg/register_basic.php", registrationFields({ { "email", "ann@example.org" } })).value("retcode", 0), -2);
}

TEST_F(Registration, refusedFormsAnswerTheirRetcode)
{
    const Fields mail { { "email", "bo@example.org" } };
    // All the ordinary fields stay acceptable, which leaves the forged serverkey and its
    // companions as the reason for -5.
    auto forgedIdentity = registrationFields(mail);
    forgedIdentity.insert(forgedIdentity.begin(),
        { { "regtype", "openid" }, { "openid", "x" }, { "openplat", "qq" }, { "serverkey", "forged" } });
    struct Case {
        const char* name;
        Fields fields;
        int retcode;
    };
    // The short password is repeated correctly, so only its length of five is wrong. The day 1405
    // does not fit the month 13 the form still carries.
    const Case cases[] = {
        { "mail address", registrationFields({ { "email", "bo at example" } }), -1 },
        { "short password", registrationFields(mail, "abc12"), -1 },
        { "repeated password", with(registrationFields(mail), "repassword", "other42"), -1 },
        { "nickname", with(registrationFields(mail), "nickname", "A"), -1 },
        { "birthday", with(registrationFields(mail), "day", "1405"), -1 },
        { "identity", forgedIdentity, -5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(postMultipart("/reg/register_basic.php", c.fields).value("retcode", 0), c.retcode);
    }
    auto options = defaultOptions();
    // This is the word registrationFields hashes into its token. With it set, the token 0 gives
    // -4, and the same form with the computed token is accepted.
    options.registrationWord = "wordwordwordw";
    start(options);
    EXPECT_EQ(postMultipart("/reg/register_basic.php", with(registrationFields(mail), "token", "0")).value("retcode", 0), -4);
    EXPECT_EQ(postMultipart("/reg/register_basic.php", registrationFields(mail)).value("retcode", 0), 1);
}

TEST_F(Registration, byMobileNeedsTheSmsCodeFromTheOutbox)
{
    const std::string phone = "13912345678";
    // The trailing x makes this no number at all (-2), while the next number is well formed but
    // taken (-3).
    EXPECT_EQ(get(HostRole::Api, "/reg/send_phone_code.php?phoneid=1391234567x&clientid=11&channelid=1").value("retcode", 0), -2);
    EXPECT_EQ(get(HostRole::Api, "/reg/send_phone_code.php?phoneid=13800000000&clientid=11&channelid=1").value("retcode", 0), -3)
        << "the demo account's number is taken";
    ASSERT_EQ(get(HostRole::Api, "/reg/send_phone_code.php?phoneid=" + phone + "&clientid=11&channelid=1").value("retcode", 0), 1);
    auto code = lastSmsCode(phone);
    ASSERT_EQ(code.size(), 5u);

    const Fields mobile { { "rtype", "1" }, { "mflag", "1" }, { "mobile", phone }, { "mobile_vali", code } };
    // Picks a code that is sure to differ from the real one, even if that happens to be 00000.
    auto wrong = with(registrationFields(mobile), "mobile_vali", code == "00000" ? "11111" : "00000");
    // The wrong code must not use up the real one, which is accepted next. Sending the same form
    // again then fails with -2 because the number now has an account.
    EXPECT_EQ(postMultipart("/reg/register_basic.php", wrong).value("retcode", 0), -3);
    ASSERT_EQ(postMultipart("/reg/register_basic.php", registrationFields(mobile)).value("retcode", 0), 1);
    EXPECT_EQ(postMultipart("/reg/register_basic.php", registrationFields(mobile)).value("retcode", 0), -2);
    auto signedOn = signOn(phone, "secret42");
    ASSERT_EQ(signedOn.value("retcode", 0), 1);
    EXPECT_EQ(signedOn["userinfo"]["1"], phone);
}

TEST_F(Registration, avatarUploadReplacesTheAvatarOfTheProfile)
{
    auto reply = postMultipart("/reg/register_basic.php", registrationFields({ { "email", "cy@example.org" } }));
    auto uid = std::to_string(reply["uid"].get<long long>());
    auto token = reply["token"].get<std::string>();
    auto jpeg = DemoImages::encodeJpeg(DemoImages::avatar(1, true));
    const Fields upload { { "uid", uid }, { "type", "avatar" }, { "token", token } };
    // Bytes that are no image are refused, and the same fields then succeed with a real JPEG.
    EXPECT_EQ(postMultipart("/photo/http_upload.php", upload, "not an image").value("retcode", 0), -2);
    ASSERT_EQ(postMultipart("/photo/http_upload.php", upload, jpeg).value("retcode", 0), 1);

    auto profile = get(HostRole::Api, "/uic/infoquery.php?q_uid=" + uid + "&userinfotypes=[1,3,115,221]&token=" + token + "&uid=" + uid + "&ifself=1");
    ASSERT_EQ(profile.value("retcode", 0), 1);
    EXPECT_EQ(profile["userinfo"]["1"], "cy@example.org");
    EXPECT_EQ(profile["userinfo"]["115"], true);
    // Field 221 holds a full URL. Cutting off the web host's base address leaves the path rawGet
    // takes, and the body must equal the uploaded bytes exactly.
    auto avatar = rawGet(HostRole::Web, profile["userinfo"]["221"].get<std::string>().substr(m_service->urls().web.size()));
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->body, jpeg);

    // Another member's profile leaves the account name out.
    auto demo = signOn("demo@zelmora.local", "demo1234");
    // The request claims ifself=1 but carries the demo account's uid and token, so the flag alone
    // must not reveal field 1. Comparing the whole object proves that the field is absent.
    auto other = get(HostRole::Api, "/uic/infoquery.php?q_uid=" + uid + "&userinfotypes=[1,3]&token="
            + demo["token"].get<std::string>() + "&uid=" + std::to_string(demo["uid"].get<long long>()) + "&ifself=1");
    EXPECT_EQ(other["userinfo"], (kit::Value { { "3", "Ann" } }));
}

TEST_F(Registration, passwordRecoveryByMobileAndByMail)
{
    const std::string phone = "13800000000"; // The demo account's number.
    EXPECT_EQ(postForm("/mobile/send_phone_code_findpass.php", "phoneid=13900009999").value("retcode", 0), -1);
    ASSERT_EQ(postForm("/mobile/send_phone_code_findpass.php", "phoneid=" + phone).value("retcode", 0), 1);
    auto code = lastSmsCode(phone);
    auto validate = [&](const std::string& sent) {
        return postForm("/app.php", "action=passwordForget&fun=dovalidate&validatetype=2&mobile=" + phone + "&m_code=" + sent);
    };
    // A wrong code gives -2 and leaves the real one usable for the next call.
    EXPECT_EQ(validate(code == "00000" ? "11111" : "00000").value("retcode", 0), -2);
    auto accepted = validate(code);
    ASSERT_EQ(accepted.value("retcode", 0), 1);
    EXPECT_EQ(validate(code).value("retcode", 0), -3) << "a code is used once";

    // The accepted validation names the account and hands out the hash that permits one password
    // change.
    auto uid = std::to_string(accepted["uid"].get<long long>());
    auto hash = accepted["hash"].get<std::string>();
    auto reset = [&](const std::string& permission, const std::string& password) {
        return postForm("/app.php", "action=passwordForget&fun=newpassword&uid=" + uid + "&hash=" + permission
                + "&newPassword=" + password + "&newRePassword=" + password);
    };
    // Neither the unacceptable password nor the forged hash may use up the permission, because the
    // real change after them still needs it.
    EXPECT_EQ(reset(hash, "bad pw").value("retcode", 0), -2);
    EXPECT_EQ(reset("forged", "newpass9").value("retcode", 0), -1);
    ASSERT_EQ(reset(hash, "newpass9").value("retcode", 0), 1);
    EXPECT_EQ(reset(hash, "newpass8").value("retcode", 0), -1) << "a permission is used once";
    // The code went to the mobile number but the sign-on uses the mail address: both belong to one
    // account, whose old password no longer works.
    EXPECT_EQ(signOn("demo@zelmora.local", "newpass9").value("retcode", 0), 1);
    EXPECT_EQ(signOn("demo@zelmora.local", "demo1234").value("retcode", 0), -1);

    // By mail: the client sends its whole field, which may hold a name around the address.
    EXPECT_EQ(postForm("/app.php", "action=passwordForget&fun=dovalidate&validatetype=1&mail=Demo demo@zelmora.local").value("retcode", 0), 1);
    EXPECT_EQ(postForm("/app.php", "action=passwordForget&fun=dovalidate&validatetype=1&mail=x@nowhere.org").value("retcode", 0), -3);
}

} // namespace devservice::testing
