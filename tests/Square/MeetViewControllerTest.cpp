#include "Square/MeetViewController.h"

#include "Common/EmptyContentView.h"
#include "Common/ZelmoraLocalData.h"
#include "Handoff/NamedEvents.h"
#include "Modal/TimerManager.h"
#include "Square/MeetExpiredView.h"
#include "Square/MeetListViewController.h"
#include "tests/Square/MeetTestSupport.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora::testing {
namespace {

constexpr double kHours = 3600;

// A batch of `count` cards: member 100 + i with the picture "/p/<i>.png".
std::string batch(int count)
{
    kit::Value uids = kit::Value::array();
    for (int i = 0; i < count; ++i)
        uids.push_back(
            { { "221", "http://img.test/p/" + std::to_string(i) + ".png" }, { "uid", std::to_string(100 + i) } });
    return kit::Value({ { "retcode", 1 }, { "uids", uids } }).dump();
}

class MeetViewControllerTest : public SquareScreenTest {
protected:
    MeetViewControllerTest() { replies["findmeet"] = kit::testing::FakeReply::json(batch(8)); }

    void open()
    {
        meet = MeetViewController::create();
        push(meet);
    }

    // Leaves the screen and lets it go.
    void leave()
    {
        navigation->popViewControllerAnimated(false);
        run();
        meet.reset();
        run();
    }

    std::optional<kit::Value> archive() const
    {
        return kit::Archive::read(ZelmoraLocalData::getCurrentUserStoreagePath("meetData"));
    }

    void writeArchive(const kit::Value& root) const
    {
        ASSERT_FALSE(kit::Archive::write(ZelmoraLocalData::getCurrentUserStoreagePath("meetData"), root).isError());
    }

    // The overlay's six digits by their pictures' names ("more_meet_<d>.png").
    std::string digits() const
    {
        std::string shown;
        for (const auto& view : meet->expriedView()->digitViews()) {
            auto name = view->image() ? view->image()->name() : std::string("?");
            shown += name.size() > 10 ? name.substr(10, 1) : "?";
        }
        return shown;
    }

    std::string badge() const { return meet->countDownLable()->text(); }
    bool ticking() const { return meet->meetTimerManager()->timer() && meet->meetTimerManager()->timer()->isActive(); }

    void press(const std::shared_ptr<kit::ui::Button>& button)
    {
        ASSERT_FALSE(driver.tap(button).isError());
        run();
    }

    static std::string answerText(int uid, int control)
    {
        return "action=meetFindBack&fun=controlmeet&uid=4242&controluid=" + std::to_string(uid)
            + "&control=" + std::to_string(control) + "&token=t1";
    }

