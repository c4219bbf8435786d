/*
 * Plays the matching game on its screen against faked service replies, from the search for members
 * through likes and passes to the end of the go. Opening the screen sends the search; its reply
 * decides between the game, a hint and an offer to upload a photo. A like sends a love mail and
 * moves on, a pass only moves on, and after the last member another go is offered. The fixture
 * taps buttons by their localized titles and reads the outcome from the texts on screen and the
 * requests sent.
 */
#include "Square/TogetherSearchViewController.h"

#include "tests/Square/MeetTestSupport.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

namespace zelmora::testing {
namespace {

// Members 200, 201, ... with pictures "/p/t<i>.png"; `special` marks the one the service pairs.
kit::testing::FakeReply members(int count, int special = -1)
{
    kit::Value uids = kit::Value::array();
    // members(3, 1) gives uids 200, 201 and 202 with 201 marked. The default of -1 matches no
    // index, so nobody is special.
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
        // With this on, mails carry withtype=1 in place of a subject and content, which is the
        // form mailTo() builds.
        ShareData::sharedInstance().setSystemSetting(true);
    }

    void open()
    {
        together = TogetherSearchViewController::create();
        push(together);
    }

    void press(const char* titleKey)
    {
        // A failed ASSERT leaves only this helper, without the run(); the calling test goes on.
        ASSERT_FALSE(driver.tapText(kit::localized(titleKey)).isError());
        run();
    }
    void like() { press("square_togther_love"); }
    void pass() { press("square_togther_unlove"); }

    bool shows(const std::string& text) const { return driver.findByText(text) != nullptr; }
    bool showsKey(const char* textKey) const { return shows(kit::localized(textKey)); }

    // The pairing popup, by its title.
    bool popupShown() const { return showsKey("square_togther_sucessheart"); }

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

