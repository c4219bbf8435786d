/*
 * Follows sign-in through an outside platform from the login page to a signed-on member. The page
 * offers forms with hidden fields; in these tests the first belongs to an identity already bound
 * to a member and the second to an unbound one. A check of such a form either gives uid and secret
 * for signing on or, for an unbound identity, a secret to register with. Binding to an existing
 * account is the other way out. Secrets are replaced as checks go on, so the order of check and
 * sign-on matters.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

#include "tools/devservice/Digests.h"

#include <gtest/gtest.h>

#include <regex>

namespace devservice::testing {

namespace {

// The hidden fields of the page's forms, one map per form, in page order.
std::vector<std::map<std::string, std::string>> pageForms(const std::string& html)
{
    std::vector<std::map<std::string, std::string>> forms;
    // The lazy (.*?) stops at the first closing tag, so two forms do not merge into one. The dot
    // does not match a line break, so a form must stand on one line. The # in the raw string is
    // needed because the pattern itself contains )".
    static const std::regex form(R"#(<form method="get" action="([^"]*)">(.*?)</form>)#");
    static const std::regex field(R"#(<input type="hidden" name="([^"]*)" value="([^"]*)">)#");
    for (std::sregex_iterator f(html.begin(), html.end(), form), end; f != end; ++f) {
        std::map<std::string, std::string> values { { "action", (*f)[1] } };
        // Held in a named string because the iterator below keeps pointing into it; a temporary
        // would be gone by the first step.
        std::string inner = (*f)[2];
        for (std::sregex_iterator i(inner.begin(), inner.end(), field); i != end; ++i)
            values[(*i)[1]] = (*i)[2];
        forms.push_back(values);
    }
    return forms;
}

} // namespace

class OpenIdentity : public DevServiceFixture {
protected:
    std::vector<std::map<std::string, std::string>> signInForms(const std::string& platform)
    {
        auto page = rawGet(HostRole::MobileWeb, "/interface/open_client/oauth_login.php?ofrom=" + platform + "&clientid=11&ver=1.0");
        EXPECT_TRUE(page && page->status == 200);
        EXPECT_NE(page->body.find("oauth_error.php?err=usercancel"), std::string::npos);
        return pageForms(page->body);
    }

    // Sends a form's values under other names: from_type becomes openplat and make_openid becomes
    // serverkey. A form lacking one of them throws at at().
    kit::Value check(const std::map<std::string, std::string>& form)
    {
        return postForm("/app.php", "action=openidService&fun=check&openid=" + form.at("openid")
                + "&openplat=" + form.at("from_type") + "&serverkey=" + form.at("make_openid"));
    }

    // Signs on with a uid and the secret from a check, registration or binding, in place of the
    // account's password.
    kit::Value identitySignOn(const std::string& uid, const std::string& md5pass)
    {
        return postForm("/sign/signoninfo.php", "uid=" + uid + "&md5pass=" + md5pass
                + "&logmod=1&channel=1&ver=1.0&clientid=11&deviceid=device-1&reallogin=1&userinfotypes=[1,3]&logtype=openid");
    }
};

TEST_F(OpenIdentity, boundIdentitySignsOnAndTheServicePageKnowsTheMember)
{
    auto forms = signInForms("qq");
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0]["action"], m_service->urls().mobileWeb + "/interface/open_client/index_null.php");
    EXPECT_EQ(forms[0]["from_type"], "qq");
    auto checked = check(forms[0]);
    ASSERT_EQ(checked.value("retcode", 0), 1) << checked;
    auto uid = std::to_string(checked["uid"].get<long long>());

    auto signedOn = identitySignOn(uid, checked["md5pass"].get<std::string>());
    ASSERT_EQ(signedOn.value("retcode", 0), 1) << signedOn;
    EXPECT_EQ(signedOn["userinfo"]["3"], "Demo");
    EXPECT_EQ(signedOn["ch"], md5Hex(uid));
    EXPECT_EQ(identitySignOn(uid, "guessed").value("retcode", 0), -1);

    // The page answers 200 even to forged credentials, so the tests tell member from visitor by
    // the markup in the body.
    auto page = [&](const std::string& credentials) {
        auto reply = rawGet(HostRole::Web, "/mobile_service.php?mt=iphone4&channel_id=1&" + credentials + "&lang=en&version_id=1000&file=help&deviceinfo=x");
        EXPECT_TRUE(reply && reply->status == 200);
        return reply ? reply->body : std::string();
    };
    auto credentials = "rh=" + signedOn["rh"].get<std::string>() + "&ch=" + md5Hex(uid);
    EXPECT_NE(page(credentials).find("<span id=\"member\">Demo</span>"), std::string::npos);
    EXPECT_NE(page("rh=forged&ch=" + md5Hex(uid)).find("id=\"visitor\""), std::string::npos);
    // A member signed in by account: the client derives rh from the account and password.
    auto byAccount = signOn("demo@zelmora.local", "demo1234");
    // Nested digests: account and password are hashed separately, joined behind the host name and
    // hashed again. The result must open the same page as the rh handed out by the identity
    // sign-on.
    auto rh = sha1Hex("zelmora.test" + sha1Hex("demo@zelmora.local") + sha1Hex("demo1234"));
    EXPECT_NE(page("rh=" + rh + "&ch=" + md5Hex(uid)).find("<span id=\"member\">Demo</span>"), std::string::npos);
}

TEST_F(OpenIdentity, newIdentityRegistersWithTheSecretOfItsCheck)
{
    auto forms = signInForms("sinaweibo");
    ASSERT_EQ(forms.size(), 2u);
    // A copy, so the real key in forms[1] stays usable. The wrong key gives -3, while a good key
    // on an unbound identity gives -2 together with mpass.
    auto forged = forms[1];
    forged["make_openid"] = "0000";
    EXPECT_EQ(check(forged).value("retcode", 0), -3);
    auto unbound = check(forms[1]);
    ASSERT_EQ(unbound.value("retcode", 0), -2);
    auto mpass = unbound["mpass"].get<std::string>();
    EXPECT_LE(mpass.size(), 20u) << "the registration form checks its password field for 6 to 20 characters";

    std::vector<std::pair<std::string, std::string>> fields { { "regtype", "openid" }, { "openid", forms[1]["openid"] },
        { "openplat", "sinaweibo" }, { "serverkey", forms[1]["make_openid"] }, { "mac", "device-1" }, { "token", "t" },
        { "email", "guest@example.org" }, { "password", mpass }, { "repassword", mpass }, { "nickname", forms[1]["nickname"] },
        { "sex", "f" }, { "year", "1995" }, { "month", "22" }, { "day", "2231" }, { "country", "49" }, { "province", "11" },
        { "city", "1105" }, { "height", "160" }, { "marriage", "1" }, { "degree", "30" }, { "income", "20" }, { "note", "" } };
    auto registered = postMultipart("/reg/register_basic.php", fields);
    ASSERT_EQ(registered.value("retcode", 0), 1) << registered;
    // Registration hands the secret back unchanged, so it signs on at once without another check.
    EXPECT_EQ(registered["md5pass"], mpass);
    EXPECT_TRUE(registered["rh"].is_string() && registered["ch"].is_string());
    auto uid = std::to_string(registered["uid"].get<long long>());
    EXPECT_EQ(identitySignOn(uid, mpass).value("retcode", 0), 1);

    auto bound = check(forms[1]);
    ASSERT_EQ(bound.value("retcode", 0), 1);
    EXPECT_EQ(std::to_string(bound["uid"].get<long long>()), uid);
    // The check just above replaced the secret, so the one that worked before it is now refused.
    EXPECT_EQ(identitySignOn(uid, mpass).value("retcode", 0), -1) << "each check hands out a new secret";
    EXPECT_EQ(identitySignOn(uid, bound["md5pass"].get<std::string>()).value("retcode", 0), 1);
}

TEST_F(OpenIdentity, bindingTiesANewIdentityToAnAccountThatProvesItsPassword)
{
    auto forms = signInForms("qq");
    ASSERT_EQ(forms.size(), 2u);
    auto form = forms[1];
    ASSERT_EQ(check(form).value("retcode", 0), -2);
    // Key, account and password are the parts that vary. The password travels as its SHA-1 digest,
    // not as text.
    auto bind = [&](const std::string& serverkey, const std::string& account, const std::string& password) {
        return postForm("/app.php", "action=openidService&fun=bound&openid=" + form.at("openid") + "&openplat=qq&serverkey="
                + serverkey + "&username=" + account + "&password=" + sha1Hex(password));
    };
    // The account and password are right here, so -3 is down to the key. The next call has the
    // right key and a wrong password, which gives -1.
    EXPECT_EQ(bind("0000", "demo@zelmora.local", "demo1234").value("retcode", 0), -3);
    EXPECT_EQ(bind(form.at("make_openid"), "demo@zelmora.local", "wrong").value("retcode", 0), -1);
    // The account is written with capitals on purpose: it must be found regardless of case.
    auto bound = bind(form.at("make_openid"), "Demo@Zelmora.local", "demo1234");
    ASSERT_EQ(bound.value("retcode", 0), 1) << bound;
    auto uid = std::to_string(bound["uid"].get<long long>());
    EXPECT_EQ(identitySignOn(uid, bound["md5pass"].get<std::string>()).value("retcode", 0), 1);
    // The same form that gave -2 at the start now gives 1 and the account's uid, so the binding
    // was kept.
    auto checked = check(form);
    ASSERT_EQ(checked.value("retcode", 0), 1);
    EXPECT_EQ(std::to_string(checked["uid"].get<long long>()), uid);
}

} // namespace devservice::testing