    std::shared_ptr<MeetViewController> meet;
};

TEST_F(MeetViewControllerTest, aBatchLoadsFivePicturesAheadAndEachAnswerGoesToTheAssistant)
{
    open();
    EXPECT_EQ(sentWith("findmeet"),
        std::vector<std::string> { "action=meetFindBack&fun=findmeet&uid=4242&token=t1=&" });
    EXPECT_EQ(meet->title(), kit::localized("more_meet") + "(8)");
    EXPECT_EQ(picturesAsked(),
        (std::vector<std::string> { "/p/0.png", "/p/1.png", "/p/2.png", "/p/3.png", "/p/4.png" }));
    EXPECT_TRUE(meet->otherTopImageView()->image()) << "the first card shows its picture";

    press(meet->getFateBtn());
    advance(MeetViewController::kFlightSeconds);
    press(meet->nofeelBtn());
    advance(MeetViewController::kFlightSeconds);
    EXPECT_EQ(frame->meetAnswers,
        (std::vector<std::pair<std::string, uint32_t>> { { answerText(100, 1), 0 }, { answerText(101, 2), 1 } }));
    EXPECT_EQ(meet->title(), kit::localized("more_meet") + "(6)");
    EXPECT_EQ(picturesAsked().size(), 7u);
    EXPECT_TRUE(meet->otherTopImageView()->image()) << "card 2's picture waited on the lower view";

    for (int card = 2; card < 7; ++card) {
        press(meet->getFateBtn());
        advance(MeetViewController::kFlightSeconds);
    }
    EXPECT_EQ(picturesAsked().size(), 8u) << "no download past the last card";
    EXPECT_EQ(meet->currentLoadIndex(), 12u);
}

TEST_F(MeetViewControllerTest, theCountdownWaitsForThePictureThenAnswersNoFeel)
{
    pictureDelays["/p/0.png"] = 2.5;
    open();
    EXPECT_EQ(badge(), "5");
    advance(2);
    EXPECT_EQ(badge(), "5") << "paused while the picture loads";
    EXPECT_TRUE(frame->meetAnswers.empty());
    advance(0.5);
    std::vector<std::string> shown;
    for (int tick = 0; tick < 4; ++tick) {
        advance(1);
        shown.push_back(badge());
    }
    EXPECT_EQ(shown, (std::vector<std::string> { "4", "3", "2", "1" }));
    EXPECT_TRUE(frame->meetAnswers.empty());
    advance(1);
    ASSERT_EQ(frame->meetAnswers.size(), 1u);
    EXPECT_EQ(frame->meetAnswers[0].first, answerText(100, 2));
    EXPECT_EQ(badge(), "5");
    EXPECT_EQ(meet->currentPageIndex(), 1u);
}

TEST_F(MeetViewControllerTest, anAnswerDuringTheFlightIsIgnored)
{
    open();
    press(meet->getFateBtn());
    EXPECT_TRUE(meet->isAnimation());
    press(meet->nofeelBtn());
    press(meet->getFateBtn());
    EXPECT_EQ(frame->meetAnswers.size(), 1u);
    EXPECT_EQ(meet->currentPageIndex(), 1u);
    advance(MeetViewController::kFlightSeconds);
    EXPECT_FALSE(meet->isAnimation());
    EXPECT_EQ(meet->otherTopImageView()->frame(), meet->otherOriginRect());
}

TEST_F(MeetViewControllerTest, theLastAnswerStartsTheTwoHourCountdownAndItsEndANewBatch)
{
    replies["findmeet"] = kit::testing::FakeReply::json(batch(2));
    open();
    press(meet->getFateBtn());
    advance(MeetViewController::kFlightSeconds);
    press(meet->getFateBtn());
    EXPECT_EQ(frame->meetAnswers.size(), 2u) << "the last card's answer is sent too";
    EXPECT_EQ(meet->title(), kit::localized("more_meet"));
    advance(MeetViewController::kFlightSeconds);
    auto now = kit::Date::now().timeIntervalSince1970();
    ASSERT_TRUE(archive());
    EXPECT_EQ(*archive(), kit::Value({ { "Date", now + 2 * kHours } }));
    ASSERT_TRUE(meet->expriedView());
    EXPECT_EQ(digits(), "020000");
    advance(1);
    EXPECT_EQ(digits(), "015959");

    advance(2 * kHours);
    EXPECT_FALSE(meet->expriedView());
    EXPECT_EQ(*archive(), kit::Value::object());
    EXPECT_EQ(sentWith("findmeet").size(), 2u);
    EXPECT_EQ(meet->title(), kit::localized("more_meet") + "(2)");
    EXPECT_EQ(meet->currentPageIndex(), 0u);
}

TEST_F(MeetViewControllerTest, leavingKeepsTheCardsAfterTheOneShownForTheNextVisit)
{
    replies["findmeet"] = kit::testing::FakeReply::json(batch(10));
    open();
    for (int card = 0; card < 3; ++card) {
        press(meet->nofeelBtn());
        advance(MeetViewController::kFlightSeconds);
    }
    leave();
    auto root = archive();
    ASSERT_TRUE(root);
    const auto& saved = (*root)["dataSource"];
    ASSERT_EQ(saved.size(), 6u);
    EXPECT_EQ(saved[0]["uid"], "104");
    EXPECT_EQ(saved[5]["uid"], "109");

    open();
    EXPECT_EQ(sentWith("findmeet").size(), 1u) << "the saved cards are shown without asking";
    EXPECT_EQ(meet->title(), kit::localized("more_meet") + "(6)");
    press(meet->getFateBtn());
    EXPECT_EQ(frame->meetAnswers.back().first, answerText(104, 1));
}

// Leaving on the last card empties the archive, so an older saved list cannot bring back cards
// already answered.
TEST_F(MeetViewControllerTest, leavingOnTheLastCardEmptiesTheArchive)
{
    replies["findmeet"] = kit::testing::FakeReply::json(batch(2));
    open();
    press(meet->nofeelBtn());
    advance(MeetViewController::kFlightSeconds);
    leave();
    EXPECT_EQ(archive(), kit::Value::object());
    open();
    EXPECT_EQ(sentWith("findmeet").size(), 2u);
}

TEST_F(MeetViewControllerTest, theArchivedDateDecidesBetweenCountdownAndFetch)
{
    struct Case {
        const char* name;
        double ahead;
        const char* digits; // Empty: a batch is fetched instead.
    };
    const Case cases[] = {
        { "five hours ahead (a clock set back)", 5 * kHours, "020000" },
        { "half an hour ahead", 0.5 * kHours, "003000" },
        { "in the past", -60, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        fake.respondWith([this](const kit::testing::FakeRequest& request) { return answer(request); });
        auto now = kit::Date::now().timeIntervalSince1970();
        writeArchive({ { "Date", now + c.ahead } });
        open();
        if (*c.digits) {
            ASSERT_TRUE(meet->expriedView());
            EXPECT_EQ(digits(), c.digits);
            EXPECT_TRUE(sentWith("findmeet").empty());
            EXPECT_LE((*archive())["Date"].get<double>(), now + 2 * kHours);
        } else {
            EXPECT_FALSE(meet->expriedView());
            EXPECT_EQ(sentWith("findmeet").size(), 1u);
        }
        leave();
    }
}

TEST_F(MeetViewControllerTest, aFailedOrRefusedBatchShowsItsNotice)
{
    struct Case {
        kit::testing::FakeReply reply;
        const char* tip;
        const char* notice;
    };
    const Case cases[] = {
        { kit::testing::FakeReply::json(R"({"retcode":0,"msg":"Come back tomorrow"})"), "Come back tomorrow",
            "more_meet_empty" },
        { kit::testing::FakeReply::json(R"({"msg":"no retcode"})"), "no retcode", "more_meet_empty" },
        { kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet), nullptr, "connect_err_list" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        replies["findmeet"] = c.reply;
        open();
        if (c.tip)
            EXPECT_EQ(shownTip(meet.get()), c.tip);
        else
            EXPECT_FALSE(shownTip(meet.get()).empty());
        EXPECT_FALSE(meet->noContentView()->isHidden());
        EXPECT_EQ(meet->noContentView()->text()->text(), kit::localized(c.notice));
        EXPECT_FALSE(ticking());
        leave();
    }
}

TEST_F(MeetViewControllerTest, aMemberWithoutAvatarIsAskedFirstAndTheUploadRestartsTheCountdown)
{
    me->hasAvatar = false;
    int posted = 0;
    auto observer = kit::NotificationCenter::defaultCenter().addObserver(uploadAvatarSucess,
        [&posted](const kit::Notification& note) {
            EXPECT_FALSE(note.object);
            ++posted;
        });
    replies["/photo/http_upload.php"] = kit::testing::FakeReply::json(R"({"retcode":1})");
    open();
    ASSERT_TRUE(driver.isAlertShown());
    advance(3);
    EXPECT_FALSE(ticking()) << "no countdown while the prompt is up";
    ASSERT_FALSE(driver.pressAlertButton(kit::localized("photo_empty_avatar_ok")).isError());
    run();
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].sourceType, PhotoPicker::kSourceAsk);
    EXPECT_EQ(picks[0].actionSheetTitle, kit::localized("upload_avatar_title"));

