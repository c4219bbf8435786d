/*
 * Exercises the screen that deals out members as cards, each answered by a button or by a
 * five-second countdown. Cards come from the service or from the member's "meetData" archive,
 * answers end up in the recording frame, and the last answer starts a two-hour wait. The archive
 * ties one visit to the next: it holds a "Date" to wait for, a "dataSource" of cards still to
 * show, or an empty object, which leads to a new request. Tests set the reply or the archive
 * before open(), and let kFlight pass between two answers because a press during a flight does not
 * count.
 */
#include "Square/MeetViewController.h"

#include "Common/ZelmoraLocalData.h"
#include "Handoff/NamedEvents.h"
#include "Square/MeetExpiredView.h"
#include "Square/MeetListViewController.h"
#include "tests/Common/EmptyContentTestSupport.h"
#include "tests/Square/MeetTestSupport.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora::testing {
namespace {

// One hour in seconds, used as a factor: 2 * kHours is 7200.
constexpr double kHours = 3600;
constexpr double kFlight = 0.5; // An answered card's flight.

// A batch of `count` cards: member 100 + i with the picture "/p/<i>.png".
std::string batch(int count)
{
    // The uids are sent as strings, and the archive keeps them so: saved cards are compared with
    // "104", not with 104.
    kit::Value uids = kit::Value::array();
    for (int i = 0; i < count; ++i)
        uids.push_back(
            { { "221", "http://img.test/p/" + std::to_string(i) + ".png" }, { "uid", std::to_string(100 + i) } });
    return kit::Value({ { "retcode", 1 }, { "uids", uids } }).dump();
}

class MeetViewControllerTest : public SquareScreenTest {
protected:
    // Eight cards are the default; a test that needs another number replaces the reply before
    // open().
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
        // The fixture's own reference would keep the screen alive after the pop, so it is dropped
        // as well, and what this sets off is then run to its end.
        meet.reset();
        run();
    }

    std::optional<kit::Value> archive() const
    {
        return kit::Archive::read(ZelmoraLocalData::getCurrentUserStoreagePath("meetData"));
    }

    void writeArchive(const kit::Value& root) const
    {
        // ASSERT needs a function returning void, and a failure here leaves this helper, not the
        // test that called it.
        ASSERT_FALSE(kit::Archive::write(ZelmoraLocalData::getCurrentUserStoreagePath("meetData"), root).isError());
    }

    // The screen's own views, also while an alert is up in a window of its own.
    kit::testing::UiDriver onScreen() const { return kit::testing::UiDriver(meet->view()); }
    // Null while no countdown covers the cards.
    std::shared_ptr<MeetExpiredView> overlay() const { return onScreen().findByType<MeetExpiredView>(); }

    // The overlay's six digits by their pictures' names ("more_meet_<d>.png").
    std::string digits() const
    {
        // A matching name has 15 characters: 10 for "more_meet_", one digit, 4 for ".png". The
        // length keeps out others such as "more_meet_timebg.png", and the digit sits at index 10.
        // The result reads as hours, minutes and seconds: "015959" is 1 h 59 min 59 s.
        std::string shown;
        for (const auto& view : kit::testing::UiDriver(overlay()).findAll([](const kit::ui::View& view) {
                 auto picture = dynamic_cast<const kit::ui::ImageView*>(&view);
                 auto name = picture && picture->image() ? picture->image()->name() : std::string();
                 return name.size() == 15 && name.starts_with("more_meet_") && name.ends_with(".png");
             }))
            shown += std::static_pointer_cast<kit::ui::ImageView>(view)->image()->name().substr(10, 1);
        return shown;
    }

    // The seconds left for the card, on the clock picture.
    std::string badge() const
    {
        auto clock = onScreen().findByImage("more_meet_timebg");
        auto label = clock ? kit::testing::UiDriver(clock).findByType<kit::ui::Label>() : nullptr;
        // "?" means that the clock or its label was not found, as distinct from the empty text the
        // screen shows when no countdown runs.
        return label ? label->text() : "?";
    }

    // The picture frame of the other member's card (drawn after the member's own), and on it the
    // picture view in front.
    std::shared_ptr<kit::ui::ImageView> cardOnTop() const
    {
        auto frames = onScreen().findAll(
            [](const kit::ui::View& view) { return kit::testing::UiDriver::showsImage(view, "more_meet_bolder"); });
        // Null if there is no frame or the frame holds no picture view; tests that dereference the
        // result rely on a card being shown.
        if (frames.empty() || frames.back()->subviews().empty())
            return nullptr;
        return std::dynamic_pointer_cast<kit::ui::ImageView>(frames.back()->subviews().back());
    }