    std::shared_ptr<TogetherSearchViewController> together;
};

TEST_F(TogetherSearchViewControllerTest, likingEveryMemberSendsAMailToEachAndEndsTheGo)
{
    open();
    EXPECT_EQ(queryText(fake.requestsTo("/app.php").at(0)), "action=heartmeet&fun=getuidlist&uid=4242&token=t1");
    EXPECT_TRUE(showsKey("square_togther_unlove"));
    // Two pictures for three members: those of the first and the next are fetched, the third not
    // yet.
    EXPECT_EQ(picturesAsked(), (std::vector<std::string> { "/p/t0.png", "/p/t1.png" }));
    for (int i = 0; i < 3; ++i)
        like();
    EXPECT_EQ(loveMails(), (std::vector<std::string> { mailTo(200), mailTo(201), mailTo(202) }));
    EXPECT_FALSE(showsKey("square_togther_love"));
    EXPECT_FALSE(showsKey("square_togther_unlove"));
    EXPECT_TRUE(showsKey("square_together_nolove"));

    press("square_together_gainAgain");
    EXPECT_EQ(fake.requestsTo("/app.php").size(), 2u) << "another go";
    EXPECT_FALSE(showsKey("square_together_gainAgain"));
    like();
    EXPECT_EQ(loveMails().back(), mailTo(200)) << "from the first member again";
}

TEST_F(TogetherSearchViewControllerTest, passMovesOnWithoutMailAndEndsTheGoOnTheLast)
{
    // mailed lists the uids that must get a mail, in order: like, pass, like gives 200 and 202, as
    // the pass skips 201.
    struct Case {
        const char* name;
        std::vector<bool> likes; // In order; true is like.
        std::vector<int> mailed;
    };
    const Case cases[] = {
        { "pass, pass, pass", { false, false, false }, {} },
        { "like, like, pass on the last", { true, true, false }, { 200, 201 } },
        { "pass on the second moves to the third", { true, false, true }, { 200, 202 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The requests of earlier cases would count as mails of this one, so the record is emptied
        // and the responder installed again.
        fake.clear();
        fake.respondWith([this](const kit::testing::FakeRequest& request) { return answer(request); });
        open();
        for (bool liked : c.likes)
            liked ? like() : pass();
        EXPECT_TRUE(showsKey("square_together_gainAgain")) << "the go is over";
        std::vector<std::string> expected;
        for (int uid : c.mailed)
            expected.push_back(mailTo(uid));
        EXPECT_EQ(loveMails(), expected);
        navigation->popViewControllerAnimated(false);
        run();
    }
}

TEST_F(TogetherSearchViewControllerTest, aSpecialMemberOpensThePairingPopupWhichOffersAGift)
{
    replies["getuidlist"] = members(3, 1);
    open();
    like();
    EXPECT_FALSE(popupShown());
    like();
    ASSERT_TRUE(popupShown());

    press("square_togther_sendlove");
    EXPECT_EQ(intercepts, std::vector<uint32_t> { 201 });
    EXPECT_TRUE(popupShown()) << "the popup stays under the gift offer";

    press("more_findfate_abandon");
    EXPECT_FALSE(popupShown());

    // The second like had already moved the game on to 202, the last member, so this one ends the
    // go. The 1 in the text below counts the one pairing.
    like();
    EXPECT_EQ(loveMails().back(), mailTo(202)) << "the game moved on behind the popup";
    EXPECT_TRUE(showsKey("square_together_gainAgain"));
    EXPECT_TRUE(shows(kit::format(kit::localized("square_together_somelove").c_str(), 1)));
}

TEST_F(TogetherSearchViewControllerTest, theSearchReplyDecidesWhatShows)
{
    // A retcode of 1 without members is treated like -1: no result, with an upload offer. A 0
    // gives another hint and no offer, and a lost connection also leaves out the picture.
    struct Case {
        kit::testing::FakeReply reply;
        const char* hint;
        bool offersUpload;
        bool sexPicture;
    };
    const Case cases[] = {
        { kit::testing::FakeReply::json(R"({"retcode":1,"uids":[]})"), "square_togther_noruselt", true, true },
        { kit::testing::FakeReply::json(R"({"retcode":1})"), "square_togther_noruselt", true, true },
        { kit::testing::FakeReply::json(R"({"retcode":-1})"), "square_togther_noruselt", true, true },
        { kit::testing::FakeReply::json(R"({"retcode":0})"), "square_together_noresult", false, true },
        { kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet), "square_Together_hint", false,
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        // Set before open(), because opening the screen sends the search at once.
        replies["getuidlist"] = c.reply;
        open();
        EXPECT_TRUE(showsKey(c.hint));
        EXPECT_FALSE(showsKey("square_togther_love"));
        EXPECT_FALSE(showsKey("square_togther_unlove"));
        EXPECT_EQ(showsKey("photo_empty_avatar_ok"), c.offersUpload);
        EXPECT_FALSE(showsKey("square_together_gainAgain"));
        EXPECT_EQ(driver.findByImage("sex_m") != nullptr, c.sexPicture);
        navigation->popViewControllerAnimated(false);
        run();
    }
}

TEST_F(TogetherSearchViewControllerTest, theLoveMailCarriesTheMembersOwnGreetingWhenTheServicesIsOff)
{
    ShareData::sharedInstance().setSystemSetting(false);
    ShareData::sharedInstance().setMatchSettingContent("Hi & let's talk");
    open();
    like();
    ASSERT_EQ(fake.requestsTo("/msg/dosend.php").size(), 1u);
    // Compares the raw query, as the point is the escaping: the ampersand in the greeting must go
    // out as %26, or it would end the content value after "Hi " and begin a new parameter.
    EXPECT_EQ(fake.requestsTo("/msg/dosend.php")[0].query.value_or(""),
        "from=4242&to=200&subject=sent_from_iphone&content=Hi%20%26%20let%27s%20talk&token=t1&clientid=11&src=515&lang="
        "en");
}

TEST_F(TogetherSearchViewControllerTest, loveMailsOnTheirWayOutliveTheScreenAndDoNotDropEachOther)
{
    // Holds the answers back for five seconds, so both mails are still on their way when the
    // screen goes.
    replies["/msg/dosend.php"] = kit::testing::FakeReply::json(R"({"retcode":1})").after(5);
    open();
    like();
    like();
    EXPECT_EQ(fake.pendingCount(), 2u);
    navigation->popViewControllerAnimated(false);
    run();
    // Without this the fixture's own reference would keep the screen alive, and the check below
    // would prove nothing about its end.
    together.reset();
    run();
    EXPECT_EQ(fake.pendingCount(), 2u) << "neither cancelled with the screen nor by the other";
    advance(5);
    EXPECT_EQ(fake.pendingCount(), 0u);
    EXPECT_EQ(loveMails(), (std::vector<std::string> { mailTo(200), mailTo(201) }));
}

TEST_F(TogetherSearchViewControllerTest, theUploadOutcomeDecidesWhetherTheScreenStays)
{
    // Only the reply with -1026 and msg -3 keeps the screen; the same retcode with msg 0 closes it
    // after the tip, as do a success and a lost connection.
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
    // This search answer makes the screen offer the upload button that press() taps below.
    replies["getuidlist"] = kit::testing::FakeReply::json(R"({"retcode":-1})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        picks.clear();
        replies["/photo/http_upload.php"] = c.reply;
        open();
        press("photo_empty_avatar_ok");
        ASSERT_EQ(picks.size(), 1u);
        picks[0].finished(std::make_shared<kit::ui::Image>(320, 480, 1));
        run();

        auto uploads = fake.requestsTo("/photo/http_upload.php");
        // Uploads of earlier cases are still on record, so back() is the one this case sent.
        ASSERT_FALSE(uploads.empty());
        EXPECT_NE(uploads.back().body.find("photo"), std::string::npos);
        EXPECT_EQ(shownTip(together.get()), kit::localized(c.tip));
        advance(2); // The tip's time on screen.
        EXPECT_EQ(navigation->topViewController() == together, c.stays);
        if (c.stays) {
            // A screen that stayed has to be closed by hand, so that the next open() starts from
            // the root again.
            navigation->popViewControllerAnimated(false);
            run();
        }
    }
}

} // namespace
} // namespace zelmora::testing
