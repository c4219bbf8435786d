/*
 * Drives the mail list screens against scripted network replies and checks the requests sent, the
 * rows and notices shown, and what opening a row leads to. A test scripts its replies first, shows
 * the home screen at a box index (1 unread, 2 inbox, 3 outbox), then acts on the list and calls
 * run() before it looks at the result. The fixture holds the state that the steps share: the
 * request log, the pushed readers, the posted counter values and the jumps. A reply stays scripted
 * for its path until the test replaces it, so the order of respond() calls and actions decides
 * which answer a request gets.
 */
#include "Mail/MailAdminViewController.h"
#include "Mail/MailListReply.h"
#include "Mail/MailRequests.h"
#include "Modal/ProductInfo.h"
#include "tests/Mail/MailTestSupport.h"
#include "tests/Parent/FakePurchaseEngine.h"

#include "Common/EmptyContentView.h"
#include "Common/ZMActionSheet.h"
#include "Extends/ShownText.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

namespace zelmora::testing {
namespace {

using MailList = MailScreensTest;

// Builds one full page, as the list requests ask for page_size=15. The ids count on from `first`,
// so fifteenRows(15) gives m15 to m29 and does not repeat the ids of fifteenRows(0).
std::vector<std::string> fifteenRows(int first)
{
    std::vector<std::string> rows;
    for (int i = first; i < first + 15; ++i)
        rows.push_back(mailRow("m" + std::to_string(i), 500));
    return rows;
}

// The unread box is the inbox asked with order=1; the inbox leaves that parameter out and the
// outbox changes boxtype. Whole query strings are compared in sequence, so a reordered parameter,
// an extra request or a missing one fails here.
TEST_F(MailList, requestTextsOfEachBox)
{
    // One scripted count answers all three boxes. It must not be zero, because a box with a zero
    // count never asks for its list.
    fake.respond("GET", "/msg/listcount.php", countReply(1));
    fake.respond("GET", "/msg/list.php", page({ mailRow("m1", 500) }));
    auto home = showHome(1);
    home->setGotoIndex(2);
    run();
    home->setGotoIndex(3);
    run();
    EXPECT_EQ(queries("/msg/listcount.php"),
        (std::vector<std::string> { "uid=4242&token=t1&boxtype=inbox&order=1&clientid=11",
            "uid=4242&token=t1&boxtype=inbox&clientid=11", "uid=4242&token=t1&boxtype=outbox&clientid=11" }));
    EXPECT_EQ(queries("/msg/list.php"),
        (std::vector<std::string> {
            "uid=4242&token=t1&boxtype=inbox&order=1&page_size=15&p=1&clientid=11&channelid=1&filter=1&ver=2.1&ad=1",
            "uid=4242&token=t1&boxtype=inbox&page_size=15&p=1&clientid=11&channelid=1&filter=1&ver=2.1&ad=1",
            "uid=4242&token=t1&boxtype=outbox&page_size=15&p=1&clientid=11&channelid=1&filter=1&ver=2.1&ad=1" }));
}

// A count of 31 makes three pages of 15, 15 and 1. While pages remain the table has one row more
// than its mails, so it goes from 15 + 1 = 16 rows to exactly 31.
TEST_F(MailList, pagesFollowTheCountAndTheUnreadBoxAnnouncesItsRows)
{
    fake.respond("GET", "/msg/listcount.php", countReply(31));
    fake.respond("GET", "/msg/list.php", page(fifteenRows(0)));
    auto home = showHome(1);
    auto unread = list(*home, 1);
    EXPECT_EQ(unread->tableView()->numberOfRowsInSection(0), 16) << "fifteen rows and the load-more row";

    // The next page has to be scripted before it is asked for, otherwise the first fifteen rows
    // would be served again.
    fake.respond("GET", "/msg/list.php", page(fifteenRows(15)));
    unread->loadMoreTableViewDataSource();
    run();
    fake.respond("GET", "/msg/list.php", page({ mailRow("m30", 500) }));
    unread->loadMoreTableViewDataSource();
    run();
    EXPECT_EQ(unread->tableView()->numberOfRowsInSection(0), 31) << "no load-more row after the last page";
    // The page number proves that the third load moved on to page 3 and did not repeat an earlier
    // page.
    EXPECT_EQ(lastQuery("/msg/list.php").find("&p=3&") != std::string::npos, true);
    EXPECT_EQ(posted, (std::vector<int> { 31, 31 }));
    // No fourth page.
    unread->loadMoreTableViewDataSource();
    run();
    EXPECT_EQ(fake.requestsTo("/msg/list.php").size(), 3u);
}

// A zero count and a refused count both end before the list request, but each has its own notice.
// The text for an empty result stands in the list in both cases.
TEST_F(MailList, anEmptyOrRefusedCountShowsItsNotice)
{
    struct Case {
        const char* reply;
        const char* notice;
    };
    for (const auto& c : { Case { R"({"retcode":1,"count":0})", "mail_list_null" },
             Case { R"({"retcode":-3})", "mail_list_get_err" } }) {
        SCOPED_TRACE(c.reply);
        fake.clear();
        fake.respond("GET", "/msg/listcount.php", c.reply);
        auto home = showHome(2);
        auto inbox = list(*home, 2);
        EXPECT_EQ(shownTip(inbox.get()), text(c.notice));
        EXPECT_TRUE(fake.requestsTo("/msg/list.php").empty());
        EXPECT_NE(driver.findByText(text("mail_list_result_none")), nullptr);
        // The notice is temporary, so it has to be checked before the clock moves: 1.6 seconds
        // later it is gone.
        advance(1.6);
        EXPECT_EQ(shownTip(inbox.get()), "");
    }
}

// A row with msg_type 9 is read as advertising and takes its values from other keys than a mail
// does: the id from ad_id, the target from go. The first row has no msg_type and is read as mail.
TEST_F(MailList, rowsAreReadAsMailOrAdvertising)
{
    auto reply = kit::Value::parse(
        R"({"retcode":1,"msg_list":[)"
        R"({"msg_id":"m1","from_uid":77,"to_uid":4242,"subject":"Hi","user_info_detail":"28, Beijing",)"
        R"("to_status":2,"send_time":1767225000,"ext2":"sum","user_info_nickname":"A&lt;B&lt;",)"
        R"("read_free":1,"rude_type":3},)"
        R"({"msg_type":9,"ad_id":"ad1","go":502,"link":"x=1","send_time":1767225000}]})");
    // Reading has two steps: read() splits the reply into raw rows, and readRow() turns one raw
    // row into a Mail for the box it is given.
    const auto page = MailPageReply::read(reply);
    ASSERT_EQ(page.rows.size(), 2u);
    std::vector<std::shared_ptr<Mail>> rows;
    for (const auto& row : page.rows)
        rows.push_back(MailPageReply::readRow(row, MailRequests::BOX_INBOX));
    const Mail& mail = *rows[0];
    // The service sends names with HTML entities, so "A&lt;B&lt;" has to be decoded before it is
    // shown.
    EXPECT_EQ(mail.user_info_nickname, "A<B<");
    EXPECT_EQ(mail.from_uid, 77u);
    EXPECT_EQ(mail.to_status, 2u);
    EXPECT_EQ(mail.summary, "sum");
    EXPECT_EQ(mail.rude_type, 3u);
    // The box is not part of the reply; it comes from the argument passed to readRow().
    EXPECT_EQ(mail.boxType, 1u);
    EXPECT_EQ(mail.send_time_string.size(), 16u); // "yyyy-MM-dd HH:mm"
    const Mail& ad = *rows[1];
    EXPECT_EQ(ad.msgType, 9u);
    EXPECT_EQ(ad.msg_id, "ad1");
    // This ad has neither title nor sub_title, and a missing one becomes a single blank instead of
    // an empty text. The same blank turns up as the ad's row name in the inbox below.
    EXPECT_EQ(ad.user_info_nickname, " ");
    EXPECT_EQ(ad.user_info_detail, " ");
    EXPECT_EQ(ad.to_uid, 502u);
    EXPECT_EQ(ad.linkurl(), "x=1");
    // None of these three values is in the ad's part of the reply; readRow() supplies them.
    EXPECT_EQ(ad.rude_type, 9u);
    EXPECT_EQ(ad.read_free, 1u);
    EXPECT_EQ(ad.to_status, 0u);

    // The inbox shows the same rows.
    fake.respond("GET", "/msg/listcount.php", countReply(2));
    // The parsed reply is written back to text, so the screen works from the same data as the
    // direct reads above.
    fake.respond("GET", "/msg/list.php", kit::toJsonText(reply));
    auto home = showHome(2);
    EXPECT_EQ(shownRows(*list(*home, 2)), (std::vector<std::string> { "A<B<", " " }));
    EXPECT_NE(driver.findByText("Summary: ... sum ..."), nullptr);
}

// A reply may carry megabytes in any text: what a row keeps of a name, a subject or a summary is
// cut after its last whole character within the cap, while ids and links stay whole.
TEST_F(MailList, hugeTextsAreKeptCutWhileIdsAndLinksStayWhole)
{
    // One byte is left below the cap while é takes two in UTF-8. With a cap of 100, 99 letters
    // would fit and é would need bytes 100 and 101, so the cut has to fall before it and leave 99
    // bytes.
    const std::string kept(ShownText::kMaxBytes - 1, 'n');
    const std::string huge = kept + "\u00e9" + std::string(64 * 1024, 'n'); // The é straddles the cap.
    // The id and the link are longer than the cap too, so cutting them by mistake would show. A
    // shortened id would no longer name the same mail in later requests.
    const std::string longId(ShownText::kMaxBytes + 10, '7');
    const std::string longLink = "http://127.0.0.1/ad?q=" + std::string(ShownText::kMaxBytes, 'q');
    kit::Value mail = kit::Value::object();
    for (const char* key : { "subject", "user_info_detail", "ext2", "user_info_nickname" })
        mail[key] = huge;
    mail["msg_id"] = longId;
    mail["from_uid"] = 77;
    kit::Value ad = kit::Value::object();
    ad["msg_type"] = 9;
    ad["ad_id"] = longId;
    // An ad's title fills the field that holds a mail's nickname and its sub_title the one for the
    // detail, so both are cut like a mail's texts.
    ad["title"] = huge;
    ad["sub_title"] = huge;
    ad["link"] = longLink;
    kit::Value reply = kit::Value::object();
    reply["msg_list"] = kit::Value::array({ mail, ad });

    const auto rows = MailPageReply::read(reply).rows;
    ASSERT_EQ(rows.size(), 2u);
    auto read = MailPageReply::readRow(rows[0], MailRequests::BOX_INBOX);
    for (const std::string* text :
        { &read->subject, &read->user_info_detail, &read->summary, &read->user_info_nickname })
        EXPECT_EQ(*text, kept);
    EXPECT_EQ(read->msg_id, longId);
    auto readAd = MailPageReply::readRow(rows[1], MailRequests::BOX_INBOX);
    EXPECT_EQ(readAd->user_info_nickname, kept);
    EXPECT_EQ(readAd->user_info_detail, kept);
    EXPECT_EQ(readAd->msg_id, longId);
    EXPECT_EQ(readAd->linkurl(), longLink);
}

// The same cut seen through the screen. The ten letters after é are dropped as well: the text ends
// at the character that does not fit and does not skip over it.
TEST_F(MailList, aHugeNameFromTheServiceIsShownCut)
{
    const std::string kept(ShownText::kMaxBytes - 1, 'n');
    fake.respond("GET", "/msg/listcount.php", countReply(1));
    fake.respond("GET", "/msg/list.php", page({ mailRow("m1", 77, 0, 1, kept + "\u00e9" + std::string(10, 'n')) }));
    auto home = showHome(2);
    EXPECT_EQ(shownRows(*list(*home, 2)), std::vector<std::string> { kept });
}

// Opening an ad takes it out of the unread box, while the inbox keeps it and marks it read. Each
// box has its own view of the same ad.
TEST_F(MailList, anOpenedAdJumpsReportsAndLeavesTheUnreadBoxForGood)
{
    fake.respond("GET", "/msg/listcount.php", countReply(2));
    fake.respond("GET", "/msg/list.php", page({ mailRow("m1", 500), adRow("ad1") }));
    auto home = showHome(1);
    auto unread = list(*home, 1);
    unread->openMailAtIndex(1);
    // The jump carries the ad's go and link values, and the click report carries its id.
    EXPECT_EQ(frame->jumps, (std::vector<std::pair<int, std::optional<std::string>>> { { 502, "x=1" } }));
    EXPECT_EQ(frame->adClicks, (std::vector<std::pair<std::string, int>> { { "ad1", 101 } }));
    EXPECT_EQ(shownRows(*unread), std::vector<std::string> { "m1" });
    // The service still lists the ad in its answer, so its absence after a reload shows that the
    // opening is remembered on this side.
    unread->reloadTableViewDataSource();
    run();
    EXPECT_EQ(shownRows(*unread), std::vector<std::string> { "m1" });

    // In the inbox it stays, marked read, also after a reload.
    home->setGotoIndex(2);
    run();
    auto inbox = list(*home, 2);
    run();
    // Having been opened from the unread box does not mark the ad read here; that takes an opening
    // from the inbox itself.
    EXPECT_TRUE(rowShowsUnread(*inbox, 1));
    inbox->openMailAtIndex(1);
    // The reloaded ad arrives just as it did the first time, so the read mark has to survive the
    // replacement of the rows.
    inbox->reloadTableViewDataSource();
    run();
    EXPECT_EQ(shownRows(*inbox), (std::vector<std::string> { "m1", "Offer" }));
    run();
    EXPECT_FALSE(rowShowsUnread(*inbox, 1)) << "shown as read";
}

// Mail from sender 7508 goes to the administrator reader, and no stamp is asked although the row
// has the same 0, 0 as the stamp mail in a later test.
TEST_F(MailList, systemAccountMailOpensTheAdministratorReaderWithoutAStamp)
{
    // The posted value is this number less one: 3 becomes 2. The scripted count of 2 would have
    // given 1, so the test tells the two sources apart.
    ShareData::sharedInstance().deviceInfo()->bangeNumber = 3;
    fake.respond("GET", "/msg/listcount.php", countReply(2));
    fake.respond("GET", "/msg/list.php", page({ mailRow("s1", 7508, 0, 0), mailRow("m2", 500) }));
    auto home = showHome(1);
    // Showing the box posts a value of its own, which has to be dropped so that the check below
    // sees just the one from opening the mail.
    posted.clear();
    list(*home, 1)->openMailAtIndex(0);
    run();
    auto reader = std::dynamic_pointer_cast<MailAdminViewController>(navigation->topViewController());
    ASSERT_TRUE(reader);
    // This request ends at clientid; the one for an ordinary mail goes on with page, pagenum, num
    // and order.
    EXPECT_EQ(lastQuery("/msg/showmsg.php"), "uid=4242&msg_id=s1&token=t1&boxtype=inbox&clientid=11");
    EXPECT_FALSE(driver.isAlertShown());
    EXPECT_EQ(posted, std::vector<int> { 2 });
    EXPECT_EQ(shownRows(*list(*home, 1)), std::vector<std::string> { "m2" });
    navigation->popViewControllerAnimated(false);
    // The unread box and the inbox list the same mail, so a mail read in one makes the other fetch
    // its rows again when it is next shown.
    EXPECT_TRUE(nextInboxShowingReloads(*home));
}

// Follows one mail through the whole reading path: the request, the pushed reader, the lowered
// counter and the row leaving the unread box. It then checks what the reading changes for another
// mail of the same sender.
TEST_F(MailList, readingAnUnreadMailOpensItLowersTheCounterAndFreesItsSender)
{
    // As the counter starts at 2, opening one mail has to post 1. The count of 3 in the reply
    // plays no part in it.
    ShareData::sharedInstance().deviceInfo()->bangeNumber = 2;
    fake.respond("GET", "/msg/listcount.php", countReply(3));
    fake.respond("GET", "/msg/list.php", page({ mailRow("m1", 500), mailRow("m2", 600), mailRow("m3", 500, 0, 0) }));
    auto home = showHome(1);
    posted.clear();
    fake.respond("GET", "/msg/showmsg.php",
        R"({"retcode":1,"from_uid":500,"content":"Hello<br />there","to_status":1,"voicemsg":1,"voicelength":7})");
    auto unread = list(*home, 1);
    unread->openMailAtIndex(0);
    run();
    EXPECT_EQ(lastQuery("/msg/showmsg.php"),
        "uid=4242&msg_id=m1&token=t1&boxtype=inbox&clientid=11&page=1&pagenum=15&num=0&order=20");
    ASSERT_EQ(readers.size(), 1u);
    const auto& opened = readers[0]->shown;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->msg_id, "m1");
    EXPECT_EQ(navigation->topViewController(), readers[0]);
    // The answer fills in the mail: a <br /> turns into a line break, and voicemsg 1 becomes
    // msgType 1.
    EXPECT_EQ(opened->content, "Hello\nthere");
    EXPECT_EQ(opened->msgType, 1u);
    EXPECT_EQ(opened->voicelength, 7u);
    EXPECT_EQ(posted, std::vector<int> { 1 });
    navigation->popViewControllerAnimated(false);
    EXPECT_EQ(shownRows(*unread), (std::vector<std::string> { "m2", "m3" }));
    // The sender's other mail is free now: opening it asks no stamp.
    unread->openMailAtIndex(1);
    run();
    EXPECT_FALSE(driver.isAlertShown());
    EXPECT_NE(lastQuery("/msg/showmsg.php").find("msg_id=m3&"), std::string::npos);
    navigation->popViewControllerAnimated(false);
    EXPECT_TRUE(nextInboxShowingReloads(*home));
}

// A purchase takes time and the list may change meanwhile, so the mail waiting for it has to be
// found again by its id and not by its row.
TEST_F(MailList, aStampMailAsksAndAPurchaseReadsTheSameMailWhereverItMoved)
{
    // The "mail" products are needed for the sheet that follows the -8 answer further down.
    InterceptProducts::shared().setInterceptProDict({ { "mail", { productOfType("stamp") } } });
    fake.respond("GET", "/msg/listcount.php", countReply(2));
    fake.respond("GET", "/msg/list.php", page({ mailRow("m1", 500), mailRow("paid", 600, 0, 0) }));
    auto home = showHome(2);
    auto inbox = list(*home, 2);
    inbox->openMailAtIndex(1);
    run();
    ASSERT_TRUE(driver.isAlertShown());
    // Nothing is requested until the member agrees in the alert.
    EXPECT_TRUE(fake.requestsTo("/msg/showmsg.php").empty());
    // This answer to the agreed read brings up the product sheet in place of a reader.
    fake.respond("GET", "/msg/showmsg.php", R"({"retcode":-8})");
    ASSERT_TRUE(driver.pressAlertButton(text("ok")));
    run();
    advance(1);
    EXPECT_TRUE(readers.empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<ZMActionSheet>(kit::ui::ModalAlertView::visibleAlert())); // "mail" products

    // Meanwhile a refresh moved the mail to the top.
    fake.respond("GET", "/msg/list.php", page({ mailRow("paid", 600, 0, 0), mailRow("m1", 500) }));
    inbox->reloadTableViewDataSource();
    run();
    fake.respond("GET", "/msg/showmsg.php", R"({"retcode":1,"from_uid":600,"content":"Paid","to_status":1})");
    FakePurchaseEngine engine(0, 600);
    // The finished purchase repeats the read by itself, without another alert to press.
    inbox->purchaseSuccessed(engine, productOfType("stamp"));
    run();
    EXPECT_EQ(lastQuery("/msg/showmsg.php").find("msg_id=paid&") != std::string::npos, true);
    ASSERT_EQ(readers.size(), 1u);
    EXPECT_EQ(readers[0]->shown->msg_id, "paid");
    EXPECT_EQ(readers[0]->shown->content, "Paid");
}

// A count of 20 means a second page of 5, so the list offers to load more until that load fails.
// The failure removes the offer but none of the 15 rows.
TEST_F(MailList, failuresStepBackAndKeepTheRows)
{
    fake.respond("GET", "/msg/listcount.php", countReply(20));
    fake.respond("GET", "/msg/list.php", page(fifteenRows(0)));
    auto home = showHome(2);
    auto inbox = list(*home, 2);
    fake.respond("GET", "/msg/list.php", kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    inbox->loadMoreTableViewDataSource();
    run();
    EXPECT_EQ(inbox->tableView()->numberOfRowsInSection(0), 15) << "the rows stay, without the load-more row";
    EXPECT_FALSE(shownTip(inbox.get()).empty());

    // A refused read changes nothing, and a read that fails leaves the row as it was.
    fake.respond("GET", "/msg/showmsg.php",
        kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    inbox->openMailAtIndex(0);
    run();
    EXPECT_TRUE(readers.empty());
    EXPECT_TRUE(rowShowsUnread(*inbox, 0)) << "still unread";
    // A row that is not there opens nothing.
    inbox->openMailAtIndex(99);
    run();
    // The single request is the failed read of row 0; index 99 added none.
    EXPECT_EQ(fake.requestsTo("/msg/showmsg.php").size(), 1u);
}

} // namespace
} // namespace zelmora::testing
