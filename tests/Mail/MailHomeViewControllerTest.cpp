/*
 * Checks the mail home screen: the layout of its four segments, the badges over the first two,
 * switching between boxes, and edit mode. The fixture queues one mail and its count, so a box can
 * load as soon as it is shown. Badges are driven by posting notifications, and switches by
 * setGotoIndex(). Whether a box loaded again is read from the number of count requests.
 */
#include "tests/Mail/MailTestSupport.h"

#include "Common/UIBadgeView.h"
#include "Custom/MySegmentedControl.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationItem.h"
#include "tests/Custom/SegmentTestSupport.h"

namespace zelmora::testing {
namespace {

class MailHome : public MailScreensTest {
protected:
    MailHome()
    {
        // Queued in the constructor because a test shows its first box right away. The count of 1
        // is also what the unread badge reads in the layout test.
        fake.respond("GET", "/msg/listcount.php", countReply(1));
        fake.respond("GET", "/msg/list.php", page({ mailRow("m1", 500, 1, 1) }));
    }
    // The badge over segment 0 (chats) or 1 (unread mail) on a 320-point screen, as it reads.
    std::string badgeOver(int segment) const
    {
        run();
        // Works out the left edge of a badge 30 points wide, centred on the one-point line after
        // its segment: 5 + 76 + 0.5 - 15 = 66.5 for segment 0, and 143.5 for segment 1. Halves are
        // exact in a double, so comparing with == works.
        double x = 5 + (segment + 1) * 76 + segment + 0.5 - 15;
        auto badge = driver.find([x](const kit::ui::View& view) {
            return dynamic_cast<const UIBadgeView*>(&view) && view.frame().x() == x;
        });
        // No badge at that place reads "(hidden)", whereas a badge that is found without a text
        // reads as empty.
        if (!badge)
            return "(hidden)";
        auto texts = kit::testing::UiDriver::textsOf(*badge);
        return texts.empty() ? "" : texts[0];
    }
    static std::string rightTitle(MailHomeViewController& home)
    {
        auto item = home.navigationItem()->rightBarButtonItem();
        return item ? item->title() : "(none)";
    }
    size_t countRequests() const { return fake.requestsTo("/msg/listcount.php").size(); }
};

TEST_F(MailHome, segmentsAreLaidOutFromTheViewWidth)
{
    // The margins on both sides and three one-point lines are taken off, and the rest is divided
    // and rounded down: (320 - 10 - 3) / 4 = 76.75 gives 76, and (768 - 50 - 3) / 4 = 178.75 gives
    // 178.
    EXPECT_EQ(MailHomeViewController::segmentWidth(320, 5, 4), 76);
    EXPECT_EQ(MailHomeViewController::segmentWidth(768, 25, 4), 178);
    auto home = showHome();
    // The chat count is 7 and the mail count is 1, so the two badges can be told apart by their
    // texts.
    kit::NotificationCenter::defaultCenter().post(ZelmoraNewMsgCountChanged, nullptr, kit::Value { { "Number", 7 } });
    run();
    auto segments = driver.findByType<MySegmentedControl>();
    ASSERT_NE(segments, nullptr);
    EXPECT_EQ(segments->frame(), (kit::ui::Rect { 5, 5, 4 * 76 + 3, 30 }));
    auto mailBadge = driver.findByText("1"); // The unread box's count.
    auto chatBadge = driver.findByText("7");
    ASSERT_NE(mailBadge, nullptr);
    ASSERT_NE(chatBadge, nullptr);
    // Centred on the line after their segment.
    EXPECT_EQ(mailBadge->frame(), (kit::ui::Rect { 5 + 2 * 76 + 1.5 - 15, 3, 30, 20 }));
    EXPECT_EQ(chatBadge->frame(), (kit::ui::Rect { 5 + 76 + 0.5 - 15, 3, 30, 20 }));
    // The segments end at 35, and the list starts 5 points below them.
    EXPECT_EQ(list(*home, 1)->view()->convertPointToView({ 0, 0 }, home->view().get()).y, 40);
    std::vector<std::string> titles;
    for (const auto& button : segmentButtons(segments))
        titles.push_back(button->currentTitle());
    EXPECT_EQ(titles,
        (std::vector<std::string> { "Msgs", text("mail_unreadbox"), text("mail_inbox"), text("mail_outbox") }));
}

TEST_F(MailHome, badgesFollowTheCountsAndStopAtNinetyNine)
{
    // Must be set before the screen is shown, which takes its first mail count from here. A box
    // that announces its own count would overwrite the 4.
    ShareData::sharedInstance().deviceInfo()->bangeNumber = 4;
    showHome(3); // The outbox announces no count.
    EXPECT_EQ(badgeOver(1), "4");
    EXPECT_EQ(badgeOver(0), "(hidden)");
    struct Case {
        int count;
        const char* shown;
    };
    // 100 is shown as 99, while zero and negative counts hide the badge. Both notifications carry
    // the same number, ZelmoraNewMail for segment 1 and the other for segment 0.
    for (const auto& c :
        { Case { 1, "1" }, Case { 99, "99" }, Case { 100, "99" }, Case { 0, "(hidden)" }, Case { -2, "(hidden)" } }) {
        SCOPED_TRACE(c.count);
        kit::NotificationCenter::defaultCenter().post(ZelmoraNewMail, nullptr, kit::Value { { "Number", c.count } });
        kit::NotificationCenter::defaultCenter().post(ZelmoraNewMsgCountChanged, nullptr,
            kit::Value { { "Number", c.count } });
        EXPECT_EQ(badgeOver(1), c.shown);
        EXPECT_EQ(badgeOver(0), c.shown);
    }
}

// A badge marks the corner of its segment without covering a caption, its own or the next one's.
TEST_F(MailHome, badgesLeaveTheSegmentCaptionsFree)
{
    auto home = showHome();
    auto segments = driver.findByType<MySegmentedControl>();
    ASSERT_NE(segments, nullptr);
    // One digit and two digits, since the capsule may differ in width between them.
    for (int count : { 2, 99 }) {
        SCOPED_TRACE(count);
        kit::NotificationCenter::defaultCenter().post(ZelmoraNewMail, nullptr, kit::Value { { "Number", count } });
        kit::NotificationCenter::defaultCenter().post(ZelmoraNewMsgCountChanged, nullptr,
            kit::Value { { "Number", count } });
        run();
        auto badges = driver.findAll([](const kit::ui::View& view) { return dynamic_cast<const UIBadgeView*>(&view); });
        ASSERT_EQ(badges.size(), 2u);
        for (const auto& view : badges) {
            auto& badge = static_cast<const UIBadgeView&>(*view);
            // The capsule with its white outline.
            auto capsule = badge.convertRectToView(badge.capsuleFrame().insetBy(-1, -1), nullptr);
            for (const auto& button : segmentButtons(segments)) {
                auto caption = button->titleLabel();
                auto text = caption->convertRectToView(caption->bounds(), nullptr);
                EXPECT_FALSE(capsule.intersects(text)) << button->currentTitle();
            }
        }
    }
}

// An index set before the view exists is kept and applied when it loads. Setting the index already
// shown loads nothing, and 4, which is past the last segment, falls back to the unread box at 1.
TEST_F(MailHome, gotoIndexBeforeAndAfterTheViewLoads)
{
    auto early = MailHomeViewController::create();
    early->setGotoIndex(2);
    navigation = kit::ui::NavigationController::create(early);
    frame->m_window->setRootViewController(navigation);
    run();
    EXPECT_EQ(shownSegment(*early), 2);
    EXPECT_EQ(driver.findByType<MySegmentedControl>()->selectedSegmentIndex(), 2);

    early->setGotoIndex(3);
    run();
    EXPECT_EQ(shownSegment(*early), 3);
    auto requests = countRequests();
    early->setGotoIndex(3);
    run();
    EXPECT_EQ(countRequests(), requests);

    auto beyond = MailHomeViewController::create();
    beyond->setGotoIndex(4);
    navigation = kit::ui::NavigationController::create(beyond);
    frame->m_window->setRootViewController(navigation);
    run();
    EXPECT_EQ(shownSegment(*beyond), 1);
    EXPECT_EQ(driver.findByType<MySegmentedControl>()->selectedSegmentIndex(), 1);
}

// The inbox is visited first, so a later return would not load it by itself. The flag then passes
// through the outbox and the chats untouched and is used up by the inbox, which sends one count
// request.
TEST_F(MailHome, theFreshFlagIsTakenOnlyByTheUnreadBoxAndTheInbox)
{
    auto home = showHome(1);
    home->setGotoIndex(2);
    run();
    home->setIsNeedFreshMail(true);
    home->setGotoIndex(3);
    run();
    home->setGotoIndex(0);
    run();
    // The chats have nothing to edit, so the button is missing there.
    EXPECT_EQ(rightTitle(*home), "(none)");
    auto requests = countRequests();
    home->setGotoIndex(2);
    run();
    EXPECT_EQ(countRequests(), requests + 1);
    EXPECT_EQ(lastQuery("/msg/listcount.php"), "uid=4242&token=t1&boxtype=inbox&clientid=11");
    EXPECT_EQ(home->navigationItem()->backBarButtonItem()->title(), text("mail_inbox"));
    EXPECT_FALSE(nextInboxShowingReloads(*home)) << "the flag is taken once";
}

// The same action switches edit mode on and off, and the button's title and style change with it.
TEST_F(MailHome, editModeFollowsTheButtonAndEndsOnASwitch)
{
    auto home = showHome(2);
    EXPECT_EQ(rightTitle(*home), text("Edit"));
    home->actionEdit();
    EXPECT_EQ(rightTitle(*home), text("cancel"));
    EXPECT_EQ(home->navigationItem()->rightBarButtonItem()->style(), kit::ui::BarButtonItemStyle::Done);
    EXPECT_TRUE(list(*home, 2)->isEditing());
    home->actionEdit();
    EXPECT_EQ(rightTitle(*home), text("Edit"));
    EXPECT_FALSE(list(*home, 2)->isEditing());

    // Leaving a box while it is being edited must end edit mode in that box, not just reset the
    // shared button. Otherwise its list would still be in edit mode on return.
    home->actionEdit();
    home->setGotoIndex(3);
    run();
    EXPECT_FALSE(list(*home, 2)->isEditing());
    EXPECT_EQ(rightTitle(*home), text("Edit"));
    EXPECT_EQ(home->navigationItem()->rightBarButtonItem()->style(), kit::ui::BarButtonItemStyle::Plain);
}

} // namespace
} // namespace zelmora::testing