    // Taps the button with this title and handles what is due at once. The clock does not move
    // through the half second of the flight, so a test that wants a further answer has to advance
    // it.
    void press(const char* titleKey)
    {
        ASSERT_FALSE(driver.tapText(kit::localized(titleKey)).isError());
        run();
    }

    // The control value tells the two buttons apart: 1 for "more_meet_getfate" and 2 for
    // "more_meet_nofeel", which is also what the countdown sends when it runs out.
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
    // Of the eight pictures, the first five are requested on opening; the rest follow as cards are
    // answered.
    EXPECT_EQ(picturesAsked(),
        (std::vector<std::string> { "/p/0.png", "/p/1.png", "/p/2.png", "/p/3.png", "/p/4.png" }));
    ASSERT_TRUE(cardOnTop());
    EXPECT_TRUE(cardOnTop()->image()) << "the first card shows its picture";

    press("more_meet_getfate");
    advance(kFlight);
    press("more_meet_nofeel");
    advance(kFlight);
    // The number beside each text goes up with the answers: 0 for the first card, 1 for the
    // second.
    EXPECT_EQ(frame->meetAnswers,
        (std::vector<std::pair<std::string, uint32_t>> { { answerText(100, 1), 0 }, { answerText(101, 2), 1 } }));
    EXPECT_EQ(meet->title(), kit::localized("more_meet") + "(6)");
    // Each of the two answers has requested one more picture: 5 + 2 = 7.
    EXPECT_EQ(picturesAsked().size(), 7u);
    EXPECT_TRUE(cardOnTop()->image()) << "card 2's picture waited on the lower view";

    // Answers cards 2 to 6 and leaves card 7, the last of the batch, on screen. The eighth picture
    // is requested by the first of these answers, and the other four have nothing left to load.
    for (int card = 2; card < 7; ++card) {
        press("more_meet_getfate");
        advance(kFlight);
    }
    EXPECT_EQ(picturesAsked().size(), 8u) << "no download past the last card";
}

TEST_F(MeetViewControllerTest, theCountdownWaitsForThePictureThenAnswersNoFeel)
{
    // The delay falls between two whole seconds, so a countdown started too early would show a
    // different number at the check after two seconds.
    pictureDelays["/p/0.png"] = 2.5;
    open();
    EXPECT_EQ(badge(), "5");
    advance(2);
    EXPECT_EQ(badge(), "5") << "paused while the picture loads";
    EXPECT_TRUE(frame->meetAnswers.empty());
    // The picture arrives at 2.5 s, and the five seconds count from here.
    advance(0.5);
    std::vector<std::string> shown;
    for (int tick = 0; tick < 4; ++tick) {
        advance(1);
        shown.push_back(badge());
    }
    EXPECT_EQ(shown, (std::vector<std::string> { "4", "3", "2", "1" }));
    EXPECT_TRUE(frame->meetAnswers.empty());
    // The fifth second answers for the member with control 2 and deals the next card, whose
    // countdown starts at 5 again.
    advance(1);
    ASSERT_EQ(frame->meetAnswers.size(), 1u);
    EXPECT_EQ(frame->meetAnswers[0].first, answerText(100, 2));
    EXPECT_EQ(badge(), "5");
    EXPECT_EQ(meet->title(), kit::localized("more_meet") + "(7)") << "the next card";
}

TEST_F(MeetViewControllerTest, anAnswerDuringTheFlightIsIgnored)
{
    open();
    press("more_meet_getfate");
    // These two presses come while the first card is still flying, since press() does not advance
    // the clock.
    press("more_meet_nofeel");
    press("more_meet_getfate");
    EXPECT_EQ(frame->meetAnswers.size(), 1u);
    // The count in the title drops with the answer itself, before the flight is over.
    EXPECT_EQ(meet->title(), kit::localized("more_meet") + "(7)");
    advance(kFlight);
    EXPECT_EQ(cardOnTop()->frame(), (kit::ui::Rect { 6, 6, 111, 138 })) << "the card is back in its place";
    press("more_meet_nofeel");
    EXPECT_EQ(frame->meetAnswers.size(), 2u) << "answers count again after the flight";
}

