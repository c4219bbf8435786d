/*
 * Runs the sign-on exchange against a fake server and checks both ends of it: the exact request
 * body for each screen and login type, and what a reply leaves behind. A reply touches the lines
 * the host records, the member and device data in ShareData, the keychain, the user defaults, the
 * login archive and the notices collected in posted. The login type must be set before doSignin,
 * since it picks the form of the request, and the loop must run before anything is checked. Shared
 * state outlives a single sign-on, so tests that loop over screens clear what they compare.
 */
#include "AccountTestSupport.h"

#include "Account/AccountRequests.h"
#include "Common/KeychainUtility.h"
#include "Common/LoginOptions.h"
#include "Common/SignOnCredentials.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/ZelmoraEncrypt.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Keychain.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/Application.h"

#include <fstream>
#include <sstream>

namespace zelmora::testing {
namespace {

constexpr const char* kExchangeSignOn = "/sign/signoninfo.php";
// Ends in an open "userinfotypes=", so a code list must follow it directly in each expected body.
const std::string kCommon = "&logmod=1&channel=7&ver=4.2&clientid=11&deviceid=DEV-1&reallogin=1&userinfotypes=";
const std::string kLoginCodes = AccountRequests::kLoginCodeList;
const std::string kOpenIdCodes = AccountRequests::kOpenIdCodeList;

// Reads the raw bytes of a whole file. A file that can't be opened gives an empty string, so a
// store that was never written simply adds nothing to a joined text.
std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SignOnCodeLists, holdTheCodesTheScreensAskFor)
{
    // Counts codes as commas plus one, which holds only for a list that isn't empty.
    auto count = [](const std::string& list) { return std::count(list.begin(), list.end(), ',') + 1; };
    EXPECT_EQ(count(kLoginCodes), 72);
    EXPECT_EQ(count(kOpenIdCodes), 68);
    // Each extra code goes together with its leading comma, so the remaining list stays well
    // formed: 72 codes less 4 leave the 68 of the other list, in the same order. If a code were
    // absent, find would give npos and erase would throw, which fails the test.
    std::string withoutExtras = kLoginCodes;
    for (const char* code : { ",106", ",236", ",237", ",238" })
        withoutExtras.erase(withoutExtras.find(code), std::string(code).size());
    EXPECT_EQ(withoutExtras, kOpenIdCodes);
}

// Type 0 sends a name and a SHA-1 digest; types 1 and 2 send the uid and the given digest, escaped
// but not hashed again, plus logtype=openid. The screen decides the rest: only Login asks for the
// longer code list and adds lang.
TEST_F(SignOnTest, requestTextsOfEveryFormFromEveryScreen)
{
    struct Case {
        SignOnScreen screen;
        int32_t loginType;
        const char* account;
        const char* password;
        std::string expected;
    };
    // Hashed from the raw password, space and ampersand included, not from its escaped form.
    const std::string sha1 = ZelmoraEncrypt::sha1Hash("pa ss&1");
    const Case cases[] = {
        // The sign-in screen hands over the account trimmed and lower-cased; the exchange escapes it.
        { SignOnScreen::Login, 0, "ann+b&c=d@example.com", "pa ss&1",
            "name=ann%2Bb%26c%3Dd%40example.com&password=" + sha1 + kCommon + kLoginCodes + "&lang=zh-Hans" },
        { SignOnScreen::Login, 1, "4242", "md5+pass",
            "uid=4242&md5pass=md5%2Bpass" + kCommon + kLoginCodes + "&logtype=openid&lang=zh-Hans" },
        { SignOnScreen::Login, 2, "4242", "d1", "uid=4242&md5pass=d1" + kCommon + kLoginCodes + "&logtype=openid&lang=zh-Hans" },
        { SignOnScreen::OpenIdLogin, 1, "4242", "d1", "uid=4242&md5pass=d1" + kCommon + kOpenIdCodes + "&logtype=openid" },
        { SignOnScreen::OpenIdBind, 2, "4242", "d1", "uid=4242&md5pass=d1" + kCommon + kOpenIdCodes + "&logtype=openid" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        fake.clear();
        auto host = SignOnHost::create(c.screen);
        host->exchange.setLoginType(c.loginType);
        host->exchange.doSignin(c.account, c.password, 1);
        run();
        ASSERT_EQ(fake.requestCount(), 1u);
        EXPECT_EQ(fake.lastRequest().method, "POST");
        EXPECT_EQ(fake.lastRequest().url, api(kExchangeSignOn));
        EXPECT_EQ(fake.lastRequest().body, c.expected);
    }
}

class SignOnReplyTest : public SignOnTest {
protected:
    // Queues the reply before the exchange starts, then runs the loop until the reply has been
    // handled. The account goes into the request, while typed is the raw text from the input
    // field. The host is returned so that a test can read its lines and its queue.
    std::shared_ptr<SignOnHost> signIn(SignOnScreen screen, int32_t loginType, const std::string& reply,
        const char* account = "ann@example.com", const char* password = "Secret 1",
        std::optional<std::string> typed = std::nullopt)
    {
        fake.respond("POST", kExchangeSignOn, reply);
        auto host = SignOnHost::create(screen);
        host->exchange.setLoginType(loginType);
        host->exchange.doSignin(account, password, 1, typed);
        run();
        return host;
    }
};

TEST_F(SignOnReplyTest, accountSignInFillsTheSharedStateStoresTheTypedAccountAndAnnounces)
{
    // The clock is pinned because the avatar address gets a time stamp. Six significant digits
    // turn 1712345678.25 into 1.71235e+09, the value expected below.
    platform.clock->setWall(1712345678.25);
    auto host = signIn(SignOnScreen::Login, 0,
        R"({"retcode":1,"token":"tok-9","uid":"4242","userinfo":{"1":"ann@example.com","2":"f","3":"Ann","5":"0612",
            "6":"1990","100":"11","101":"1101","104":"3","105":"1","112":"165","114":"4","115":"1","117":"5",
            "121":"2","221":"http://img/a.jpg","232":[{"id":3}],"206":"2","231":"hello","uid":"99"}})",
        "ann@example.com", "Secret 1", std::string("  Ann@Example.com "));

    EXPECT_EQ(host->lines, std::vector<std::string>({ "waiting Signing in…", "stop", "close", "event LoginSucess LoginSucess",
                               "announce" }));
    EXPECT_EQ(device().token, "tok-9");
    EXPECT_EQ(device().loginType, 0);
    EXPECT_EQ(device().account, "ann@example.com"); // Code "1" of the reply.
    EXPECT_EQ(device().password, "Secret 1");
    EXPECT_EQ(device().rh, "");
    auto member = ShareData::sharedInstance().curUserInfo();
    ASSERT_TRUE(member);
    EXPECT_EQ(member->uid, 4242u); // From the top level, not from userinfo.
    EXPECT_EQ(member->sex, "f");
    EXPECT_EQ(member->nickName, "Ann");
    EXPECT_EQ(member->birthday, "0612");
    EXPECT_EQ(member->birthday_year, "1990");
    EXPECT_EQ(member->location, "11");
    EXPECT_EQ(member->subLocation, "1101");
    EXPECT_EQ(member->height, 165u);
    EXPECT_TRUE(member->hasAvatar);
    EXPECT_EQ(member->status, 2u);
    EXPECT_EQ(member->shortNote, "hello");
    EXPECT_EQ(member->arrayService, kit::Value::parse(R"([{"id":3}])"));
    EXPECT_GT(member->age, 0u);
    // infoDic keeps the reply's values under their numeric codes, beside the named fields such as
    // shortNote.
    EXPECT_EQ(member->infoDic["231"], "hello");
    EXPECT_EQ(member->avatarURL, "http://img/a.jpg?time=1.71235e+09");

    auto saved = SignOnCredentials::savedAccount();
    EXPECT_EQ(saved.account, "  Ann@Example.com "); // As typed, spaces and capitals included.
    EXPECT_EQ(saved.password, "Secret 1");          // The plain password, not its digest.
    // Both flags are stored as the strings "1", not as numbers or booleans.
    EXPECT_EQ(kit::Archive::read(ZelmoraLocalData::loginArchivePath()), kit::Value::parse(R"({"rempwd":"1","autologin":"1"})"));
    EXPECT_TRUE(kit::UserDefaults::standard().boolForKey("AutoLogin"));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], kit::Value::parse(R"({"SignStatus":1})"));
    EXPECT_FALSE(kit::ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());
    EXPECT_TRUE(host->queue.dicActions().empty());
}

