/*
 * Drives a registration from the filled form to the hand-over to the match condition editor, with
 * the network scripted. The chain sends the registration, then the avatar upload if the form holds
 * a picture, then the profile query, and it goes on to the hand-over even when one of the last two
 * fails. The tests check the request order, the lines the host records, and what is left in the
 * shared data, the keychain items and the user defaults. Replies must be scripted before
 * registerMember(), which runs the whole chain before it returns.
 */
#include "RegisterTestSupport.h"

#include "Account/AccountRequests.h"
#include "Common/LoginOptions.h"
#include "Common/SignOnCredentials.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/NSURL+MQAdditions.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/Image.h"

namespace zelmora::testing {
namespace {

constexpr const char* kRegister = "/reg/register_basic.php";
constexpr const char* kUpload = "/photo/http_upload.php";
constexpr const char* kInfoQuery = "/uic/infoquery.php";
// The token holds a space, so a query that did not encode it properly would not parse back to "tok
// 9".
constexpr const char* kAccepted = R"({"retcode":1,"msg":"","uid":4242,"token":"tok 9"})";
// Code 1 ends up as the device's account, 3 as the nickname and 221 as the avatar address. There
// is no code 115 here, so with this profile the member can only be marked as having an avatar by
// the upload.
constexpr const char* kProfile = R"({"retcode":1,"uid":4242,"userinfo":{"1":"ann@example.com","2":"f","3":"Ann","5":"0305",
    "6":"1990","100":"11","101":"1105","112":"165","221":"http://img/a.jpg","231":"hi"}})";

class CompletionTest : public RegisterTest {
protected:
    // Builds a fresh host on each call, so its lines and progress values start empty even when a
    // test loops. The login type and picture must be on the form before dealRegister2() starts the
    // chain. A login type of 0 is a plain account registration.
    std::shared_ptr<RegisterHost> registerMember(bool withAvatar, int32_t loginType = 0)
    {
        host = RegisterHost::create();
        chooseRequiredRows(host->form);
        host->form.loginType = loginType;
        if (withAvatar) {
            avatar = std::make_shared<kit::ui::Image>(16, 12);
            host->form.imageAvatar = avatar;
        }
        host->completion.dealRegister2("Ann@example.com", "Secret12", "Ann");
        run();
        return host;
    }

    // Paths in the order they were sent, with repeats kept, so a comparison also catches a request
    // that is sent twice.
    std::vector<std::string> requestedPaths() const
    {
        std::vector<std::string> paths;
        for (const auto& request : fake.requests())
            paths.push_back(request.path);
        return paths;
    }

    static std::shared_ptr<UserInfo> member() { return ShareData::sharedInstance().curUserInfo(); }

    std::shared_ptr<RegisterHost> host;
    std::shared_ptr<kit::ui::Image> avatar;
};

TEST_F(CompletionTest, withoutAvatarTheProfileQueryFollowsAndTheAccountIsStored)
{
    fake.respond("POST", kRegister, kAccepted);
    fake.respond("GET", kInfoQuery, kProfile);
    registerMember(false);

    EXPECT_EQ(host->lines,
        std::vector<std::string>({ "waiting Registering…", "event RegisterSucess RegisterSucess", "close",
            "success Welcome!", "replace My ideal match" }));
    EXPECT_EQ(requestedPaths(), std::vector<std::string>({ kRegister, kInfoQuery }));
    auto query = fake.lastRequest();
    EXPECT_EQ(query.method, "GET");
    // Compared after parsing, so the check does not depend on how the query text was escaped.
    EXPECT_EQ(parseURLQueryString(query.query.value_or("")),
        kit::Value({ { "q_uid", "4242" }, { "userinfotypes", AccountRequests::kProfileCodeList }, { "token", "tok 9" },
            { "uid", "4242" }, { "ifself", "1" } }));

    EXPECT_EQ(device().token, "tok 9");
    EXPECT_EQ(device().loginType, 0);
    EXPECT_EQ(device().account, "ann@example.com");
    ASSERT_TRUE(member());
    EXPECT_EQ(member()->uid, 4242u);
    EXPECT_EQ(member()->nickName, "Ann");
    EXPECT_EQ(member()->avatarURL, "http://img/a.jpg"); // No time suffix.
    EXPECT_FALSE(member()->hasAvatar);
    // A successful query puts a new member object in place of the form's;
    // aFailedProfileQueryHandsOverWithTheFormsMember covers the opposite case.
    EXPECT_NE(member(), host->form.curUser);

    auto saved = SignOnCredentials::savedAccount();
    EXPECT_EQ(saved.account, "Ann@example.com"); // The account field's text.
    EXPECT_EQ(saved.password, "Secret12");
    // Login type 0 must leave no open identity behind, or a later launch could find two ways to
    // sign in.
    EXPECT_TRUE(SignOnCredentials::openIdentity(0).uid.empty());
    EXPECT_EQ(kit::Archive::read(ZelmoraLocalData::loginArchivePath()), kit::Value::parse(R"({"rempwd":"1","autologin":"1"})"));
    EXPECT_TRUE(kit::UserDefaults::standard().boolForKey("AutoLogin"));
    EXPECT_EQ(handOvers, 1);
    EXPECT_TRUE(posted.empty()); // The editor announces the member.
    EXPECT_FALSE(kit::ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());
    // Answered actions have to leave the queue, the last one included.
    EXPECT_TRUE(host->queue.dicActions().empty());
}