TEST_F(MeetViewControllerTest, theLastAnswerStartsTheTwoHourCountdownAndItsEndANewBatch)
{
    replies["findmeet"] = kit::testing::FakeReply::json(batch(2));
    open();
    press("more_meet_getfate");
    advance(kFlight);
    press("more_meet_getfate");
    // Read before the clock moves on, so it is the very time from which the screen reckons its two
    // hours.
    auto answeredAt = kit::Date::now().timeIntervalSince1970();
    EXPECT_EQ(frame->meetAnswers.size(), 2u) << "the last card's answer is sent too";
    EXPECT_EQ(meet->title(), kit::localized("more_meet"));
    advance(kFlight);
    ASSERT_TRUE(archive());
    // Checked half a second after the answer: a date written at the end of the flight would be 0.5
    // s later.
    EXPECT_EQ(*archive(), kit::Value({ { "Date", answeredAt + 2 * kHours } })) << "written once, at the answer";
    ASSERT_TRUE(overlay());
    // 7199.5 seconds remain after the flight, and the fraction is dropped: 1 h 59 min 59 s.
    EXPECT_EQ(digits(), "015959");
    advance(1);
    EXPECT_EQ(digits(), "015958");

    // Goes beyond the end of the wait, which removes the overlay, empties the archive and requests
    // the second batch.
    advance(2 * kHours);
    EXPECT_FALSE(overlay());
    EXPECT_EQ(*archive(), kit::Value::object());
    EXPECT_EQ(sentWith("findmeet").size(), 2u);
    EXPECT_EQ(meet->title(), kit::localized("more_meet") + "(2)");
}

TEST_F(MeetViewControllerTest, leavingKeepsTheCardsAfterTheOneShownForTheNextVisit)
{
    replies["findmeet"] = kit::testing::FakeReply::json(batch(10));
    open();
    for (int card = 0; card < 3; ++card) {
        press("more_meet_nofeel");
        advance(kFlight);
    }
    leave();
    auto root = archive();
    ASSERT_TRUE(root);
    const auto& saved = (*root)["dataSource"];
    // Cards 0 to 2 are answered and card 3 is on screen. Neither those nor the shown one are
    // saved, which leaves cards 4 to 9, uids 104 to 109.
    ASSERT_EQ(saved.size(), 6u);
    EXPECT_EQ(saved[0]["uid"], "104");
    EXPECT_EQ(saved[5]["uid"], "109");

    open();
    // The one request belongs to the first visit.
    EXPECT_EQ(sentWith("findmeet").size(), 1u) << "the saved cards are shown without asking";
    EXPECT_EQ(meet->title(), kit::localized("more_meet") + "(6)");
    press("more_meet_getfate");
    EXPECT_EQ(frame->meetAnswers.back().first, answerText(104, 1));
}

// Leaving on the last card empties the archive, so an older saved list cannot bring back cards
// already answered.
TEST_F(MeetViewControllerTest, leavingOnTheLastCardEmptiesTheArchive)
{
    replies["findmeet"] = kit::testing::FakeReply::json(batch(2));
    open();
    press("more_meet_nofeel");
    advance(kFlight);
    leave();
    EXPECT_EQ(archive(), kit::Value::object());
    open();
    // An empty archive holds neither a date nor cards, so the second visit asks the service again.
    EXPECT_EQ(sentWith("findmeet").size(), 2u);
}

