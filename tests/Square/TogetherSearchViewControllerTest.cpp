#include "Square/TogetherSearchViewController.h"

#include "Square/LoveMailOutbox.h"
#include "tests/Square/MeetTestSupport.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora::testing {
namespace {

using State = TogetherSearchViewController::State;

// Members 200, 201, ... with pictures "/p/t<i>.png"; `special` marks the one the service pairs.
kit::testing::FakeReply members(int count, int special = -1)
{
    kit::Value uids = kit::Value::array();
    for (int i = 0; i < count; ++i) {
        uids.push_back({ { "uid", 200 + i }, { "2", "f" }, { "3", "Member " + std::to_string(i) },
            { "221", "http://img.test/p/t" + std::to_string(i) + ".png" }, { "special", i == special ? 1 : 0 } });
    }
    return kit::testing::FakeReply::json(kit::Value({ { "retcode", 1 }, { "uids", uids } }).dump());
}

class TogetherSearchViewControllerTest : public SquareScreenTest {
protected:
    TogetherSearchViewControllerTest()
    {
        replies["getuidlist"] = members(3);
        ShareData::sharedInstance().setSystemSetting(true);
    }

    void open()
    {
        together = TogetherSearchViewController::create();
        push(together);
    }

    void press(const std::shared_ptr<kit::ui::Button>& button)
    {
        ASSERT_FALSE(button->isHidden());
        button->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
        run();
    }

    std::vector<std::string> loveMails() const
    {
        std::vector<std::string> mails;
        for (const auto& request : fake.requestsTo("/msg/dosend.php"))
            mails.push_back(queryText(request));
        return mails;
    }

    static std::string mailTo(int uid)
    {
        return "from=4242&to=" + std::to_string(uid) + "&withtype=1&token=t1&clientid=11&src=515&lang=en";
    }

    std::shared_ptr<kit::ui::View> popup() const
    {
        return together->view()->viewWithTag(TogetherSearchViewController::kPopupTag);
    }

