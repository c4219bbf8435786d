/*
 * Runs the certificate list and its upload screen against scripted replies, and checks the drawn
 * explanations on a bare view. A test scripts a reply, opens the list, selects a row to push the
 * upload screen, hands it a picture and sends it. An accepted upload is followed by a query for
 * the member's state, whose answer goes into the profile and back to the list. Replies have to be
 * scripted before the step that asks for them, and the main loop has to run before the result is
 * checked.
 */
#include "Profile/AuthenticateListViewController.h"
#include "Profile/AuthenticateRequests.h"
#include "Profile/AuthenticateView.h"
#include "Profile/AuthenticateViewController.h"
#include "tests/Profile/ProfilePageTestSupport.h"

#include "Common/EmptyContentView.h"

#include "kit/foundation/Text.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

using kit::testing::FakeReply;

namespace zelmora::testing {
namespace {

constexpr const char* kCertListPath = "/photo/http_certget.php";
constexpr const char* kCertUploadPath = "/photo/http_certupload.php";
constexpr const char* kStatePath = "/uic/infoquery.php";

// The rows cover the states in turn: 2 accepted, 1 under review, 0 nothing uploaded, and a last
// row with no status at all. Tests address them by position, so row 2 is id 16 and row 3 is id 13;
// reordering the rows breaks them. Some rows leave out the description, and "#" separates the
// parts of the others.
constexpr const char* kList = R"({"retcode":1,"info":[
    {"id":2,"status":2,"name":"Identity","description":"a#b"},
    {"id":9,"status":1,"name":"Education"},
    {"id":16,"status":0,"name":"Property","description":"x#y#z"},
    {"id":13,"status":0,"name":"Driving licence"},
    {"id":20,"name":"Car"}]})";

std::shared_ptr<kit::ui::Image> certPicture()
{
    // Four bytes for each of the 64 pixels, all of one value, so two encodings of the picture can
    // be compared.
    std::vector<std::uint8_t> rgba(8 * 8 * 4, 90);
    return std::make_shared<kit::ui::Image>(8, 8, 1, rgba);
}

} // namespace

class AuthenticateTest : public ProfilePageTest {
protected:
    // Makes the list through the registry by name, as the program does, and runs the loop so that
    // the list reply has been handled on return. The reply for the list path must already be
    // scripted.
    std::shared_ptr<AuthenticateListViewController> openList()
    {
        auto list = std::dynamic_pointer_cast<AuthenticateListViewController>(
            ScreenRegistry::shared().makeScreen(ScreenRequest("AuthenticateListViewController")));
        navigation->pushViewController(list, false);
        run();
        return list;
    }

    // Asks the list itself for each cell instead of looking at the screen, so rows scrolled out of
    // sight are counted too.
    std::vector<std::string> marks(AuthenticateListViewController& list)
    {
        std::vector<std::string> texts;
        auto& table = *list.tableView();
        for (int row = 0; row < list.numberOfRowsInSection(table, 0); ++row)
            texts.push_back(list.cellForRowAtIndexPath(table, { 0, row })->detailTextLabel()->text());
        return texts;
    }

    // Whether the list shows its "nothing to show" view.
    bool showsEmptyView() const { return driver.findByType<EmptyContentView>() != nullptr; }

    // The upload screen the row opens, or nothing.
    std::shared_ptr<AuthenticateViewController> select(AuthenticateListViewController& list, int row)
    {
        list.didSelectRowAtIndexPath(*list.tableView(), { 0, row });
        run();
        // When the row opens nothing, the list is still on top and the cast gives null. An upload
        // screen left from an earlier call would be returned just the same, so pop it before
        // selecting another row.
        return std::dynamic_pointer_cast<AuthenticateViewController>(navigation->topViewController());
    }
};

