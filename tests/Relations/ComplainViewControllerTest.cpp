#include "Relations/ComplainViewController.h"
#include "Relations/ComplainHeaderView.h"

#include "Common/ZMPlaceHolderTextView.h"
#include "Handoff/MemberScreens.h"
#include "tests/Relations/RelationTestSupport.h"

#include "kit/media/Image.h"
#include "kit/testing/FakeTransport.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;

constexpr const char* kInfoPath = "/uic/infoquery.php";
constexpr const char* kReportPath = "/app.php";

using kit::testing::formField;

std::shared_ptr<UserInfo> knownMember(uint32_t uid)
{
    auto member = std::make_shared<UserInfo>();
    member->uid = uid;
    member->sex = "f";
    member->nickName = "Lily";
    member->age = 28;
    member->degree = "30";
    member->avatarURL = "http://a/lily.jpg";
    member->avatarImage = kit::ui::Image::imageNamed("image_loading_m");
    return member;
}

class ComplainViewControllerTest : public RelationScreensTest {
protected:
    void open(std::shared_ptr<UserInfo> member, uint32_t comeFrom = 6)
    {
        show(kit::ui::ViewController::create());
        screen = std::dynamic_pointer_cast<ComplainViewController>(
            ScreenRegistry::shared().makeScreen(MemberScreens::complaint(std::move(member), comeFrom)));
        ASSERT_TRUE(screen);
        navigation->pushViewController(screen, false);
        run();
        table()->layoutIfNeeded();
    }

    std::shared_ptr<kit::ui::TableView> table() const
    {
        return kit::testing::UiDriver(screen->view()).findByType<kit::ui::TableView>();
    }
    std::shared_ptr<kit::ui::PickerView> picker() const
    {
        return kit::testing::UiDriver(screen->view()).findByType<kit::ui::PickerView>();
    }
    std::shared_ptr<ZMPlaceHolderTextView> statement() const
    {
        return kit::testing::UiDriver(screen->view()).findByType<ZMPlaceHolderTextView>();
    }
    // The foot of the form: the phone field, the agreement's check box and the send button.
    kit::testing::UiDriver foot() const { return kit::testing::UiDriver(table()->tableFooterView()); }
    std::shared_ptr<kit::ui::View> agreement() const
    {
        return foot().find([](const kit::ui::View& view) {
            auto box = dynamic_cast<const kit::ui::Button*>(&view);
            return box && box->currentImage() && box->currentImage()->name().ends_with("check_red");
        });
    }

    void chooseReason(int row)
    {
        ASSERT_TRUE(driver.selectRow(table(), { 3, 0 }));
        run();
        if (row > 0)
            picker()->pickRowByUser(row, 0);
    }

    void fillIn(const std::string& text = "He asked me for money twice.", const std::string& phone = "13812345678")
    {
        statement()->setText(text);
        foot().findByType<kit::ui::TextField>()->setText(phone);
    }

    // As a person reaches the foot of the form: a drag, which also ends editing and closes the picker.
    void dragToTheFoot()
    {
        auto form = table();
        form->layoutIfNeeded();
        double bottom = std::max(0.0, form->contentSize().height - form->bounds().height());
        ASSERT_TRUE(driver.drag(form, { { 0, bottom / 2 }, { 0, bottom } }));
        run();
    }

    void send()
    {
        dragToTheFoot();
        ASSERT_TRUE(driver.tapText(text("complain_btn")));
        run();
    }

    std::shared_ptr<kit::ui::TextField> detailField(int row)
    {
        EXPECT_TRUE(driver.scrollToRow(table(), { 1, row }));
        auto cell = table()->cellForRowAtIndexPath({ 1, row });
        return cell ? kit::testing::UiDriver(cell).findByType<kit::ui::TextField>() : nullptr;
    }

    std::string alertMessage() const
    {
        auto alert = std::dynamic_pointer_cast<kit::ui::AlertView>(kit::ui::AlertPresenter::shared().topView());
        return alert ? alert->message() : "(none)";
    }

    std::shared_ptr<ComplainViewController> screen;
};

// The explanations above the fields and the reason run across rows as wide as the screen: they
// keep the ten points their width leaves on each side instead of touching its left edge.
TEST_F(ComplainViewControllerTest, theExplanationsStandClearOfTheScreensEdges)
{
    open(knownMember(7));
    double width = screen->view()->bounds().width();
    for (int section : { 0, 2 }) {
        SCOPED_TRACE(section);
        ASSERT_TRUE(driver.scrollToRow(table(), { section, 0 }));
        auto cell = table()->cellForRowAtIndexPath({ section, 0 });
        ASSERT_TRUE(cell);
        auto labels = kit::testing::UiDriver(cell).findAllByType<kit::ui::Label>();
        ASSERT_FALSE(labels.empty());
        for (const auto& label : labels) {
            auto onScreen = label->convertRectToView(label->bounds(), nullptr);
            EXPECT_NEAR(onScreen.minX(), 10, 0.5) << label->text();
            EXPECT_NEAR(width - onScreen.maxX(), 10, 0.5) << label->text();
        }
    }
}

