#include "Profile/AuthenticateListViewController.h"
#include "Profile/AuthenticateRequests.h"
#include "Profile/AuthenticateView.h"
#include "Profile/AuthenticateViewController.h"
#include "tests/Profile/ProfilePageTestSupport.h"

#include "Common/EmptyContentView.h"

#include "kit/foundation/UserDefaults.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

using kit::testing::FakeReply;

namespace zelmora::testing {
namespace {

constexpr const char* kListPath = "/photo/http_certget.php";
constexpr const char* kUploadPath = "/photo/http_certupload.php";
constexpr const char* kStatePath = "/uic/infoquery.php";

constexpr const char* kList = R"({"retcode":1,"info":[
    {"id":2,"status":2,"name":"Identity","description":"a#b"},
    {"id":9,"status":1,"name":"Education"},
    {"id":16,"status":0,"name":"Property","description":"x#y#z"},
    {"id":13,"status":0,"name":"Driving licence"},
    {"id":20,"name":"Car"}]})";

std::shared_ptr<kit::ui::Image> picture()
{
    std::vector<std::uint8_t> rgba(8 * 8 * 4, 90);
    return std::make_shared<kit::ui::Image>(8, 8, 1, rgba);
}

} // namespace

class AuthenticateTest : public ProfilePageTest {
protected:
    std::shared_ptr<AuthenticateListViewController> openList()
    {
        auto list = std::dynamic_pointer_cast<AuthenticateListViewController>(
            ScreenRegistry::shared().makeScreen(ScreenRequest("AuthenticateListViewController")));
        navigation->pushViewController(list, false);
        run();
        return list;
    }

    std::vector<std::string> marks(AuthenticateListViewController& list)
    {
        std::vector<std::string> texts;
        auto& table = *list.tableView();
        for (int row = 0; row < list.numberOfRowsInSection(table, 0); ++row)
            texts.push_back(list.cellForRowAtIndexPath(table, { 0, row })->detailTextLabel()->text());
        return texts;
    }

    // The upload screen the row opens, or nothing.
    std::shared_ptr<AuthenticateViewController> select(AuthenticateListViewController& list, int row)
    {
        list.didSelectRowAtIndexPath(*list.tableView(), { 0, row });
        run();
        return std::dynamic_pointer_cast<AuthenticateViewController>(navigation->topViewController());
    }
};

TEST_F(AuthenticateTest, theListMarksEachKindAndOpensOnlyThoseWithoutProof)
{
    fake.respond("GET", kListPath, kList);
    auto list = openList();
    EXPECT_EQ(queriesTo(kListPath), (std::vector<std::string> { "uid=4242&token=t1&lang=en" }));
    EXPECT_EQ(list->title(), text("more_my_auth"));
    EXPECT_EQ(marks(*list),
        (std::vector<std::string> { text("more_auth_sucess"), text("more_avatar_checkState"),
            text("more_auth_notupload"), text("more_auth_notupload"), text("more_auth_sucess") }));
    EXPECT_FALSE(select(*list, 0));
    EXPECT_FALSE(select(*list, 4)); // No state counts as accepted.

    auto property = select(*list, 2);
    ASSERT_TRUE(property);
    EXPECT_EQ(property->authType(), 2);
    EXPECT_EQ(property->authView()->authTitle(), text("more_authProperty_title"));
    EXPECT_EQ(property->authView()->comforts(), (std::vector<std::string> { "x", "y", "z" }));
    navigation->popViewControllerAnimated(false);
    run();

    // A kind the client does not know keeps its own title and the general texts.
    auto other = select(*list, 3);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->authType(), 13);
    EXPECT_EQ(other->title(), "Driving licence");
    EXPECT_EQ(other->authView()->authTitle(), "Driving licence");
    EXPECT_EQ(other->authView()->authSubtitle(), text("more_authIdentifty_subTitle"));
    EXPECT_EQ(other->authView()->uploadLable()->text(), text("more_authupload_cer"));
    EXPECT_EQ(other->authView()->comforts(), (std::vector<std::string> { "" })); // One empty box.
}