TEST_F(AuthenticateTest, theListMarksEachKindAndOpensOnlyThoseWithoutProof)
{
    fake.respond("GET", kCertListPath, kList);
    auto list = openList();
    // Comparing the whole list of queries also proves that opening the screen asks once and no
    // more.
    EXPECT_EQ(queriesTo(kCertListPath), (std::vector<std::string> { "uid=4242&token=t1&lang=en" }));
    EXPECT_EQ(list->title(), text("more_my_auth"));
    // Row by row: 2 gives the success mark, 1 the checking mark, 0 twice the not-uploaded mark,
    // and the missing status the success mark again.
    EXPECT_EQ(marks(*list),
        (std::vector<std::string> { text("more_auth_sucess"), text("more_avatar_checkState"),
            text("more_auth_notupload"), text("more_auth_notupload"), text("more_auth_sucess") }));
    EXPECT_FALSE(select(*list, 0));
    EXPECT_FALSE(select(*list, 4)); // No state counts as accepted.

    auto property = select(*list, 2);
    ASSERT_TRUE(property);
    // The description "x#y#z" is split at "#" into three boxes, which follow the title and
    // subtitle of the kind.
    EXPECT_EQ(explanationIn(driver),
        (std::vector<std::string> { text("more_authProperty_title"), text("more_authProperty_subTitle"), "x", "y",
            "z" }));
    // Back to the list, so that the next selection is judged by the screen it opens and not by
    // this one.
    navigation->popViewControllerAnimated(false);
    run();

    // A kind the client does not know keeps its own title and the general texts.
    auto other = select(*list, 3);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->title(), "Driving licence");
    // One empty box.
    EXPECT_EQ(explanationIn(driver),
        (std::vector<std::string> { "Driving licence", text("more_authIdentifty_subTitle"), "" }));
    EXPECT_TRUE(driver.findByText(text("more_authupload_cer")));
}

