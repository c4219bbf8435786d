/*
 * Tests the manager that sends one share request to mail, SMS or the OAuth 2 microblog, chosen by
 * a route number. Mail and SMS present a system composer, whose result goes to the delegate or,
 * without one, to an alert. The microblog route signs in first when it has no session, then opens
 * a post dialog with a text and picture chosen by the screen the share came from. The sign-in
 * outlives a single share, so several tests share twice and the order of their steps matters.
 */
#include "tests/Promotion/ShareTestSupport.h"

#include "Handoff/MemberProfilePage.h"
#include "Promotion/ShareManager.h"
#include "Promotion/SinaWeiBo.h"

#include "kit/services/ComposeViewController.h"
#include "kit/services/OAuth2Engine.h"
#include "kit/services/OAuth2LogInView.h"
#include "kit/services/OAuth2SendView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

namespace zelmora::testing {

namespace {

// A screen that can also name a member. The microblog route recognises such a page in the
// controller it is given and shares the member instead of the application.
class ProfilePage : public ATViewController, public MemberProfilePage {
public:
    // Returns a reference to the field, so the test has to fill in member before it shares from
    // the page.
    const std::shared_ptr<UserInfo>& curUser() const override { return member; }
    std::shared_ptr<UserInfo> member;
};

// Sets the alpha byte of the 16 pixels to 255; a picture this small is enough, since no test looks
// at its content.
std::shared_ptr<kit::ui::Image> photo()
{
    auto image = std::make_shared<kit::ui::Image>(4, 4, 1);
    for (size_t i = 3; i < image->rgba().size(); i += 4)
        image->rgba()[i] = 255;
    return image;
}

} // namespace

class ShareManagerTest : public ShareTest {
protected:
    // The setting is static and one test below turns it on, so it is put back before each test.
    // While it is off, signing in uses a panel in the window rather than another application.
    ShareManagerTest() { kit::services::OAuth2Engine::setServiceAppInstalled(false); }

    // The 77 is the user id that comes back in delegate events such as "ok 77 0". An empty
    // delegate is the default, which sends composer results to an alert.
    void share(int by, std::shared_ptr<kit::ui::Image> image = nullptr, std::weak_ptr<ShareSessionDelegate> delegate = {},
        std::shared_ptr<kit::ui::ViewController> from = nullptr)
    {
        manager->shareWithMsg("Try Zelmora", std::move(image), 77, by, from ? from : host, std::move(delegate));
        advance(1);
    }
    // Null when nothing is presented or when it is a composer of another kind, so a successful
    // cast also proves which route was taken.
    template<typename Composer>
    std::shared_ptr<Composer> composer() const
    {
        return std::dynamic_pointer_cast<Composer>(navigation->presentedViewController());
    }

    // One manager for the whole test, as two shares in a row must be able to use the same sign-in.
    std::shared_ptr<ShareManager> manager = ShareManager::create();
};

TEST_F(ShareManagerTest, mailCarriesThePictureAsZelmoraJpeg)
{
    share(ShareService::kByMail, photo());
    auto mail = composer<kit::services::MailComposeViewController>();
    ASSERT_TRUE(mail);
    const auto& draft = mail->composer()->mail();
    EXPECT_EQ(draft.body, "Try Zelmora");
    EXPECT_FALSE(draft.isHTML);
    // Subject and recipients are left for the member to fill in.
    EXPECT_TRUE(draft.subject.empty() && draft.toRecipients.empty());
    ASSERT_EQ(draft.attachments.size(), 1u);
    // The attachment's name has no extension; the MIME type beside it is what tells the mail that
    // this is a JPEG.
    EXPECT_EQ(draft.attachments[0].fileName, "zelmora");
    EXPECT_EQ(draft.attachments[0].mimeType, "image/jpeg");
    EXPECT_EQ(draft.attachments[0].data.substr(0, 2), "\xFF\xD8");
    // The composer has to be finished before the next share, or composer() could still find this
    // one.
    mail->composer()->finishWithResult(kit::services::MailComposeResult::Cancelled);
    advance(1);

    share(ShareService::kByMail);
    auto plain = composer<kit::services::MailComposeViewController>();
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->composer()->mail().attachments.empty());
    plain->composer()->finishWithResult(kit::services::MailComposeResult::Cancelled);
    advance(1);
    share(ShareService::kBySms, photo()); // The SMS has no room for the picture.
    EXPECT_EQ(composer<kit::services::MessageComposeViewController>()->composer()->message().body, "Try Zelmora");
}