TEST_F(AuthenticateTest, aRefusedOrFailedListShowsTheErrorViewAndKeepsTheRows)
{
    fake.respond("GET", kListPath, kList);
    auto list = openList();
    ASSERT_EQ(list->dataSource().size(), 5u);
    EXPECT_TRUE(list->noContentView()->isHidden());

    fake.respond("GET", kListPath, R"({"retcode":-4,"info":[]})");
    list->reloadTableViewDataSource();
    run();
    EXPECT_EQ(list->dataSource().size(), 5u);
    EXPECT_FALSE(list->noContentView()->isHidden());
    EXPECT_EQ(list->noContentView()->text()->text(), text("connect_err_list"));

    fake.respond("GET", kListPath, FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    list->reloadTableViewDataSource();
    run();
    EXPECT_FALSE(list->noContentView()->isHidden());
    EXPECT_NE(shownTip(list.get()), "");

    fake.respond("GET", kListPath, R"({"retcode":1,"info":[]})");
    list->reloadTableViewDataSource();
    run();
    EXPECT_TRUE(list->dataSource().empty());
    EXPECT_TRUE(list->noContentView()->isHidden());
}

TEST_F(AuthenticateTest, aSentProofIsReadBackIntoTheProfileAndTheList)
{
    me->infoDic = { { "3", "Ann" }, { "238", { { "2", "2" } } } };
    fake.respond("GET", kListPath, kList);
    auto list = openList();
    auto upload = select(*list, 2);
    ASSERT_TRUE(upload);
    EXPECT_FALSE(upload->okButton()->isEnabled());
    upload->uploadAuthenPhoto(); // Nothing picked yet.
    run();
    EXPECT_TRUE(fake.requestsTo(kUploadPath).empty());

    upload->didPickPhoto(picture());
    EXPECT_TRUE(upload->okButton()->isEnabled());
    EXPECT_TRUE(upload->authView()->uploadLable()->isHidden());

    // A refused upload keeps the photo, so "ok" sends it again.
    fake.respond("POST", kUploadPath, R"({"retcode":-1})");
    upload->uploadAuthenPhoto();
    run();
    EXPECT_EQ(shownTip(upload.get()), "认证失败");
    fake.respond("POST", kUploadPath, R"({"retcode":1})");
    fake.respond("GET", kStatePath, R"({"retcode":1,"userinfo":{"238":{"9":"1","16":"1"}}})");
    upload->uploadAuthenPhoto();
    run();
    auto uploads = fake.requestsTo(kUploadPath);
    ASSERT_EQ(uploads.size(), 2u);
    // The same photo both times (the multipart boundary differs).
    auto part = [](const std::string& body) { return body.substr(body.find("name=\"upload_file\"")); };
    EXPECT_EQ(part(uploads[0].body).substr(0, 400), part(uploads[1].body).substr(0, 400));
    EXPECT_NE(uploads[1].body.find("name=\"type\"\r\n\r\n16\r\n"), std::string::npos);
    EXPECT_EQ(queriesTo(kStatePath),
        (std::vector<std::string> { "q_uid=4242&userinfotypes=[238]&token=t1&uid=4242&ifself=1" }));

    EXPECT_EQ(upload->authState(), 1);
    EXPECT_EQ(me->infoDic["238"], (kit::Value { { "2", "2" }, { "16", "1" } }));
    EXPECT_EQ(me->infoDic["3"], "Ann");
    EXPECT_EQ(shownTip(upload.get()), text("photo_upload_ok"));
    EXPECT_EQ(marks(*list)[2], text("more_avatar_checkState"));
    advance(2.1);
    EXPECT_EQ(navigation->topViewController(), list);
}

TEST_F(AuthenticateTest, aStateThatCannotBeReadBackCountsAsUnderReview)
{
    struct Case {
        const char* name;
        FakeReply reply;
    };
    const Case cases[] = {
        { "no entry for the kind", FakeReply::json(R"({"retcode":1,"userinfo":{"238":{"2":"2"}}})") },
        { "refused", FakeReply::json(R"({"retcode":-3})") },
        { "failed", FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        me->infoDic = kit::Value::object();
        auto upload = AuthenticateViewController::init();
        upload->setAuthType(1);
        navigation->pushViewController(upload, false);
        run();
        fake.clear();
        fake.respond("POST", kUploadPath, R"({"retcode":1})");
        fake.respond("GET", kStatePath, c.reply);
        upload->didPickPhoto(picture());
        upload->uploadAuthenPhoto();
        run();
        EXPECT_NE(fake.requestsTo(kUploadPath).at(0).body.find("name=\"type\"\r\n\r\n9\r\n"), std::string::npos);
        EXPECT_EQ(upload->authState(), 1);
        EXPECT_EQ(me->infoDic, kit::Value::object());
        advance(2.1);
        EXPECT_NE(navigation->topViewController(), upload);
    }
}

TEST_F(AuthenticateTest, explanationsAndLanguage)
{
    auto view = AuthenticateView::initWithFrame({ 0, 0, 320, 480 });
    EXPECT_TRUE(view->comforts().empty());
    view->setComfortString("one#two#three");
    EXPECT_EQ(view->comforts().size(), 3u);
    view->setAuthType(0);
    EXPECT_EQ(view->authTitle(), text("more_authIdentifty_title"));
    EXPECT_EQ(view->authSubtitle(), text("more_authIdentifty_subTitle2"));

    struct Case {
        const char* first;
        const char* lang;
    };
    for (const auto& c :
        { Case { "zh-Hans", "zh" }, Case { "zh-Hant", "zh" }, Case { "zh-HK", "en" }, Case { "fr", "en" } }) {
        SCOPED_TRACE(c.first);
        kit::UserDefaults::standard().setObject("AppleLanguages", kit::Value::array({ c.first }));
        EXPECT_EQ(AuthenticateRequests::getCurrentLanguage(), c.lang);
    }
}

} // namespace zelmora::testing