TEST_F(AuthenticateTest, aRefusedOrFailedListShowsTheErrorViewAndKeepsTheRows)
{
    fake.respond("GET", kCertListPath, kList);
    auto list = openList();
    auto& table = *list->tableView();
    // Five rows are the starting point that the refused reply below must leave alone.
    ASSERT_EQ(table.numberOfRowsInSection(0), 5);
    EXPECT_FALSE(showsEmptyView());

    // The refused reply carries an empty "info" on purpose: if the list took the rows without
    // looking at "retcode", the count would drop from five to zero.
    fake.respond("GET", kCertListPath, R"({"retcode":-4,"info":[]})");
    list->reloadTableViewDataSource();
    run();
    EXPECT_EQ(table.numberOfRowsInSection(0), 5);
    EXPECT_TRUE(showsEmptyView());
    EXPECT_TRUE(driver.findByText(text("connect_err_list")));

    fake.respond("GET", kCertListPath, FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    list->reloadTableViewDataSource();
    run();
    EXPECT_TRUE(showsEmptyView());
    EXPECT_NE(shownTip(list.get()), "");

    // An accepted empty list differs from a refused one: it does clear the rows, and it also takes
    // away the error view left by the failure before it.
    fake.respond("GET", kCertListPath, R"({"retcode":1,"info":[]})");
    list->reloadTableViewDataSource();
    run();
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
    EXPECT_FALSE(showsEmptyView());
}

TEST_F(AuthenticateTest, aSentProofIsReadBackIntoTheProfileAndTheList)
{
    // The profile starts with a name and a state for kind 2, so the check at the end can tell a
    // merge from a replacement of the whole "238" entry.
    me->infoDic = { { "3", "Ann" }, { "238", { { "2", "2" } } } };
    fake.respond("GET", kCertListPath, kList);
    auto list = openList();
    auto upload = select(*list, 2);
    ASSERT_TRUE(upload);
    auto ok = upload->navigationItem()->rightBarButtonItem();
    EXPECT_EQ(ok->title(), text("ok"));
    EXPECT_FALSE(ok->isEnabled());
    upload->uploadAuthenPhoto(); // Nothing picked yet.
    run();
    EXPECT_TRUE(fake.requestsTo(kCertUploadPath).empty());

    EXPECT_TRUE(driver.findByText(text("more_authproperty_hint")));
    // Picking the photo is what enables "ok" and removes the hint; until then a call to upload
    // sends nothing.
    upload->didPickPhoto(certPicture());
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_FALSE(driver.findByText(text("more_authproperty_hint")));

    // A refused upload keeps the photo, so "ok" sends it again.
    fake.respond("POST", kCertUploadPath, R"({"retcode":-1})");
    upload->uploadAuthenPhoto();
    run();
    EXPECT_EQ(shownTip(upload.get()), "Certification failed");
    fake.respond("POST", kCertUploadPath, R"({"retcode":1})");
    // The answer names kinds 9 and 16, but only 16 was uploaded. The profile must gain "16" and
    // not "9", so just the entry of the uploaded kind is taken over.
    fake.respond("GET", kStatePath, R"({"retcode":1,"userinfo":{"238":{"9":"1","16":"1"}}})");
    upload->uploadAuthenPhoto();
    run();
    auto uploads = fake.requestsTo(kCertUploadPath);
    ASSERT_EQ(uploads.size(), 2u);
    // The same photo both times (the multipart boundary differs).
    auto part = [](const std::string& body) { return body.substr(body.find("name=\"upload_file\"")); };
    // Starting at the field name skips the boundary at the head of the body. If the field were
    // missing, find would return npos and substr would throw, so the test would still fail.
    EXPECT_EQ(part(uploads[0].body).substr(0, 400), part(uploads[1].body).substr(0, 400));
    // The line breaks on both sides make "16" match as the whole value of the form field, not as
    // part of a longer number.
    EXPECT_NE(uploads[1].body.find("name=\"type\"\r\n\r\n16\r\n"), std::string::npos);
    // One query after two uploads: the refused upload does not read the state back.
    EXPECT_EQ(queriesTo(kStatePath),
        (std::vector<std::string> { "q_uid=4242&userinfotypes=[238]&token=t1&uid=4242&ifself=1" }));

    EXPECT_EQ(me->infoDic["238"], (kit::Value { { "2", "2" }, { "16", "1" } }));
    EXPECT_EQ(me->infoDic["3"], "Ann");
    EXPECT_EQ(shownTip(upload.get()), text("photo_upload_ok"));
    // Row 2 moves from not uploaded to under review because the state read back is 1; the list is
    // not requested again by the test.
    EXPECT_EQ(marks(*list)[2], text("more_avatar_checkState"));
    // The screen stays for a while after the success tip and then closes itself. The loop's clock
    // is moved by hand, so the test does not really wait.
    advance(2.1);
    EXPECT_EQ(navigation->topViewController(), list);
}

TEST_F(AuthenticateTest, aStateThatCannotBeReadBackCountsAsUnderReview)
{
    struct Case {
        const char* name;
        FakeReply reply;
    };
    // Three ways to learn nothing about kind 9 after a successful upload: an answer about another
    // kind, a refusal and a network failure. Each must end in the same result.
    const Case cases[] = {
        { "no entry for the kind", FakeReply::json(R"({"retcode":1,"userinfo":{"238":{"2":"2"}}})") },
        { "refused", FakeReply::json(R"({"retcode":-3})") },
        { "failed", FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one member, so the profile is emptied each time; otherwise a state
        // written by one case could hide in the next.
        me->infoDic = kit::Value::object();
        auto upload = AuthenticateViewController::init();
        upload->setAuthType(1);
        // Any shared object will do as the observing party; it stays alive until the end of the
        // case, after the callback has been checked.
        auto opener = std::make_shared<int>();
        std::vector<int> states;
        upload->setObserveObj(opener, [&states](int state) { states.push_back(state); });
        navigation->pushViewController(upload, false);
        run();
        // Cleared after the screen is pushed and before the replies are scripted, so that request
        // 0 below is this case's own upload.
        fake.clear();
        fake.respond("POST", kCertUploadPath, R"({"retcode":1})");
        fake.respond("GET", kStatePath, c.reply);
        upload->didPickPhoto(certPicture());
        upload->uploadAuthenPhoto();
        run();
        // Kind 1 in the view's numbering goes out as type 9, the id that the list uses for
        // Education.
        EXPECT_NE(fake.requestsTo(kCertUploadPath).at(0).body.find("name=\"type\"\r\n\r\n9\r\n"), std::string::npos);
        // The observer is told exactly once, with 1 for under review, while the profile stays
        // empty: the assumed state is passed on but not stored.
        EXPECT_EQ(states, std::vector<int> { 1 });
        EXPECT_EQ(me->infoDic, kit::Value::object());
        advance(2.1);
        EXPECT_NE(navigation->topViewController(), upload);
    }
}

// The upload button's two hint lines (16 and 13 points high) show their texts whole, for every kind.
TEST_F(AuthenticateTest, theUploadHintsFitTheirLines)
{
    auto view = AuthenticateView::initWithFrame({ 0, 0, 320, 480 });
    for (int kind : { 0, 1, 2, 5 }) {
        SCOPED_TRACE(kind);
        view->setAuthType(kind);
        for (int tag : { 10, 11 }) {
            auto hint = std::dynamic_pointer_cast<kit::ui::Label>(view->viewWithTag(tag));
            ASSERT_TRUE(hint);
            // Half a point of excess is allowed for the height: a line of 16.4 points passes in a
            // 16-point label, one of 16.6 does not. The width below has no such allowance.
            EXPECT_LE(kit::ui::TextMeasurer::lineHeight(hint->font()), hint->bounds().height() + 0.5);
            EXPECT_LE(kit::ui::TextMeasurer::widthOfText(hint->text(), hint->font()), hint->bounds().width());
        }
    }
}

// Each kind's explanation fills the row of squares the view lays across its width (four, 75 points
// apart from x 13), each part whole within its square's 50 by 38 text box.
TEST_F(AuthenticateTest, eachKindsExplanationsFillTheRowOfSquares)
{
    const auto font = kit::ui::Font::systemFont(10);
    for (const char* key :
        { "personal_auth_indentifier_desc", "personal_auth_education_desc", "personal_auth_money_desc" }) {
        SCOPED_TRACE(key);
        const auto parts = kit::text::split(text(key), "#");
        // Four parts need exactly three "#" in the text. The squares begin at x 13, 88, 163 and
        // 238, so a fifth part would start at 313, almost at the edge of a view 320 wide.
        EXPECT_EQ(parts.size(), 4u);
        for (const auto& part : parts) {
            // The text is wrapped at 50 points, so a longer translation grows downwards and runs
            // into the limit of 38.
            const auto size =
                kit::ui::TextMeasurer::sizeOfText(part, font, { 50, 0 }, kit::ui::LineBreakMode::WordWrap);
            EXPECT_LE(size.width, 50) << part;
            EXPECT_LE(size.height, 38) << part;
        }
    }
}

TEST_F(AuthenticateTest, explanationsAndLanguage)
{
    auto view = AuthenticateView::initWithFrame({ 0, 0, 320, 480 });
    auto texts = [&view] {
        // A setter only takes effect in the drawn texts once the view has redrawn, so the pending
        // drawing is done before they are read.
        view->displayIfNeeded();
        return view->drawnTexts();
    };
    EXPECT_TRUE(texts().empty());
    view->setComfortString("one#two#three");
    EXPECT_EQ(texts(), (std::vector<std::string> { "one", "two", "three" }));
    // Choosing the kind after the explanations adds the title and subtitle in front and keeps the
    // three parts already set.
    view->setAuthType(0);
    EXPECT_EQ(texts(),
        (std::vector<std::string> { text("more_authIdentifty_title"), text("more_authIdentifty_subTitle2"), "one",
            "two", "three" }));

    struct Case {
        const char* first;
        const char* lang;
    };
    // "zh-HK" expects "en", so a "zh" prefix alone is not enough to count as Chinese; a language
    // such as "fr" falls back to "en" too.
    for (const auto& c :
        { Case { "zh-Hans", "zh" }, Case { "zh-Hant", "zh" }, Case { "zh-HK", "en" }, Case { "fr", "en" } }) {
        SCOPED_TRACE(c.first);
        kit::UserDefaults::standard().setObject("AppleLanguages", kit::Value::array({ c.first }));
        EXPECT_EQ(AuthenticateRequests::getCurrentLanguage(), c.lang);
    }
}

} // namespace zelmora::testing