TEST_F(ComplainViewControllerTest, onlyTheMissingProfileFieldsAreAskedFor)
{
    struct Case {
        const char* name;
        std::function<void(UserInfo&)> forget;
        uint32_t comeFrom;
        std::string query; // "(none)": nothing is asked.
    };
    const Case cases[] = {
        { "complete", [](UserInfo&) {}, 6, "(none)" },
        { "only the uid",
            [](UserInfo& member) {
                member.sex.clear();
                member.nickName.clear();
                member.age = 0;
                member.degree.clear();
                member.avatarURL.clear();
            },
            1, "q_uid=123&userinfotypes=[2,3,5,6,104,221]&token=t1&uid=4242&src=3&clientid=11&popup=1&ifself=0" },
        { "education and avatar",
            [](UserInfo& member) {
                member.degree.clear();
                member.avatarURL.clear();
            },
            10, "q_uid=123&userinfotypes=[104,221]&token=t1&uid=4242&src=4&clientid=11&popup=1&ifself=0" },
        { "age from an unknown opener", [](UserInfo& member) { member.age = 0; }, 601,
            "q_uid=123&userinfotypes=[5,6]&token=t1&uid=4242&src=0&clientid=11&popup=1&ifself=0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto member = knownMember(123);
        c.forget(*member);
        size_t before = fake.requestsTo(kInfoPath).size();
        open(member, c.comeFrom);
        EXPECT_EQ(fake.requestsTo(kInfoPath).size() - before, c.query == "(none)" ? 0u : 1u);
        if (c.query != "(none)") {
            EXPECT_EQ(lastQuery(kInfoPath), c.query);
        }
    }
}

TEST_F(ComplainViewControllerTest, theProfileReplyFillsOnlyWhatTheMemberLacks)
{
    fake.respond("GET", kInfoPath,
        R"({"retcode":1,"userinfo":{"2":"f","3":"Mei","5":"0101","6":"1996","104":"30","221":""}})");
    auto member = std::make_shared<UserInfo>();
    member->uid = 123;
    member->nickName = "Lily";
    open(member);
    EXPECT_EQ(member->nickName, "Lily") << "a known nickname stays";
    EXPECT_EQ(member->sex, "f");
    EXPECT_GT(member->age, 0u);
    EXPECT_EQ(member->degree, "30");
    EXPECT_EQ(ComplainHeaderView::memberNumberText(123), " (1000123)");
    EXPECT_EQ(ComplainHeaderView::detailsText(*member), "Female, 30 years, Associate's");
}

TEST_F(ComplainViewControllerTest, theReportCarriesTheFormAndTheMemberNumber)
{
    fake.respond("POST", kReportPath, R"({"retcode":1})");
    open(knownMember(123));
    ASSERT_EQ(table()->numberOfRowsInSection(1), 6) << "the details one may give";
    // A detail filled in and then emptied is neither checked nor sent.
    auto qq = detailField(3);
    ASSERT_TRUE(qq);
    ASSERT_TRUE(driver.replaceText(qq, "0"));
    ASSERT_TRUE(driver.replaceText(qq, ""));
    auto email = detailField(4);
    ASSERT_TRUE(email);
    ASSERT_TRUE(driver.replaceText(email, "he@example.com"));
    chooseReason(0);
    EXPECT_TRUE(picker());
    fillIn();
    send();

    auto sent = fake.requestsTo(kReportPath);
    ASSERT_EQ(sent.size(), 1u) << shownTip(screen.get());
    const auto& body = sent[0].body;
    EXPECT_EQ(sent[0].method, "POST");
    const std::pair<const char*, const char*> fields[] = { { "action", "report" }, { "uid", "4242" }, { "token", "t1" },
        { "fun", "add" }, { "phone_num", "13812345678" }, { "reason", "1" }, { "report_uid", "1000123" },
        { "read", "1" }, { "content", "He asked me for money twice." }, { "report_email", "he@example.com" } };
    for (const auto& [name, value] : fields)
        EXPECT_EQ(formField(body, name), std::optional<std::string>(value)) << name;
    EXPECT_FALSE(formField(body, "report_qq")) << "an emptied detail is not sent";

    // The confirmation's button goes back to the screen before.
    EXPECT_EQ(alertMessage(), text("complain_success"));
    ASSERT_TRUE(driver.pressAlertButton(text("ok")));
    run();
    EXPECT_NE(navigation->topViewController(), screen);
}

TEST_F(ComplainViewControllerTest, theChosenReasonIsSentFromOne)
{
    fake.respond("POST", kReportPath, R"({"retcode":1})");
    open(knownMember(123));
    chooseReason(2);
    fillIn();
    send();
    ASSERT_EQ(fake.requestsTo(kReportPath).size(), 1u);
    EXPECT_EQ(formField(fake.requestsTo(kReportPath)[0].body, "reason"), std::optional<std::string>("3"));
}

TEST_F(ComplainViewControllerTest, aRefusedOrLostReportKeepsTheFormForAnotherTry)
{
    open(knownMember(123));
    chooseReason(0);
    fillIn();
    for (auto reply :
        { FakeReply::json(R"({"retcode":0})"), FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet) }) {
        fake.respond("POST", kReportPath, reply);
        send();
        EXPECT_EQ(shownTip(screen.get()), text("complain_failed"));
        EXPECT_EQ(navigation->topViewController(), screen);
        EXPECT_EQ(statement()->text(), "He asked me for money twice.");
        advance(3);
    }
    EXPECT_EQ(fake.requestsTo(kReportPath).size(), 2u);
}

TEST_F(ComplainViewControllerTest, theAgreementIsCheckedBeforeAnythingElse)
{
    open(knownMember(123));
    dragToTheFoot();
    ASSERT_TRUE(driver.tap(agreement()));
    send();
    EXPECT_EQ(alertMessage(), text("disclaimer_agree_tip"));
    ASSERT_TRUE(driver.pressAlertButton(text("ok")));
    run();
    ASSERT_TRUE(driver.tap(agreement()));
    fillIn("Too short.");
    send();
    EXPECT_EQ(shownTip(screen.get()), text("complain_error_reason"));
    EXPECT_TRUE(fake.requestsTo(kReportPath).empty());
}

} // namespace
} // namespace zelmora::testing