    std::shared_ptr<TogetherSearchViewController> together;
};

TEST_F(TogetherSearchViewControllerTest, likingEveryMemberSendsAMailToEachAndEndsTheGo)
{
    open();
    EXPECT_EQ(queryText(fake.requestsTo("/app.php").at(0)), "action=heartmeet&fun=getuidlist&uid=4242&token=t1");
    EXPECT_EQ(together->state(), State::Showing);
    EXPECT_EQ(picturesAsked(), (std::vector<std::string> { "/p/t0.png", "/p/t1.png" }));
    for (int i = 0; i < 3; ++i)
        press(together->loveBtn());
    EXPECT_EQ(loveMails(), (std::vector<std::string> { mailTo(200), mailTo(201), mailTo(202) }));
    EXPECT_EQ(together->state(), State::Over);
    EXPECT_TRUE(together->loveBtn()->isHidden());
    EXPECT_FALSE(together->longBtn()->isHidden());
    EXPECT_EQ(together->longBtn()->currentTitle(), kit::localized("square_together_gainAgain"));
    EXPECT_EQ(together->searchHintLable()->text(), kit::localized("square_together_nolove"));

    press(together->longBtn());
    EXPECT_EQ(fake.requestsTo("/app.php").size(), 2u) << "another go";
    EXPECT_EQ(together->state(), State::Showing);
    EXPECT_EQ(together->curentIndex(), 0u);
}

TEST_F(TogetherSearchViewControllerTest, passMovesOnWithoutMailAndEndsTheGoOnTheLast)
{
    struct Case {
        const char* name;
        std::vector<bool> likes; // In order; true is like.
        size_t mails;
    };
    const Case cases[] = {
        { "pass, pass, pass", { false, false, false }, 0 },
        { "like, like, pass on the last", { true, true, false }, 2 },
        { "pass on the second moves to the third", { true, false, true }, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        fake.respondWith([this](const kit::testing::FakeRequest& request) { return answer(request); });
        open();
        for (size_t i = 0; i < c.likes.size(); ++i) {
            EXPECT_EQ(together->curentIndex(), i);
            press(c.likes[i] ? together->loveBtn() : together->unLoveBtn());
        }
        EXPECT_EQ(together->state(), State::Over);
        EXPECT_EQ(loveMails().size(), c.mails);
        navigation->popViewControllerAnimated(false);
        run();
    }
}

TEST_F(TogetherSearchViewControllerTest, aSpecialMemberOpensThePairingPopupWhichOffersAGift)
{
    replies["getuidlist"] = members(3, 1);
    open();
    press(together->loveBtn());
    EXPECT_FALSE(popup());
    press(together->loveBtn());
    ASSERT_TRUE(popup());
    EXPECT_EQ(together->loveNum(), 1u);
    EXPECT_EQ(together->loveUser()->uid, 201u);
    EXPECT_EQ(together->curentIndex(), 2u) << "the game moved on behind the popup";

    ASSERT_FALSE(driver.tapText(kit::localized("square_togther_sendlove")).isError());
    run();
    EXPECT_EQ(intercepts, std::vector<uint32_t> { 201 });
    EXPECT_TRUE(popup()) << "the popup stays under the gift offer";

    ASSERT_FALSE(driver.tapText(kit::localized("more_findfate_abandon")).isError());
    run();
    EXPECT_FALSE(popup());
    EXPECT_FALSE(together->loveUser());

    press(together->loveBtn());
    EXPECT_EQ(together->state(), State::Over);
    EXPECT_EQ(together->searchHintLable()->text(), kit::format(kit::localized("square_together_somelove").c_str(), 1));
}

TEST_F(TogetherSearchViewControllerTest, theSearchReplyDecidesTheState)
{
    struct Case {
        kit::testing::FakeReply reply;
        int32_t state;
        const char* hint;
    };
    const Case cases[] = {
        { kit::testing::FakeReply::json(R"({"retcode":1,"uids":[]})"), State::NobodyFound, "square_togther_noruselt" },
        { kit::testing::FakeReply::json(R"({"retcode":1})"), State::NobodyFound, "square_togther_noruselt" },
        { kit::testing::FakeReply::json(R"({"retcode":-1})"), State::NobodyFound, "square_togther_noruselt" },
        { kit::testing::FakeReply::json(R"({"retcode":0})"), State::Refused, "square_together_noresult" },
        { kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet), State::Searching,
            "square_Together_hint" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        replies["getuidlist"] = c.reply;
        open();
        EXPECT_EQ(together->state(), c.state);
        EXPECT_EQ(together->searchHintLable()->text(), kit::localized(c.hint));
        EXPECT_TRUE(together->loveBtn()->isHidden());
        EXPECT_EQ(together->longBtn()->isHidden(), c.state != State::NobodyFound);
        if (c.state != State::Searching) {
            EXPECT_EQ(together->resultBGImageView()->image()->name(), "sex_m");
        }
        navigation->popViewControllerAnimated(false);
        run();
    }
}

TEST_F(TogetherSearchViewControllerTest, theLoveMailCarriesTheMembersOwnGreetingWhenTheServicesIsOff)
{
    ShareData::sharedInstance().setSystemSetting(false);
    ShareData::sharedInstance().setMatchSettingContent("Hi & let's talk");
    open();
    press(together->loveBtn());
    ASSERT_EQ(fake.requestsTo("/msg/dosend.php").size(), 1u);
    EXPECT_EQ(fake.requestsTo("/msg/dosend.php")[0].query.value_or(""),
        "from=4242&to=200&subject=sent_from_iphone&content=Hi%20%26%20let%27s%20talk&token=t1&clientid=11&src=515&lang="
        "en");
}

TEST_F(TogetherSearchViewControllerTest, loveMailsOnTheirWayOutliveTheScreenAndDoNotDropEachOther)
{
    replies["/msg/dosend.php"] = kit::testing::FakeReply::json(R"({"retcode":1})").after(5);
    open();
    press(together->loveBtn());
    press(together->loveBtn());
    EXPECT_EQ(LoveMailOutbox::shared()->mailsOnTheirWay(), 2u);
    navigation->popViewControllerAnimated(false);
    run();
    together.reset();
    run();
    EXPECT_EQ(LoveMailOutbox::shared()->mailsOnTheirWay(), 2u);
    advance(5);
    EXPECT_EQ(LoveMailOutbox::shared()->mailsOnTheirWay(), 0u);
    EXPECT_EQ(fake.pendingCount(), 0u);
}

TEST_F(TogetherSearchViewControllerTest, theUploadOutcomeDecidesWhetherTheScreenStays)
{
    struct Case {
        kit::testing::FakeReply reply;
        const char* tip;
        bool stays;
    };
    const Case cases[] = {
        { kit::testing::FakeReply::json(R"({"retcode":-1026,"msg":-3})"), "photo_upload_err_limit", true },
        { kit::testing::FakeReply::json(R"({"retcode":1})"), "photo_upload_ok", false },
        { kit::testing::FakeReply::json(R"({"retcode":-1026,"msg":0})"), "photo_upload_err", false },
        { kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet), "upload_photo_err", false },
    };
    replies["getuidlist"] = kit::testing::FakeReply::json(R"({"retcode":-1})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        picks.clear();
        replies["/photo/http_upload.php"] = c.reply;
        open();
        press(together->longBtn());
        ASSERT_EQ(picks.size(), 1u);
        picks[0].finished(std::make_shared<kit::ui::Image>(320, 480, 1));
        run();

        auto uploads = fake.requestsTo("/photo/http_upload.php");
        ASSERT_FALSE(uploads.empty());
        EXPECT_NE(uploads.back().body.find("photo"), std::string::npos);
        EXPECT_EQ(shownTip(together.get()), kit::localized(c.tip));
        advance(TogetherSearchViewController::kPopSeconds);
        EXPECT_EQ(navigation->topViewController() == together, c.stays);
        if (c.stays) {
            navigation->popViewControllerAnimated(false);
            run();
        }
    }
}

} // namespace
} // namespace zelmora::testing
