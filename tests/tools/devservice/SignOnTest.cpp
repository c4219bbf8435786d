#include "tests/tools/devservice/DevServiceFixture.h"
#include "tools/devservice/AlbumPictures.h"
#include "tools/devservice/RequestLog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace devservice::testing {

using SignOn = DevServiceFixture;

TEST_F(SignOn, demoAccountSignsOnWithTokenAndProfileFields)
{
    // The client sends the account trimmed and lower-cased; capitals still find it.
    auto reply = signOn("Demo@Zelmora.Local", "demo1234");
    ASSERT_EQ(reply.value("retcode", 0), 1) << reply;
    EXPECT_TRUE(reply["uid"].is_number_integer());
    EXPECT_EQ(reply["token"].get<std::string>().size(), 32u);
    const auto& info = reply["userinfo"];
    EXPECT_EQ(info["1"], "demo@zelmora.local");
    EXPECT_EQ(info["3"], "Demo");
    // Codes and names are texts, heights and times numbers, flags booleans, services an array.
    EXPECT_TRUE(info["2"].is_string() && info["5"].is_string() && info["6"].is_string() && info["100"].is_string());
    EXPECT_TRUE(info["112"].is_number_integer() && info["233"].is_number_integer());
    EXPECT_EQ(info["115"], true);
    EXPECT_TRUE(info["232"].is_array());
    // rfind with position 0 can match only at the start, so this asks whether the address begins
    // with the web host's avatar folder.
    EXPECT_EQ(info["221"].get<std::string>().rfind(m_service->urls().web + "/files/avatar/", 0), 0u);
    EXPECT_FALSE(info.contains("7")) << "codes the service does not know are left out";
    auto avatar = rawGet(HostRole::Web, info["221"].get<std::string>().substr(m_service->urls().web.size()));
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->status, 200);
    EXPECT_EQ(avatar->get_header_value("Content-Type"), "image/jpeg");
    // The largest frame an avatar fills is 137 points high: at scale 2 a smaller picture is scaled up.
    auto decoded = devservice::AlbumPictures::decode(avatar->body);
    ASSERT_TRUE(decoded);
    // The shorter side counts, so neither side may be under 274 pixels.
    EXPECT_GE(std::min(decoded->width, decoded->height), 2 * 137);
}

TEST_F(SignOn, wrongCredentialsAndRefusalsAnswerTheirRetcode)
{
    EXPECT_EQ(signOn("demo@zelmora.local", "demo1235").value("retcode", 0), -1);
    EXPECT_EQ(signOn("nobody@zelmora.local", "demo1234").value("retcode", 0), -1);
    // The refusal is limited to two sign-ons: the loop uses up both with a correct password, and
    // the third attempt after it succeeds.
    EXPECT_EQ(get(HostRole::Api, "/_admin/refuse-signon?retcode=-2&msg=closed&times=2").value("retcode", 0), 1);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto refused = signOn("demo@zelmora.local", "demo1234");
        EXPECT_EQ(refused.value("retcode", 0), -2);
        EXPECT_EQ(refused.value("msg", ""), "closed");
        EXPECT_EQ(refused.value("errmsg", ""), "closed");
    }
    EXPECT_EQ(signOn("demo@zelmora.local", "demo1234").value("retcode", 0), 1);
}