TEST_F(ShareManagerTest, composerResultsGoToTheDelegateElseToAnAlert)
{
    using kit::services::MailComposeResult;
    using kit::services::MessageComposeResult;
    auto delegate = std::make_shared<RecordingShareDelegate>();
    // The result is written as a number since mail and SMS have separate enums; it serves as the
    // index into the matching array in the loop.
    struct Case {
        int by;
        int result; // 0 cancelled, 1 sent, 2 failed
        bool withDelegate;
        std::string alert;
        std::vector<std::string> events;
    };
    // A delegate takes the place of the alert and never adds to it. Cancelling is silent either
    // way. The "-" in the failed event means that no error text was passed along.
    const Case cases[] = {
        { 1, 1, false, text("share_sucessful"), {} },
        { 1, 2, false, text("share_failed"), {} },
        { 1, 0, false, "", {} },
        { 0, 1, false, text("share_sucessful"), {} },
        { 0, 0, true, "", {} },
        { 0, 1, true, "", { "ok 77 0" } },
        { 1, 1, true, "", { "ok 77 1" } },
        { 1, 2, true, "", { "failed 77 1 -" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kit::format("route %d result %d delegate %d", c.by, c.result, c.withDelegate));
        delegate->events.clear();
        // The manager gets a weak pointer; the local shared pointer keeps the delegate alive
        // through all rounds.
        share(c.by, nullptr, c.withDelegate ? std::weak_ptr<ShareSessionDelegate>(delegate) : std::weak_ptr<ShareSessionDelegate>());
        if (c.by == 1) {
            // Must stand in the order 0 cancelled, 1 sent, 2 failed that the cases count on.
            const MailComposeResult results[] = { MailComposeResult::Cancelled, MailComposeResult::Sent, MailComposeResult::Failed };
            composer<kit::services::MailComposeViewController>()->composer()->finishWithResult(results[c.result]);
        } else {
            const MessageComposeResult results[] = { MessageComposeResult::Cancelled, MessageComposeResult::Sent, MessageComposeResult::Failed };
            composer<kit::services::MessageComposeViewController>()->composer()->finishWithResult(results[c.result]);
        }
        advance(1);
        // The localized text is the alert's title. With no alert on top takeAlert() gives empty
        // strings, so "" in a case means that none may show.
        EXPECT_EQ(takeAlert().first, c.alert);
        EXPECT_EQ(delegate->events, c.events);
        EXPECT_FALSE(navigation->presentedViewController()); // Dismissed in every case.
    }
}

TEST_F(ShareManagerTest, missingCapabilityAndUnknownRoutes)
{
    // Both capabilities are off, so each route has to answer with its own alert before it builds a
    // composer.
    kit::services::MessageComposer::setCanSendText(false);
    kit::services::MailComposer::setCanSendMail(false);
    share(ShareService::kBySms);
    EXPECT_EQ(takeAlert().first, text("Device not configured to send SMS."));
    share(ShareService::kByMail);
    EXPECT_EQ(takeAlert().first, text("share_Device not configured to send mail."));
    // A number that belongs to no route is ignored without a word: no alert and no new screen.
    share(4);
    EXPECT_FALSE(shownAlert());
    EXPECT_FALSE(navigation->presentedViewController());
}

// The microblog route. Here the member signs in within the window, and the token endpoint and the
// upload are scripted.
class SinaRouteTest : public ShareManagerTest {
protected:
    // Signs in through the client's panel, against a token endpoint that answers `tokenReply`.
    void signIn(const std::string& tokenReply)
    {
        // The reply has to be in place before "Sign in" is tapped, because the tap sends the
        // request.
        fake.respond("POST", "/oauth2/access_token", tokenReply);
        // A failed ASSERT leaves this helper but not the test that called it, so callers check the
        // dialog or the alert themselves afterwards.
        ASSERT_TRUE(driver.findByType<kit::services::OAuth2LogInView>());
        ASSERT_TRUE(driver.typeText(driver.findByText("User name"), "demo@zelmora.local"));
        ASSERT_TRUE(driver.typeText(driver.findByText("Password"), "demo1234"));
        ASSERT_TRUE(driver.tapText("Sign in"));
        run();
    }
    // The post dialog over the window, while it shows.
    std::shared_ptr<kit::services::OAuth2SendView> dialog() const
    {
        return driver.findByType<kit::services::OAuth2SendView>();
    }
};

TEST_F(SinaRouteTest, settingsShareSignsInThenOpensTheApplicationPost)
{
    share(ShareService::kByOAuth2Microblog);
    signIn(R"({"access_token":"2.abc","expires_in":3600,"uid":"9"})");
    EXPECT_NE(fake.lastRequest().body.find("grant_type=password"), std::string::npos);
    ASSERT_TRUE(dialog());
    // The host is no profile page, so the route writes its own text about the application. The
    // "Try Zelmora" passed to share() is not used here.
    EXPECT_EQ(dialog()->text(), text("share_soft_weibo"));
    EXPECT_EQ(dialog()->image(), kit::ui::Image::imageNamed("Default"));

    fake.respond("POST", "/2/statuses/upload", R"({"id":1,"text":"x"})"); // With the launch picture.
    ASSERT_TRUE(driver.tapText("Send"));
    run();
    EXPECT_NE(fake.lastRequest().body.find("name=\"access_token\"\r\n\r\n2.abc"), std::string::npos);
    ASSERT_TRUE(shownAlert());
    // The button is read first, because takeAlert() closes the alert.
    EXPECT_EQ(shownAlert()->buttonTitleAtIndex(0), "OK");
    EXPECT_EQ(takeAlert(), std::make_pair(std::string(), std::string("Posted to the microblog.")));
    EXPECT_FALSE(dialog());

    // The token lasts 3600 seconds and just moments have passed, so no second sign-in is due.
    share(ShareService::kByOAuth2Microblog); // Signed in: the dialog at once.
    EXPECT_TRUE(dialog());
}

namespace {

// The parts of a multipart body by the boundary its Content-Type names: each part's field name and content.
std::vector<std::pair<std::string, std::string>> multipartFields(const kit::testing::FakeRequest& request)
{
    // The boundary is taken from the request's own header, as a receiving server would do. Any
    // fixed value here would hide a body that does not match its header.
    const std::string contentType = request.headers.value("Content-Type").value_or("");
    const std::string marker = "boundary=";
    const auto at = contentType.find(marker);
    if (at == std::string::npos)
        return {};
    // In the body each boundary is led by two extra hyphens.
    const std::string delimiter = "--" + contentType.substr(at + marker.size());
    std::vector<std::pair<std::string, std::string>> fields;
    size_t start = request.body.find(delimiter);
    while (start != std::string::npos) {
        start += delimiter.size();
        // The line end before a delimiter belongs to the delimiter and not to the content, so a
        // part's text comes out exactly as it was sent.
        size_t end = request.body.find("\r\n" + delimiter, start);
        // Reached after the closing delimiter: no further one follows, and the trailing hyphens
        // are not taken for a part.
        if (end == std::string::npos)
            break;
        std::string part = request.body.substr(start, end - start);
        // The 6 is the length of name=" with its quote. The first match counts, so a filename
        // later in the same header does no harm.
        auto nameAt = part.find("name=\"") + 6;
        auto headersEnd = part.find("\r\n\r\n");
        // Skips the four characters of the blank line that ends the part's headers.
        fields.emplace_back(part.substr(nameAt, part.find('"', nameAt) - nameAt), part.substr(headersEnd + 4));
        // Steps over the line end to stand on the delimiter, which the top of the loop then skips.
        start = end + 2;
    }
    return fields;
}

} // namespace

TEST_F(SinaRouteTest, aStatusCannotAddFieldsToTheUploadWhateverItHolds)
{
    share(ShareService::kByOAuth2Microblog);
    signIn(R"({"access_token":"2.abc","expires_in":3600})");
    ASSERT_TRUE(dialog());
    // The boundary every upload once used, with a field of the member's own after it.
    const std::string status =
        "Hi\r\n------zelmora-oauth2-upload\r\nContent-Disposition: form-data; name=\"access_token\""
        "\r\n\r\nforged\r\n------zelmora-oauth2-upload--";
    // Typed into the dialog like any other text, with its line ends, so that it takes the ordinary
    // way into the upload.
    ASSERT_TRUE(driver.replaceText(kit::testing::UiDriver(dialog()).findByType<kit::ui::TextView>(), status));
    fake.respond("POST", "/2/statuses/upload", R"({"id":1,"text":"x"})");
    ASSERT_TRUE(driver.tapText("Send"));
    run();

    auto first = fake.lastRequest();
    auto fields = multipartFields(first);
    // Token, status and picture make three. If the delimiter lines in the status were taken as
    // real ones, the split would give other fields than these.
    ASSERT_EQ(fields.size(), 3u) << first.body.substr(0, 400);
    EXPECT_EQ(fields[0], (std::pair<std::string, std::string> { "access_token", "2.abc" }));
    // The status must arrive whole, its hyphens and line ends unchanged.
    EXPECT_EQ(fields[1], (std::pair<std::string, std::string> { "status", status }));
    EXPECT_EQ(fields[2].first, "pic");
    (void)takeAlert();

    share(ShareService::kByOAuth2Microblog);
    ASSERT_TRUE(driver.tapText("Send"));
    run();
    // Compares the complete headers, which can differ in nothing but the boundary when both
    // uploads are multipart.
    EXPECT_NE(fake.lastRequest().headers.value("Content-Type"), first.headers.value("Content-Type"))
        << "every upload draws its own boundary";
}

TEST_F(SinaRouteTest, profilePageSharesItsMember)
{
    // Filled in before sharing, since the dialog's text and picture are drawn from this member.
    auto page = std::make_shared<ProfilePage>();
    page->member = std::make_shared<UserInfo>();
    page->member->uid = 2001;
    page->member->sex = "f";
    page->member->avatarImage = photo();
    share(ShareService::kByOAuth2Microblog, nullptr, {}, page);
    signIn(R"({"access_token":"2.abc","expires_in":3600})");
    ASSERT_TRUE(dialog());
    // The member's public number is the uid with one million added: 2001 becomes 1002001.
    EXPECT_EQ(dialog()->text(), kit::format(text("share_user_weibo_body_f").c_str(), page->member->sexDesc().value_or(""), 1002001LL));
    // Compares pointers: the dialog shows the very avatar object the member holds, although
    // share() was given no picture.
    EXPECT_EQ(dialog()->image(), page->member->avatarImage);
}

TEST_F(SinaRouteTest, failuresAreShownWithTheirFixedTexts)
{
    share(ShareService::kByOAuth2Microblog);
    // Refused, so no token is kept and the next share asks for the sign-in again.
    signIn(R"({"error":"invalid_grant","error_code":21325})");
    EXPECT_EQ(takeAlert().second, "Signing in to the microblog failed.");

    share(ShareService::kByOAuth2Microblog);
    signIn(R"({"access_token":"2.abc","expires_in":3600})");
    fake.respond("POST", "/2/statuses/upload", R"({"error":"oops","error_code":20019})");
    ASSERT_TRUE(driver.tapText("Send"));
    run();
    // The alert has a fixed text; the "oops" from the service is not shown to the member.
    EXPECT_EQ(takeAlert().second, "The microblog post failed.");

    // Twice the 3600 seconds the token was granted for. The route then asks for a new sign-in in
    // an alert instead of opening the dialog.
    platform.clock->advance(7200); // The sign-in has expired by the next share.
    share(ShareService::kByOAuth2Microblog);
    EXPECT_EQ(takeAlert().second, "Please sign in to the microblog again.");
}

TEST_F(SinaRouteTest, cancelledSingleSignOnEndsSilently)
{
    // With the service's application present, the route opens an address for it instead of showing
    // the panel.
    kit::services::OAuth2Engine::setServiceAppInstalled(true);
    share(ShareService::kByOAuth2Microblog);
    auto opened = kit::ui::Application::sharedApplication().openedURLs();
    ASSERT_FALSE(opened.empty());
    // Compares the beginning alone, up to where the client id starts.
    EXPECT_EQ(opened.back().rfind("oauth2sso://authorize?client_id=", 0), 0u);
    // The other application's answer arrives as a notification carrying the opened address. A
    // cancelled one ends the attempt and leaves nothing waiting.
    kit::NotificationCenter::defaultCenter().post(Notification_HandleOpenUrl, nullptr,
        kit::Value { { "url", "zelmora://sso?sso_error_user_cancelled=1" } });
    run();
    EXPECT_FALSE(shownAlert());
    EXPECT_FALSE(dialog());
    // An answer nobody asked for signs nobody in.
    kit::NotificationCenter::defaultCenter().post(Notification_HandleOpenUrl, nullptr,
        kit::Value { { "url", "zelmora://sso?access_token=forged&expires_in=3600" } });
    run();
    // Counted before the next share. Had the unrequested token been accepted, the dialog would
    // open and this number would stay the same; one more opened address proves the member is still
    // signed out.
    size_t asked = kit::ui::Application::sharedApplication().openedURLs().size();
    share(ShareService::kByOAuth2Microblog); // Still signed out: the sign-in is asked for again.
    EXPECT_FALSE(dialog());
    EXPECT_EQ(kit::ui::Application::sharedApplication().openedURLs().size(), asked + 1);
}

} // namespace zelmora::testing