    kit::ui::Image picked(640, 960, 1);
    picks[0].finished(std::make_shared<kit::ui::Image>(picked));
    run();
    auto uploads = fake.requestsTo("/photo/http_upload.php");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].body.find("avatar"), std::string::npos);
    EXPECT_TRUE(me->hasAvatar);
    EXPECT_TRUE(me->avatarImage);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(shownTip(meet.get()), kit::localized("photo_upload_ok"));
    advance(1);
    EXPECT_EQ(badge(), "4");
}

TEST_F(MeetViewControllerTest, laterOnThePromptStartsTheCountdown)
{
    me->hasAvatar = false;
    open();
    ASSERT_FALSE(driver.pressAlertButton(kit::localized("photo_empty_avatar_cancel")).isError());
    run();
    EXPECT_FALSE(meet->selectAvatarPhoto());
    advance(1);
    EXPECT_EQ(badge(), "4");
}

TEST_F(MeetViewControllerTest, thePastMeetsStopTheCountdownUntilTheMemberComesBack)
{
    replies["listmeet"] = kit::testing::FakeReply::json(R"({"retcode":1,"datafinish":1,"uids":[]})");
    open();
    advance(2);
    EXPECT_EQ(badge(), "3");
    ASSERT_FALSE(driver.tapText(kit::localized("more_meet_recodefate")).isError());
    run();
    ASSERT_TRUE(std::dynamic_pointer_cast<MeetListViewController>(navigation->topViewController()));
    EXPECT_FALSE(ticking());
    advance(10);
    EXPECT_TRUE(frame->meetAnswers.empty());
    navigation->popViewControllerAnimated(false);
    run();
    EXPECT_EQ(badge(), "5");
    advance(1);
    EXPECT_EQ(badge(), "4");
}

} // namespace
} // namespace zelmora::testing