TEST_F(CompletionTest, anAcceptedAvatarUploadMarksTheMemberWhateverTheProfileSays)
{
    // Cuts the upload into small pieces, so that progress arrives in several steps and there is
    // something to compare below.
    fake.setUploadChunkSize(128);
    fake.respond("POST", kRegister, kAccepted);
    fake.respond("POST", kUpload, R"({"retcode":1})");
    fake.respond("GET", kInfoQuery, kProfile);
    registerMember(true);

    EXPECT_EQ(requestedPaths(), std::vector<std::string>({ kRegister, kUpload, kInfoQuery }));
    auto upload = fake.requestsTo(kUpload).at(0);
    EXPECT_NE(upload.body.find("name=\"uid\"\r\n\r\n4242\r\n"), std::string::npos);
    EXPECT_NE(upload.body.find("name=\"type\"\r\n\r\navatar\r\n"), std::string::npos);
    EXPECT_NE(upload.body.find("name=\"token\"\r\n\r\ntok 9\r\n"), std::string::npos);
    EXPECT_NE(upload.body.find("filename=\"image.jpg\""), std::string::npos);

    auto& progress = host->progressValues;
    // Four entries are the least that make sense: the start at 0, a step, the end at 1 and the
    // empty value that hides the bar.
    ASSERT_GE(progress.size(), 4u);
    EXPECT_EQ(progress.front(), 0.0f);
    // Stops before the last entry, which is empty and must not be dereferenced. With 0, 0.5, 1 and
    // empty, the loop compares entries 1 and 2 with the ones before them.
    for (size_t i = 1; i + 1 < progress.size(); ++i) {
        ASSERT_TRUE(progress[i]);
        EXPECT_GE(*progress[i], *progress[i - 1]);
    }
    EXPECT_EQ(progress[progress.size() - 2], 1.0f);
    EXPECT_EQ(progress.back(), std::nullopt);
    EXPECT_EQ(host->lines,
        std::vector<std::string>({ "waiting Registering…", "event RegisterSucess RegisterSucess", "progress hidden",
            "close", "success Welcome!", "replace My ideal match" }));

    ASSERT_TRUE(member());
    EXPECT_TRUE(member()->hasAvatar);
    // The very picture object from the form is passed on, not a decoded copy.
    EXPECT_EQ(member()->avatarImage, avatar);
    EXPECT_EQ(handOvers, 1);
}