// The next chance is kept as soon as the last card is answered: leaving while it still flies must
// neither bring the answered cards back nor fetch a new batch before the two hours.
TEST_F(MeetViewControllerTest, leavingWhileTheLastCardFliesKeepsTheTwoHourWait)
{
    struct Case {
        const char* name;
        bool savedCards; // The batch came from the archive rather than from the service.
    };
    for (const auto& c : { Case { "batch from the service", false }, Case { "saved cards", true } }) {
        SCOPED_TRACE(c.name);
        // The counts below are per case, so the requests of the previous case are cleared and the
        // responder is set again.
        fake.clear();
        fake.respondWith([this](const kit::testing::FakeRequest& request) { return answer(request); });
        replies["findmeet"] = kit::testing::FakeReply::json(batch(2));
        // The saved cards have the same uids and pictures as batch(2), so both cases go through
        // the same answers.
        if (c.savedCards)
            writeArchive(kit::Value::parse(R"({"dataSource":[{"221":"http://img.test/p/0.png","uid":"100"},)"
                                           R"({"221":"http://img.test/p/1.png","uid":"101"}]})"));
        else
            writeArchive(kit::Value::object());
        open();
        press("more_meet_nofeel");
        advance(kFlight);
        press("more_meet_nofeel");
        auto answeredAt = kit::Date::now().timeIntervalSince1970();
        // Half of the flight is 0.25 s: the card is still in the air when the screen goes away.
        advance(kFlight / 2);
        leave();
        EXPECT_EQ(archive(), kit::Value({ { "Date", answeredAt + 2 * kHours } }));

        open();
        ASSERT_TRUE(overlay()) << "the countdown, not the cards again";
        EXPECT_EQ(digits(), "015959");
        // The second visit adds no request in either case: the single one comes from the first
        // visit, and with saved cards there was none.
        EXPECT_EQ(sentWith("findmeet").size(), c.savedCards ? 0u : 1u) << "no new batch";
        EXPECT_EQ(frame->meetAnswers.size(), 2u);
        leave();
        // The frame outlives the case, and its answers would otherwise add to the next count.
        frame->meetAnswers.clear();
    }
}

TEST_F(MeetViewControllerTest, theArchivedDateDecidesBetweenCountdownAndFetch)
{
    struct Case {
        const char* name;
        double ahead;
        const char* digits; // Empty: a batch is fetched instead.
    };
    // `ahead` is in seconds from now. A wait longer than two hours is cut to two, so five hours
    // show as 020000; half an hour is kept as 003000; a date gone by leads to a request. The clock
    // stands still between writing and reading, so no second is lost.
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
        // Tests the first character, which is the terminator for the empty text of the fetch case.
        if (*c.digits) {
            ASSERT_TRUE(overlay());
            EXPECT_EQ(digits(), c.digits);
            EXPECT_TRUE(sentWith("findmeet").empty());
            // The shortened date is also written back; otherwise the next visit would start from
            // the five hours again.
            EXPECT_LE((*archive())["Date"].get<double>(), now + 2 * kHours);
        } else {
            EXPECT_FALSE(overlay());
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
    // A reply without a retcode counts as a refusal, like retcode 0, and its message becomes the
    // tip. For the network failure, nullptr stands for any tip that is not empty, and the notice
    // differs as well.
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
        EXPECT_EQ(placeholderText(*meet), kit::localized(c.notice));
        // Two seconds are enough for a running countdown to show a number here.
        advance(2);
        EXPECT_EQ(badge(), "") << "no countdown without cards";
        leave();
    }
}

TEST_F(MeetViewControllerTest, aMemberWithoutAvatarIsAskedFirstAndTheUploadRestartsTheCountdown)
{
    me->hasAvatar = false;
    int posted = 0;
    auto observer = kit::NotificationCenter::defaultCenter().addObserver(uploadAvatarSucess,
        [&posted](const kit::Notification& note) {
            // The notification must come without an object; the counter shows below that it is
            // posted once.
            EXPECT_FALSE(note.object);
            ++posted;
        });
    // The upload carries no `fun`, so its reply is scripted by path.
    replies["/photo/http_upload.php"] = kit::testing::FakeReply::json(R"({"retcode":1})");
    open();
    ASSERT_TRUE(driver.isAlertShown());
    // Six seconds exceed the five of a countdown, so a countdown running behind the prompt would
    // have sent an answer by now.
    advance(6);
    EXPECT_EQ(badge(), "") << "no countdown while the prompt is up";
    EXPECT_TRUE(frame->meetAnswers.empty());
    ASSERT_FALSE(driver.pressAlertButton(kit::localized("photo_empty_avatar_ok")).isError());
    run();
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].sourceType, PhotoPicker::kSourceAsk);
    EXPECT_EQ(picks[0].actionSheetTitle, kit::localized("upload_avatar_title"));

    kit::ui::Image picked(640, 960, 1);
    // Takes the part of the picker handing over the chosen picture; the upload starts from this
    // callback.
    picks[0].finished(std::make_shared<kit::ui::Image>(picked));
    run();
    auto uploads = fake.requestsTo("/photo/http_upload.php");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].body.find("avatar"), std::string::npos);
    EXPECT_TRUE(me->hasAvatar);
    EXPECT_TRUE(me->avatarImage);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(shownTip(meet.get()), kit::localized("photo_upload_ok"));
    // The countdown starts afresh at 5 once the avatar is uploaded, so one second later it shows
    // 4.
    advance(1);
    EXPECT_EQ(badge(), "4");
}

TEST_F(MeetViewControllerTest, laterOnThePromptStartsTheCountdown)
{
    me->hasAvatar = false;
    open();
    ASSERT_FALSE(driver.pressAlertButton(kit::localized("photo_empty_avatar_cancel")).isError());
    run();
    advance(1);
    EXPECT_EQ(badge(), "4");
}

TEST_F(MeetViewControllerTest, thePastMeetsStopTheCountdownUntilTheMemberComesBack)
{
    // Gives the list screen opened below a finished, empty page to load.
    replies["listmeet"] = kit::testing::FakeReply::json(R"({"retcode":1,"datafinish":1,"uids":[]})");
    open();
    advance(2);
    EXPECT_EQ(badge(), "3");
    ASSERT_FALSE(driver.tapText(kit::localized("more_meet_recodefate")).isError());
    run();
    ASSERT_TRUE(std::dynamic_pointer_cast<MeetListViewController>(navigation->topViewController()));
    // Ten seconds would be enough for a running countdown to answer at least one card.
    advance(10);
    EXPECT_TRUE(frame->meetAnswers.empty());
    navigation->popViewControllerAnimated(false);
    run();
    // The countdown begins anew at 5 and does not go on from the 3 it had reached.
    EXPECT_EQ(badge(), "5");
    advance(1);
    EXPECT_EQ(badge(), "4");
}

} // namespace
} // namespace zelmora::testing