TEST_F(SignOnReplyTest, replyWithoutUserinfoStillSignsOnWithTheTypedAccount)
{
    // The uid is a number here and a string in the test above; both must be read. Without userinfo
    // the sex falls back to "m", infoDic is an empty object instead of null, and the account is
    // the typed text with its leading space, as there is no code "1" to take it from.
    signIn(SignOnScreen::Login, 0, R"({"retcode":1,"token":"t","uid":77})", "ann", "pw", std::string(" Ann"));
    auto member = ShareData::sharedInstance().curUserInfo();
    ASSERT_TRUE(member);
    EXPECT_EQ(member->uid, 77u);
    EXPECT_EQ(member->sex, "m");
    EXPECT_EQ(member->nickName, "");
    EXPECT_EQ(member->infoDic, kit::Value::object());
    EXPECT_EQ(device().account, " Ann");
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(SignOnReplyTest, openIdentityScreensStoreTheIdentityAndTheWebPageCredentials)
{
    for (auto screen : { SignOnScreen::OpenIdLogin, SignOnScreen::OpenIdBind }) {
        SCOPED_TRACE(int(screen));
        ShareData::resetSharedInstance();
        fake.clear();
        posted.clear();
        // Puts an older digest where login type 2 keeps its own, so that storing has to update an
        // existing item and not just add one.
        ASSERT_FALSE(KeychainUtility::storeUsername("password_2", "old", "openId", KeychainUtility::Existing::Update).isError());
        auto host = signIn(screen, 2,
            R"({"retcode":1,"token":"t2","uid":4242,"rh":"RH","ch":"CH","userinfo":{"221":"http://img/b.jpg"}})",
            "4242", "digest-2");
        // Unlike the sign-in screen, these two record no "stop" and no event line.
        EXPECT_EQ(host->lines, std::vector<std::string>({ "waiting Signing in…", "close", "announce" }));
        EXPECT_EQ(device().rh, "RH");
        EXPECT_EQ(device().ch, "CH");
        EXPECT_EQ(device().loginType, 2);
        EXPECT_EQ(device().account, "4242");
        EXPECT_EQ(device().password, "digest-2");
        // No time stamp is added on these screens; the address stays as sent.
        EXPECT_EQ(ShareData::sharedInstance().curUserInfo()->avatarURL, "http://img/b.jpg");
        auto identity = SignOnCredentials::openIdentity(2);
        EXPECT_EQ(identity.uid, "4242");
        EXPECT_EQ(identity.md5pass, "digest-2"); // The old item is replaced.
        EXPECT_EQ(SignOnCredentials::autoLoginOpenId(), 2);
        EXPECT_EQ(SignOnCredentials::savedAccount().account, "");
        EXPECT_FALSE(kit::UserDefaults::standard().boolForKey("AutoLogin"));
        EXPECT_EQ(posted.size(), 1u);
    }
}

TEST_F(SignOnReplyTest, signInScreenWithStoredIdentityNamesItForTheNextLaunchOnly)
{
    SignOnCredentials::storeOpenIdentity(1, "4242", "d1");
    // Reset after storing, so the 1 expected below can only come from the sign-on itself.
    SignOnCredentials::setAutoLoginOpenId(0);
    signIn(SignOnScreen::Login, 1, R"({"retcode":1,"token":"t","uid":4242,"rh":"R","ch":"C"})", "4242", "d1");
    EXPECT_EQ(SignOnCredentials::autoLoginOpenId(), 1);
    EXPECT_EQ(device().account, "4242");
    EXPECT_EQ(device().password, "d1");
    EXPECT_EQ(device().rh, "R");
    EXPECT_EQ(SignOnCredentials::savedAccount().account, "");
    EXPECT_FALSE(kit::Archive::read(ZelmoraLocalData::loginArchivePath()));
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(SignOnReplyTest, refusalShowsTheReplyTextAndChangesNothingButTheSignInScreensIdentity)
{
    struct Case {
        SignOnScreen screen;
        const char* reply;
        const char* notice;
        bool identityKept;
    };
    // The Login screen takes its notice from msg and the other two take theirs from errmsg; an
    // empty or missing text gives the general sentence. Zero refuses just as the negative codes
    // do.
    const Case cases[] = {
        { SignOnScreen::Login, R"({"retcode":-1,"msg":"wrong password","errmsg":"x"})", "failed wrong password", false },
        { SignOnScreen::Login, R"({"retcode":-1,"msg":""})", "failed Signing in failed. Please try again.", false },
        { SignOnScreen::OpenIdLogin, R"({"retcode":-3,"msg":"x","errmsg":"locked"})", "failed locked", true },
        { SignOnScreen::OpenIdBind, R"({"retcode":0})", "failed Signing in failed. Please try again.", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        fake.clear();
        ShareData::resetSharedInstance();
        // Compared by pointer below: a refusal must leave this very object in place, not an equal
        // copy.
        auto before = std::make_shared<UserInfo>();
        ShareData::sharedInstance().setCurUserInfo(before);
        device().token = "old";
        SignOnCredentials::storeOpenIdentity(2, "4242", "d1");
        auto host = signIn(c.screen, 2, c.reply, "4242", "d1");
        EXPECT_EQ(host->lines.back(), c.notice);
        EXPECT_EQ(device().token, "old");
        EXPECT_EQ(ShareData::sharedInstance().curUserInfo(), before);
        EXPECT_TRUE(posted.empty());
        // A refusal on the Login screen drops the stored identity and sets the automatic choice
        // back to 0; the other screens keep both.
        EXPECT_EQ(SignOnCredentials::openIdentity(2).isComplete(), c.identityKept);
        EXPECT_EQ(SignOnCredentials::autoLoginOpenId(), c.identityKept ? 2 : 0);
    }
}

TEST_F(SignOnReplyTest, transportFailureShowsTheErrorTextAndStoresNothing)
{
    fake.respond("POST", kExchangeSignOn, kit::testing::FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost));
    for (auto screen : { SignOnScreen::Login, SignOnScreen::OpenIdBind }) {
        auto host = SignOnHost::create(screen);
        host->exchange.doSignin("ann", "pw", 1);
        run();
        ASSERT_EQ(host->lines.size(), 3u);
        EXPECT_EQ(host->lines[1], screen == SignOnScreen::Login ? "stop" : "close");
        // A match at position 0 tests the prefix alone, as the rest is the text of the transport
        // error.
        EXPECT_EQ(host->lines[2].rfind("failed ", 0), 0u);
        EXPECT_TRUE(host->queue.dicActions().empty());
    }
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(SignOnCredentials::savedAccount().account, "");
    EXPECT_EQ(device().token, "");
}

TEST_F(SignOnReplyTest, aSecondSignOnWhileOneRunsSendsNothing)
{
    // The reply comes one second late, so the second doSignin falls while the first is still under
    // way. Advancing by two seconds then lets the one reply arrive.
    fake.respond("POST", kExchangeSignOn,
        kit::testing::FakeReply::json(R"({"retcode":1,"token":"t","uid":1})").after(1));
    auto host = SignOnHost::create(SignOnScreen::Login);
    host->exchange.doSignin("ann", "pw", 1);
    host->exchange.doSignin("ann", "pw", 1);
    kit::RunLoop::main().advance(2);
    EXPECT_EQ(fake.requestCount(), 1u);
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(SignOnReplyTest, noPasswordDigestOrTokenReachesTheLogOrTheFilesInTheClear)
{
    std::vector<std::string> logLines;
    // The sink writes into a local vector by reference, so it has to be reset before that vector
    // goes out of scope.
    kit::log::setSink([&logLines](kit::log::Level, std::string_view line) { logLines.emplace_back(line); });
    // The two sign-ons take both storing routes: the saved account with its password, and the open
    // identity with its digest.
    signIn(SignOnScreen::Login, 0, R"({"retcode":1,"token":"tok-secret","uid":5})", "ann", "Plain-Pass-1");
    signIn(SignOnScreen::OpenIdLogin, 1, R"({"retcode":1,"token":"tok-secret","uid":5})", "5", "digest-secret");
    kit::log::resetSink();
    const std::string secrets[] = { "Plain-Pass-1", ZelmoraEncrypt::sha1Hash("Plain-Pass-1"), "tok-secret", "digest-secret" };
    std::string stored = fileText(kit::Keychain::itemsPath()) + fileText(kit::UserDefaults::storePath())
        + fileText(ZelmoraLocalData::loginArchivePath());
    for (const auto& secret : secrets) {
        SCOPED_TRACE(secret);
        for (const auto& line : logLines)
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        EXPECT_EQ(stored.find(secret), std::string::npos);
    }
    // Two notices show that both sign-ons went through, so the searches above covered what a
    // completed sign-on logs and stores.
    EXPECT_EQ(posted.size(), 2u);
}

} // namespace
} // namespace zelmora::testing