TEST_F(CompletionTest, aRefusedOrFailedUploadGoesOnWithoutAvatar)
{
    struct Case {
        const char* name;
        kit::testing::FakeReply upload;
        std::string profile;
        bool hasAvatar;
    };
    // The second row separates two sources of hasAvatar: with the upload refused, a 115 of "1" in
    // the profile still sets the flag. The picture itself stays null in all three rows, as only an
    // accepted upload attaches it.
    const Case cases[] = {
        { "refused", kit::testing::FakeReply::json(R"({"retcode":-1})"), kProfile, false },
        { "refused, the service sends 115", kit::testing::FakeReply::json(R"({"retcode":-1})"),
            R"({"retcode":1,"uid":4242,"userinfo":{"115":"1"}})", true },
        { "transport failure", kit::testing::FakeReply::failure(kit::UrlErrorCode::NetworkConnectionLost), kProfile, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the replies and requests of the previous row; otherwise requestedPaths() would
        // list both runs. The hand-over count belongs to the fixture and needs its own reset.
        fake.clear();
        handOvers = 0;
        fake.respond("POST", kRegister, kAccepted);
        fake.respond("POST", kUpload, c.upload);
        fake.respond("GET", kInfoQuery, c.profile);
        registerMember(true);
        EXPECT_EQ(requestedPaths(), std::vector<std::string>({ kRegister, kUpload, kInfoQuery }));
        EXPECT_EQ(host->lines.back(), "replace My ideal match");
        EXPECT_EQ(host->progressValues.back(), std::nullopt);
        ASSERT_TRUE(member());
        EXPECT_EQ(member()->hasAvatar, c.hasAvatar);
        EXPECT_EQ(member()->avatarImage, nullptr);
        EXPECT_EQ(handOvers, 1);
    }
}

TEST_F(CompletionTest, aFailedProfileQueryHandsOverWithTheFormsMember)
{
    // A refusal by the service and a lost connection must end the same way: the account exists by
    // then, so the member is handed over with what the form knew.
    for (auto reply : { kit::testing::FakeReply::json(R"({"retcode":-9})"),
             kit::testing::FakeReply::failure(kit::UrlErrorCode::NetworkConnectionLost) }) {
        fake.clear();
        handOvers = 0;
        fake.respond("POST", kRegister, kAccepted);
        fake.respond("GET", kInfoQuery, reply);
        registerMember(false);
        // The same object as on the form, now holding the uid from the registration reply.
        EXPECT_EQ(member(), host->form.curUser);
        EXPECT_EQ(member()->uid, 4242u);
        EXPECT_EQ(member()->nickName, "Ann");
        EXPECT_EQ(device().account, "Ann@example.com");
        EXPECT_EQ(host->lines.back(), "replace My ideal match");
        EXPECT_EQ(handOvers, 1);
    }
}

TEST_F(CompletionTest, anOpenIdentityIsStoredUnderItsLoginType)
{
    fake.respond("POST", kRegister, R"({"retcode":1,"uid":77,"token":"t","rh":"RH","ch":"CH","md5pass":"MD5P"})");
    fake.respond("GET", kInfoQuery, R"({"retcode":1,"uid":77,"userinfo":{"1":"qq-77"}})");
    registerMember(false, 2);

    EXPECT_EQ(device().loginType, 2);
    EXPECT_EQ(device().rh, "RH");
    EXPECT_EQ(device().ch, "CH");
    EXPECT_EQ(device().password, "MD5P");
    auto identity = SignOnCredentials::openIdentity(2);
    // The reply's numeric 77 is stored as text, under login type 2 only; type 1 stays empty.
    EXPECT_EQ(identity.uid, "77");
    EXPECT_EQ(identity.md5pass, "MD5P");
    EXPECT_TRUE(SignOnCredentials::openIdentity(1).uid.empty());
    // Records which identity the next launch should sign on with. Together with the AutoLogin flag
    // this replaces the saved account and password, which stay empty for an open identity.
    EXPECT_EQ(SignOnCredentials::autoLoginOpenId(), 2);
    EXPECT_TRUE(kit::UserDefaults::standard().boolForKey("AutoLogin"));
    EXPECT_EQ(LoginOptions::read().autologin, true);
    EXPECT_EQ(SignOnCredentials::savedAccount().account, ""); // The "zelmora" item is not written.
    EXPECT_EQ(handOvers, 1);
}

TEST_F(CompletionTest, theMatchConditionEditorTakesOverInRegistrationMode)
{
    std::vector<RegisterCompletion::MatchConditionEditorRequest> asked;
    // Stands in for the editor: it keeps a copy of the request for the checks and returns a plain
    // screen with the requested title.
    RegisterCompletion::setMatchConditionEditorFactory([&asked](const RegisterCompletion::MatchConditionEditorRequest& request) {
        asked.push_back(request);
        auto editor = std::make_shared<kit::ui::ViewController>();
        editor->setTitle(request.title);
        return editor;
    });
    fake.respond("POST", kRegister, kAccepted);
    fake.respond("GET", kInfoQuery, kProfile);
    registerMember(false);

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].profilesArray, std::vector<std::string>({ "127", "129", "132", "133", "136", "135", "131" }));
    EXPECT_TRUE(asked[0].isMatch);
    EXPECT_TRUE(asked[0].isFromRegister);
    EXPECT_EQ(host->lines.back(), "replace My ideal match");
    EXPECT_TRUE(posted.empty()); // The editor announces the member when it is saved or cancelled.
}

TEST_F(CompletionTest, progressOfNothingExpectedChangesNothing)
{
    auto owner = RegisterHost::create();
    // Nothing expected gives no fraction to show, so the division by zero is never reached.
    // Catalog 0 is ignored too, and only 25 of 100 for catalog 1 is passed on, as 0.25.
    owner->completion.tHttpAsyncActionSent(1, 0, 0);
    owner->completion.tHttpAsyncActionSent(0, 10, 100);
    EXPECT_TRUE(owner->progressValues.empty());
    owner->completion.tHttpAsyncActionSent(1, 25, 100);
    EXPECT_EQ(owner->progressValues, std::vector<std::optional<float>>({ 0.25f }));
}

TEST_F(CompletionTest, profileCodesAreTheSignOnCodesWithout115)
{
    std::string signOn = AccountRequests::kLoginCodeList;
    // Four characters are the comma and the three digits. If the list did not hold ",115", find()
    // would return npos and erase() would throw, so the test also fails then.
    signOn.erase(signOn.find(",115"), 4);
    EXPECT_EQ(signOn, AccountRequests::kProfileCodeList);
}

TEST_F(CompletionTest, passwordsNeverReachTheLog)
{
    std::vector<std::string> logged;
    // The level is lowered before anything is sent, so that debug lines reach the sink as well.
    kit::log::setLevel(kit::log::Level::Debug);
    kit::log::setSink([&logged](kit::log::Level, std::string_view line) { logged.emplace_back(line); });
    fake.respond("POST", kRegister, kAccepted);
    fake.respond("POST", kUpload, R"({"retcode":1})");
    fake.respond("GET", kInfoQuery, kProfile);
    registerMember(true);
    // The sink refers to the local vector, so it has to be removed before the test returns.
    kit::log::resetSink();
    for (const auto& line : logged)
        EXPECT_EQ(line.find("Secret12"), std::string::npos) << line;
}

} // namespace
} // namespace zelmora::testing