TEST_F(SignOn, expiredTokensAnswerMinus1025UntilTheClientSignsOnAgain)
{
    auto first = signOn("demo@zelmora.local", "demo1234");
    auto uid = std::to_string(first["uid"].get<long long>());
    // A cheap request that needs a token. Its retcode tells whether the token passed to it is
    // still accepted for this uid.
    auto count = [&](const std::string& token) {
        return get(HostRole::Api, "/msg/listcount.php?uid=" + uid + "&token=" + token + "&boxtype=inbox&order=1&clientid=11");
    };
    auto token = first["token"].get<std::string>();
    EXPECT_EQ(count(token).value("retcode", 0), 1);

    // Once: the next request fails, the one after it passes with the same token.
    get(HostRole::Api, "/_admin/fail-next");
    EXPECT_EQ(count(token).value("retcode", 0), -1025);
    EXPECT_EQ(count(token).value("retcode", 0), 1);

    // Expired now: every request fails on both API hosts until a new sign-on.
    EXPECT_EQ(get(HostRole::Api, "/_admin/expire-token?token=" + token).value("expired", 0), 1);
    EXPECT_EQ(count(token).value("retcode", 0), -1025);
    // The geo host reports the same refusal under "code" and must not add a "retcode", so a client
    // has to read the field that belongs to the host.
    auto geo = get(HostRole::Geo, "/geo/userGeoInfo.php?uid=" + uid + "&token=" + token + "&loc={\"lng\":1,\"lat\":2}");
    EXPECT_EQ(geo.value("code", 0), -1025);
    EXPECT_FALSE(geo.contains("retcode"));
    auto renewed = signOn("demo@zelmora.local", "demo1234")["token"].get<std::string>();
    EXPECT_EQ(count(renewed).value("retcode", 0), 1);
    // Expiry by uid instead of by token: the member's current token stops working although the
    // request does not name it.
    EXPECT_EQ(get(HostRole::Api, "/_admin/expire-token?uid=" + uid).value("expired", 0), 1);
    EXPECT_EQ(count(renewed).value("retcode", 0), -1025);
    renewed = signOn("demo@zelmora.local", "demo1234")["token"].get<std::string>();

    // By time: a token lives as long as the service was told.
    *m_now += 599;
    // The token passes at an age of 599 seconds and fails at 600, so the limit itself is already
    // too old. The accepted request at 599 did not lengthen its life either.
    EXPECT_EQ(count(renewed).value("retcode", 0), 1);
    *m_now += 1;
    EXPECT_EQ(count(renewed).value("retcode", 0), -1025);
    EXPECT_EQ(count("not-a-token").value("retcode", 0), -1025);
}

TEST_F(SignOn, tokenOfAnotherMemberIsRefused)
{
    auto token = signOn("demo@zelmora.local", "demo1234")["token"].get<std::string>();
    auto other = signOn("member01@zelmora.local", "demo1234");
    ASSERT_EQ(other.value("retcode", 0), 1);
    auto uid = std::to_string(other["uid"].get<long long>());
    // The token is valid but belongs to someone else, which answers -1. The code -1025 is kept for
    // tokens that are expired or unknown.
    EXPECT_EQ(get(HostRole::Api, "/msg/listcount.php?uid=" + uid + "&token=" + token).value("retcode", 0), -1);
}

TEST(RequestLogFields, everySpellingOfASecretIsMasked)
{
    for (const char* secret : { "password", "repassword", "md5pass", "mpass", "pwd", "PWD", "new_pwd", "re_new_pwd",
             "token", "hash", "rh", "m_code", "serverkey" })
        EXPECT_TRUE(RequestLog::isSecretField(secret)) << secret;
    // "code" must stay readable although "m_code" above is masked, so a rule that masks each name
    // containing "code" would be too wide.
    for (const char* plain : { "uid", "name", "action", "fun", "keyword", "code", "page" })
        EXPECT_FALSE(RequestLog::isSecretField(plain)) << plain;
}

TEST_F(SignOn, secretsNeverReachTheRequestLog)
{
    auto reply = signOn("demo@zelmora.local", "demo1234");
    auto token = reply["token"].get<std::string>();
    get(HostRole::Api, "/msg/listcount.php?uid=" + std::to_string(reply["uid"].get<long long>()) + "&token=" + token);
    postForm("/app.php", "action=passwordForget&fun=newpassword&uid=1&hash=cafe01&newPassword=abc123&newRePassword=abc123");

    auto lines = requestLogLines();
    // One line for each request, in the order they were sent: the sign-on, the count and the
    // password form. The indexes below rely on it.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["host"], "api");
    EXPECT_EQ(lines[0]["method"], "POST");
    EXPECT_EQ(lines[0]["path"], "/sign/signoninfo.php");
    EXPECT_EQ(lines[0]["form"]["name"], "demo@zelmora.local");
    EXPECT_EQ(lines[0]["form"]["password"], "***");
    EXPECT_EQ(lines[0]["status"], 200);
    EXPECT_EQ(lines[0]["retcode"], 1);
    EXPECT_EQ(lines[1]["query"]["token"], "***");
    EXPECT_EQ(lines[2]["form"]["hash"], "***");
    EXPECT_EQ(lines[2]["form"]["newPassword"], "***");
    EXPECT_EQ(lines[2]["form"]["newRePassword"], "***");
    // The lines are joined and searched as plain text, so a secret is found even under a field
    // that the checks above do not name. The password is looked for by its SHA-1 hash.
    std::string whole;
    for (const auto& line : lines)
        whole += kit::toJsonText(line);
    for (const std::string& secret : { token, sha1Hex("demo1234"), std::string("cafe01"), std::string("abc123") })
        EXPECT_EQ(whole.find(secret), std::string::npos) << secret;
}

} // namespace devservice::testing
