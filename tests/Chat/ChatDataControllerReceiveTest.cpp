/*
 * Feeds the chat hub JSON frames through the fixture and checks what comes of each: the events
 * posted, the rows in the SQLite store, and the notices and incentives kept in memory. Each test
 * begins with a started hub; receive delivers the frames, events collects what the hub posts, and
 * rows reads the store's file with plain SQL. Events pile up during a test and are checked by
 * index, so a test that looks at several batches clears them before each one. Expected times rest
 * on the fixture's clock, which stands at 1772337600.
 */
#include "tests/Chat/ChatHubFixture.h"

#include "Extends/ShownText.h"
#include "Handoff/NamedEvents.h"
#include "kit/foundation/Log.h"

#include <algorithm>

using namespace zelmora;
using zelmora::testing::ChatHubFixture;

namespace {

using Members = std::vector<std::shared_ptr<UserInfo>>;

// Adds to the fixture a hub that is already working and two readers, one for the count carried by
// an event and one for a partner's stored messages.
class ChatHubReceiveTest : public ChatHubFixture {
protected:
    // Starting here means the store's tables exist before a test body runs, which the tests that
    // write to the store or query it at once depend on.
    void SetUp() override { start(); }

    // Reads "Number" from an event's userInfo. An absent or non-integer value gives -1, so a
    // malformed event cannot pass for one that reports a count of 0.
    static int countEvent(const zelmora::testing::RecordedEvent& event)
    {
        const kit::Value* number = kit::findValue(event.userInfo, "Number");
        return number ? kit::intValue(*number).value_or(-1) : -1;
    }

    // Messages of a partner as stored, oldest first: content|isRead|isAck|msgType|createdAt|msgId.
    std::vector<std::string> storedFrom(std::uint32_t uid) const
    {
        // Ordering by pk follows insertion. createdAt would not do, since messages received under
        // the fixed clock can share the same second.
        return rows("select content,isRead,isAck,msgType,createdAt,msgId from chat_log where friendUid="
            + std::to_string(uid) + " order by pk");
    }
};

} // namespace

// The numbers that fall through include direct neighbours of handled ones, such as 59 and 64
// around 60 to 63, 105 after 104, and 1299 and 1351 beside 1300 and 1350, so a range drawn one too
// wide shows up here. A frame with no cmd, or with one that is not a number, takes the same
// fallback.
TEST_F(ChatHubReceiveTest, eachCommandReachesItsHandlerAndEveryOtherOneIsANotifyEvent)
{
    struct Case {
        const char* body;
        const char* event;
    };
    // An empty list under 61 still posts its event, whereas a friends list (60) without members
    // posts nothing. Commands 60, 62, 122 and 1350 have tests of their own below.
    const Case cases[] = {
        { R"({"data":"no cmd"})", "ZelmoraMsgNotify" },
        { R"({"cmd":14,"data":"ok"})", "ZelmoraMsgNotify" },
        { R"({"cmd":53})", "ZelmoraMsgNotify" },
        { R"({"cmd":59})", "ZelmoraMsgNotify" },
        { R"({"cmd":64})", "ZelmoraMsgNotify" },
        { R"({"cmd":105})", "ZelmoraMsgNotify" },
        { R"({"cmd":123})", "ZelmoraMsgNotify" },
        { R"({"cmd":135,"data":{"uid":9001}})", "ZelmoraMsgNotify" },
        { R"({"cmd":164,"data":{"uid":9001}})", "ZelmoraMsgNotify" },
        { R"({"cmd":1299})", "ZelmoraMsgNotify" },
        { R"({"cmd":1351})", "ZelmoraMsgNotify" },
        { R"({"cmd":1354})", "ZelmoraMsgNotify" },
        { R"({"cmd":"abc"})", "ZelmoraMsgNotify" },
        { R"({"cmd":61,"data":[]})", "ZelmoraChatOnlineList" },
        { R"({"cmd":63,"data":{"tag":1,"uid":9001}})", "ZelmoraChatFriend" },
        { R"({"cmd":102,"data":{"from":9001}})", "ZelmoraMsgUserNotify" },
        { R"({"cmd":124,"data":[9001]})", "ZelmoraUserState" },
        { R"({"cmd":125,"data":{"ok":1}})", "ZelmoraBuyService" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        events.clear();
        receive(c.body);
        // The last event is the one compared because a notice such as 102 first posts the changed
        // count and then its own event. The assertion also keeps back() from being called on an
        // empty vector.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().name, c.event);
    }
    events.clear();
    receive(R"({"cmd":123,"data":{"x":[1,"y"]}})");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].object);
    EXPECT_EQ(events[0].userInfo, kit::Value::parse(R"({"cmd":123,"data":{"x":[1,"y"]}})")); // The frame itself.
}

// The open chat decides the route. A message from its partner is stored read and posted with the
// frame as userInfo; one from another member is stored unread, posted without userInfo, and
// followed by the new count. Neither frame carries a time, so both rows get the clock's
// 1772337600.
TEST_F(ChatHubReceiveTest, aMessageOfTheOpenChatArrivesReadAndAnyOtherUnreadWithTheCountRaised)
{
    hub->beginChatWith(9001);
    // Drops whatever opening the chat posted, so that index 0 belongs to the first message.
    events.clear();
    std::string fromOpen = R"({"cmd":122,"data":{"from":9001,"fromnick":"Mei","msgid":"m1","chatmsg":"hi"}})";
    std::string fromOther = R"({"cmd":122,"data":{"from":9002,"fromnick":"Lan","msgid":"m2","chatmsg":"yo"}})";
    receive({ fromOpen, fromOther });

    ASSERT_EQ(eventNames(), (std::vector<std::string> { "ZelmoraMsgChat", "ZelmoraMsgUnRead", "ZelmoraNewMsgCountChanged" }));
    ASSERT_TRUE(events[0].message());
    EXPECT_EQ(events[0].message()->content, "hi");
    EXPECT_TRUE(events[0].message()->isRead);
    EXPECT_EQ(events[0].userInfo, kit::Value::parse(fromOpen));
    ASSERT_TRUE(events[1].message());
    EXPECT_EQ(events[1].message()->friendUid, 9002u);
    EXPECT_TRUE(events[1].userInfo.is_null());
    EXPECT_EQ(countEvent(events[2]), 1);
    EXPECT_EQ(storedFrom(9001), (std::vector<std::string> { "hi|1|0|0|1772337600|m1" }));
    EXPECT_EQ(storedFrom(9002), (std::vector<std::string> { "yo|0|0|0|1772337600|m2" }));
    EXPECT_EQ(rows("select friendNickname from chat_log order by pk"), (std::vector<std::string> { "Mei", "Lan" }));

    // The open chat is 9001, yet closing 4242 ends it: the next message from 9001 arrives unread.
    // The count becomes 2, one for m2 from 9002 and one for m3.
    hub->endChatWith(4242); // Any uid closes the open chat.
    events.clear();
    receive(R"({"cmd":122,"data":{"from":9001,"msgid":"m3","chatmsg":"again"}})");
    EXPECT_EQ(eventNames(), (std::vector<std::string> { "ZelmoraMsgUnRead", "ZelmoraNewMsgCountChanged" }));
    EXPECT_EQ(countEvent(events[1]), 2);
}

// Missing, zero, non-numeric, negative and too large senders all end the same way: one log line,
// no event, no row and no conversation. Converted to 32 bits unchecked, -9001 would become the
// plausible uid 4294958295.
TEST_F(ChatHubReceiveTest, aMessageWithoutItsSenderIsDroppedWithALogLine)
{
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it has to be reset before the test
    // returns. Up to that point only EXPECT checks are used, because a failing ASSERT would leave
    // the function with the sink still installed.
    kit::log::setSink([&](kit::log::Level, std::string_view line) { lines.emplace_back(line); });
    const char* senders[] = { R"()", R"("from":0,)", R"("from":"nobody",)", R"("from":-9001,)",
        R"("from":4294967296,)" }; // The last would wrap round to 0.
    for (const char* from : senders) {
        SCOPED_TRACE(from);
        events.clear();
        lines.clear();
        receive(std::string(R"({"cmd":122,"data":{)") + from + R"("msgid":"x","chatmsg":"who?"}})");
        EXPECT_EQ(eventNames(), std::vector<std::string> {});
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                      [](const std::string& line) { return line.find("without its sender") != std::string::npos; }),
            1);
    }
    kit::log::resetSink();
    EXPECT_EQ(rows("select count(*) from chat_log"), std::vector<std::string> { "0" });
    EXPECT_TRUE(hub->getAllConversation().empty());
}

// Codes 0 and 100 both count as success; 5 and -1 are errors. The chat event goes out in either
// case with the retcode, and only the row depends on it. The partner comes from "to", and the row
// is marked read, so an acknowledgement does not raise the unread count.
TEST_F(ChatHubReceiveTest, acknowledgementsAreStoredReadOnlyWithoutAnError)
{
    struct Case {
        int code;
        bool stored;
    };
    for (auto [code, stored] : { Case { 0, true }, Case { 100, true }, Case { 5, false }, Case { -1, false } }) {
        SCOPED_TRACE(code);
        events.clear();
        // Rows of earlier rounds stay in the store, so each code gets its own id, such as ack100
        // or ack-1, and the query below sees only this round's row.
        std::string msgId = "ack" + std::to_string(code);
        std::string ack = R"({"cmd":122,"data":{"ack":1,"code":)" + std::to_string(code)
            + R"(,"to":9003,"online":1,"msgid":")" + msgId + R"(","chatmsg":"mine"}})";
        receive(ack);
        ASSERT_EQ(eventNames(), (std::vector<std::string> { "ZelmoraMsgChat" })); // Never counted.
        auto message = events[0].message();
        ASSERT_TRUE(message);
        EXPECT_EQ(message->retcode, code);
        EXPECT_EQ(message->hasError(), !stored);
        EXPECT_EQ(events[0].userInfo, kit::Value::parse(ack));
        auto row = rows("select isRead,isAck,friendUid from chat_log where msgId='" + msgId + "'");
        EXPECT_EQ(row, stored ? std::vector<std::string> { "1|1|9003" } : std::vector<std::string> {});
    }
}

// An acknowledgement that names no partner ("to" missing or 0) is stored under the partner the
// hub sent its message to; one the hub never sent is not stored. The chat screen, which settles its
// message by the id, hears of both.
TEST_F(ChatHubReceiveTest, anAcknowledgementWithoutItsPartnerIsStoredUnderTheOneItsMessageWentTo)
{
    auto sent = std::make_shared<ChatMessage>();
    sent->friendUid = 9003;
    sent->msgId = "s1";
    sent->content = "mine";
    ASSERT_TRUE(hub->sendChatMsg(sent));
    receive({ R"({"cmd":122,"data":{"ack":1,"code":0,"msgid":"s1","chatmsg":"mine"}})",
        R"({"cmd":122,"data":{"ack":1,"code":0,"to":0,"msgid":"s2","chatmsg":"unknown"}})" });

    ASSERT_EQ(eventNames(), (std::vector<std::string> { "ZelmoraMsgChat", "ZelmoraMsgChat" }));
    EXPECT_EQ(events[0].message()->friendUid, 9003u);
    EXPECT_EQ(events[1].message()->msgId, "s2");
    EXPECT_EQ(rows("select friendUid,msgId,content,isAck from chat_log"),
        (std::vector<std::string> { "9003|s1|mine|1" }));
    // A single conversation shows that the unknown acknowledgement did not open one under uid 0.
    auto conversations = hub->getAllConversation();
    ASSERT_EQ(conversations.size(), 1u);
    EXPECT_EQ(conversations[0]->uid, 9003u);
}

// A peer may fill a frame's 1 MiB with a single text. What the hub keeps of a received message or
// notice is cut, at the last whole character within the cap, with a log line; a text of exactly
// the cap is kept whole.
TEST_F(ChatHubReceiveTest, longReceivedTextsAreKeptCut)
{
    constexpr std::size_t kCap = ShownText::kMaxBytes;
    const std::string within(kCap - 1, 'x');
    // The é takes two bytes in UTF-8, at offsets kCap - 1 and kCap. A cut at exactly kCap bytes
    // would leave half of it, so the kept text ends one byte earlier and equals within.
    const std::string flood = within + "\u00e9" + std::string(64 * 1024, 'y'); // The é straddles the cap.
    const std::string whole(kCap, 'z');
    std::vector<std::string> lines;
    kit::log::setSink([&](kit::log::Level, std::string_view line) { lines.emplace_back(line); });
    receive(
        { R"({"cmd":122,"data":{"from":9001,"msgid":"l1","fromnick":")" + flood + R"(","chatmsg":")" + flood + R"("}})",
            R"({"cmd":122,"data":{"from":9001,"msgid":"l2","chatmsg":")" + whole + R"("}})",
            R"({"cmd":62,"data":{"msg":[{"uid":9002,"con":[{"content":")" + flood + R"(","msgid":"o1"}]}]}})",
            R"({"cmd":102,"data":{"from":9003,"nick":")" + flood + R"("}})" });
    kit::log::resetSink();

    // In the expected rows ~ marks a column without text, here the nickname that l2 and o1 do not
    // carry. l2 is exactly kCap bytes long and comes back unchanged.
    EXPECT_EQ(rows("select msgId,content,friendNickname from chat_log order by pk"),
        (std::vector<std::string> { "l1|" + within + "|" + within, "l2|" + whole + "|~", "o1|" + within + "|~" }));
    ASSERT_FALSE(hub->notifyManager().entries().empty());
    EXPECT_EQ(hub->notifyManager().entries()[0]->nickName, within);
    // Four texts are cut but three lines are expected, so the log does not get one line per text:
    // l1 alone has both its content and its nickname shortened.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                  [&](const std::string& line) {
                      return line.find("cut to " + std::to_string(kCap)) != std::string::npos;
                  }),
        3);
}

// A peer may send notices and incentives without end: the newest are kept, newest first, and a
// repeat (a member's notice of a kind already listed, an order again) replaces the older one.
TEST_F(ChatHubReceiveTest, noticesAndIncentivesKeepTheNewestWithRepeatsMerged)
{
    auto notice = [](int cmd, int from) {
        return R"({"cmd":)" + std::to_string(cmd) + R"(,"data":{"from":)" + std::to_string(from) + "}}";
    };
    auto incentive = [](int order) { return R"({"cmd":1350,"data":{"orderno":"O)" + std::to_string(order) + R"("}})"; };
    std::vector<std::string> frames;
    for (int from = 9001; from <= 9150; ++from)
        frames.push_back(notice(103, from));
    // At this point 9120 is still among the kept notices. The repeat moves it to the front without
    // pushing out another entry.
    frames.push_back(notice(103, 9120)); // Again: comes first, once.
    frames.push_back(notice(104, 9150)); // Another kind from the same member: a notice of its own.
    for (int order = 1; order <= 60; ++order)
        frames.push_back(incentive(order));
    frames.push_back(incentive(20));
    receive(frames);

    const auto& notices = hub->notifyManager().entries();
    ASSERT_EQ(notices.size(), NotifierManager::kMaxEntries);
    auto noticeAt = [&](std::size_t index) {
        return std::to_string(notices[index]->uid) + "/" + std::to_string(notices[index]->msgType);
    };
    EXPECT_EQ(noticeAt(0), "9150/104");
    EXPECT_EQ(noticeAt(1), "9120/103");
    EXPECT_EQ(noticeAt(2), "9150/103");
    // After the first 150 notices the list runs from 9150 down to 9051. The repeat of 9120 changes
    // only the order, and the 104 notice of 9150 pushes out 9051, which leaves 9052 last. Had the
    // repeat been added as a new entry, 9053 would stand here.
    EXPECT_EQ(noticeAt(99), "9052/103");
    EXPECT_EQ(std::count_if(notices.begin(), notices.end(), [](const auto& n) { return n->uid == 9120; }), 1);
    // Notices that fell off the end no longer count as unread, so the count stops at the cap as
    // well.
    EXPECT_EQ(hub->notifyManager().unReadCount(), NotifierManager::kMaxEntries);

    const auto& orders = hub->incentiveManager()->incentiveOrders();
    ASSERT_EQ(orders.size(), IncentiveManager::kMaxOrders);
    EXPECT_EQ(orders.front()->orderid, "O20");
    EXPECT_EQ(orders[1]->orderid, "O60");
    // Sixty orders leave O60 down to O11. The repeated O20 moves to the front and the size stays
    // the same, so O11 remains last; without merging it would have dropped out and left O12.
    EXPECT_EQ(orders.back()->orderid, "O11");
}

// One batch mixes the ways a time, an id and the type-dependent fields can arrive. Times are read
// as Shanghai time: 10:00:05 becomes 1772330405. A later, blank or unreadable time becomes the
// clock's now. The group with uid 0 is skipped, while uid 3 is stored like a member.
TEST_F(ChatHubReceiveTest, offlineBatchIsStoredUnreadWithOneEventAndNoCount)
{
    // 2026-03-01 12:00 in Shanghai is the clock's now; the second message claims a later time.
    receive(R"({"cmd":62,"data":{"msg":[
        {"uid":9001,"con":[
            {"content":"past","stime":"2026-03-01 10:00:05","msgid":"o1"},
            {"content":"future","stime":"2026-03-02 10:00:00"},
            {"content":"blank","stime":""},
            {"content":"garbled","stime":"yesterday"},
            {"content":"","stime":"2026-03-01 09:00:00","msgtype":1,"msglength":"2300","attachmentdata":"a2","boxtype":"inbox"},
            {"content":"","stime":"2026-03-01 09:00:01","msgtype":6,"ext":"{\"f_fid\":\"F77\"}","msgid":"o6"},
            {"content":"Rose","stime":"2026-03-01 09:00:02","msgtype":1000,"ext":"{\"g_link\":\"http://g/1.gif\",\"g_gid\":\"31\"}","msgid":"o7"}]},
        {"uid":0,"con":[{"content":"nobody","stime":"2026-03-01 10:00:00"}]},
        {"uid":3,"con":[{"content":"pseudo","stime":"2026-03-01 10:00:00","msgid":"o8"}]}]}})");

    ASSERT_EQ(eventNames(), (std::vector<std::string> { "ZelmoraMsgUnRead" }));
    EXPECT_FALSE(events[0].object);
    auto stored = rows("select content,createdAt,msgId,msgType,linkURL,attachmentData,attachmentData2,isRead,isAck "
                       "from chat_log order by pk");
    // A text without an id receives the clock in microseconds, 1772337600000000, so several rows
    // can share one id. linkURL, attachmentData and attachmentData2 are filled by type: type 1
    // takes boxtype, msglength and attachmentdata; type 6 puts f_fid from ext into linkURL; type
    // 1000 puts g_link and g_gid into the first two.
    std::vector<std::string> expected {
        "past|1772330405|o1|0|~|~|~|0|0",
        "future|1772337600|1772337600000000|0|~|~|~|0|0",
        "blank|1772337600|1772337600000000|0|~|~|~|0|0",
        "garbled|1772337600|1772337600000000|0|~|~|~|0|0",
        "~|1772326800|~|1|inbox|2300|a2|0|0", // A voice clip without an id keeps none.
        "~|1772326801|o6|6|F77|~|~|0|0",
        "Rose|1772326802|o7|1000|http://g/1.gif|31|~|0|0",
        "pseudo|1772330400|o8|0|~|~|~|0|0",
    };
    EXPECT_EQ(stored, expected);
    // Details are asked for the new member, never for a made-up partner.
    auto details = frame(R"({"cmd": 63, "uid":9001, "tag":1})");
    EXPECT_EQ(newlySent(details.size()), details);
}

// Messages of a batch succeed or fail one by one: the rows before and after the refused one
// remain, and the single event is posted as usual.
TEST_F(ChatHubReceiveTest, anOfflineMessageTheFileRefusesCostsOnlyItselfAndNoEvent)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(ChatDataBase::storePath().c_str(), &db), SQLITE_OK);
    // The trigger becomes part of the file's schema, so it also applies to inserts made over the
    // hub's own connection. raise(abort) undoes only the failing insert and would leave earlier
    // ones of the same transaction in place. An EXPECT is used so that the connection is closed
    // even if this fails.
    EXPECT_EQ(sqlite3_exec(db,
                  "create trigger refuse before insert on chat_log when new.content = 'bad' begin "
                  "select raise(abort, 'refused'); end",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    receive(R"({"cmd":62,"data":{"msg":[{"uid":9001,"con":[
        {"content":"one","stime":"2026-03-01 10:00:00"},{"content":"bad","stime":"2026-03-01 10:00:01"},
        {"content":"two","stime":"2026-03-01 10:00:02"}]}]}})");
    EXPECT_EQ(eventNames(), std::vector<std::string> { "ZelmoraMsgUnRead" });
    EXPECT_EQ(rows("select content from chat_log order by pk"), (std::vector<std::string> { "one", "two" }));
}

// 9002 is stored beforehand to show that the list does not overwrite a known friend: its row keeps
// the name "Kept" and ctime 0, though the event still includes it. Of the ctime values, 0 is
// passed over and the first other one, 1772330000, is kept, not the largest.
TEST_F(ChatHubReceiveTest, friendsListStoresNewFriendsAndTheFirstTimeItMeets)
{
    UserInfo known;
    known.uid = 9002;
    known.nickName = "Kept";
    ASSERT_TRUE(hub->insertChatFriend(known));
    receive(R"({"cmd":60,"data":[
        {"uid":0,"ctime":0},
        {"uid":0,"ctime":1772330000},
        {"uid":9001,"ctime":1772331111,"nick":"Mei","edu":"30","marr":"1","avatar":"http://a/1.jpg","prov":"11","city":"1105","online":true,"birthday":"1996 0512"},
        {"uid":9002,"ctime":1772332222,"nick":"Changed","online":false}]})");

    ASSERT_EQ(eventNames(), (std::vector<std::string> { "ZelmoraChatFriendList" }));
    auto* members = events[0].objectAs<Members>();
    ASSERT_TRUE(members);
    ASSERT_EQ(members->size(), 2u);
    const UserInfo& mei = *members->at(0);
    EXPECT_EQ(mei.uid, 9001u);
    EXPECT_EQ(mei.mostRecentDate, 1772331111);
    EXPECT_EQ(mei.status, 1u);
    EXPECT_EQ(mei.birthday_year, "1996");
    EXPECT_EQ(mei.birthday, "0512");
    // Born on 12 May 1996, she has not had her birthday yet on 1 March 2026: 30 years apart, less
    // one.
    EXPECT_EQ(mei.age, 29u);
    EXPECT_EQ(members->at(1)->status, 0u);
    EXPECT_EQ(hub->getConfig("update_chat_friend_time"), "1772330000"); // From an item without uid too.
    // Sorting by id gives insertion order, so 9002, inserted before the list came, stands first.
    EXPECT_EQ(rows("select tauid,nick,education,prov,city,marriage,birthday,birthday_year,avatar,ctime from chat_friend order by id"),
        (std::vector<std::string> { "9002|Kept|~|~|~|~|~|~|~|0", "9001|Mei|30|11|1105|1|0512|1996|http://a/1.jpg|1772331111" }));

    events.clear();
    receive(R"({"cmd":60,"data":[{"uid":0,"ctime":1}]})");
    EXPECT_TRUE(events.empty()); // No member: nothing posted...
    // A later list replaces the stored time even with a smaller value.
    EXPECT_EQ(hub->getConfig("update_chat_friend_time"), "1"); // ...but the time is kept.
}

// Year and date are filled together or not at all. Splitting at the first space would turn "1990
// 0101" into a year and a date with a leading blank; here both stay empty, and the member is still
// listed.
TEST_F(ChatHubReceiveTest, birthdaysNeedExactlyOneSpace)
{
    struct Case {
        const char* birthday;
        const char* year;
        const char* date;
    };
    const Case cases[] = {
        { "1990 0101", "1990", "0101" },
        { "19900101", "", "" },
        { "1990  0101", "", "" },
        { "1990 01 01", "", "" },
        { "", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.birthday);
        events.clear();
        receive(std::string(R"({"cmd":61,"data":[{"uid":9001,"birthday":")") + c.birthday + R"("}]})");
        ASSERT_EQ(eventNames(), (std::vector<std::string> { "ZelmoraChatOnlineList" }));
        const UserInfo& member = *events[0].objectAs<Members>()->at(0);
        EXPECT_EQ(member.birthday_year, c.year);
        EXPECT_EQ(member.birthday, c.date);
    }
    EXPECT_TRUE(rows("select * from chat_friend").empty()); // Members online are no chat friends.
}

// A frame lacking either field leaves neither an event nor a row, so only the third one counts.
// Its online value 2 is kept as a number, whereas the friends list sends true or false for 1 or 0.
TEST_F(ChatHubReceiveTest, friendDetailsNeedATagAndAUid)
{
    receive({ R"({"cmd":63,"data":{"uid":9001,"nick":"No tag"}})", R"({"cmd":63,"data":{"tag":1,"nick":"No uid"}})",
        R"({"cmd":63,"data":{"tag":1,"uid":9001,"nick":"Mei","online":2}})" });
    ASSERT_EQ(eventNames(), (std::vector<std::string> { "ZelmoraChatFriend" }));
    auto* member = events[0].objectAs<std::shared_ptr<UserInfo>>();
    ASSERT_TRUE(member);
    EXPECT_EQ((*member)->nickName, "Mei");
    EXPECT_EQ((*member)->status, 2u);
    EXPECT_EQ(rows("select tauid,nick from chat_friend"), (std::vector<std::string> { "9001|Mei" }));
}

// The first frame has from 0 and lacks nick and from_avatar, so uid, nickname and avatar step in.
// The second carries both sets, and the first keys win: 9002 over 9009, "Lan" over "x". Each
// notice posts the raised count before its own event.
TEST_F(ChatHubReceiveTest, noticesFallBackOnTheirSecondKeysAndCountUntilSignOut)
{
    receive({ R"({"cmd":1300,"data":{"from":0,"uid":9001,"nickname":"Mei","avatar":"http://a/m.jpg"}})",
        R"({"cmd":103,"data":{"from":9002,"uid":9009,"nick":"Lan","nickname":"x","from_avatar":"http://a/l.jpg","avatar":"y"}})" });

    ASSERT_EQ(eventNames(), (std::vector<std::string> { "ZelmoraNewMsgCountChanged", "ZelmoraMsgUserNotify",
                                "ZelmoraNewMsgCountChanged", "ZelmoraMsgUserNotify" }));
    EXPECT_EQ(countEvent(events[0]), 1);
    EXPECT_EQ(countEvent(events[2]), 2);
    const auto& notices = hub->notifyManager().entries();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0]->uid, 9002u); // Newest first.
    EXPECT_EQ(notices[0]->nickName, "Lan");
    EXPECT_EQ(notices[0]->avatarURL, "http://a/l.jpg");
    EXPECT_EQ(notices[0]->msgType, 103u);
    EXPECT_EQ(notices[0]->mostRecentMessage, "looked at your profile");
    EXPECT_EQ(notices[1]->uid, 9001u);
    EXPECT_EQ(notices[1]->nickName, "Mei");
    EXPECT_EQ(notices[1]->avatarURL, "http://a/m.jpg");
    // The frame has no time of its own, so the notice gets the clock's now.
    EXPECT_EQ(notices[1]->mostRecentDate, 1772337600);
    EXPECT_EQ(hub->notifyManager().lastNotifyMsg(), "Lan looked at your profile");
    // Two members are behind these notices, but together they count as a single friend with unread
    // messages.
    EXPECT_EQ(hub->numberOfFriendWithUnreadChatMsg(), 1);

    // Stopping the hub empties the notices, which brings the unread count back to 0.
    hub->stopWork();
    EXPECT_EQ(hub->numberOfUnreadChatMsg(), 0);
    EXPECT_FALSE(hub->notifyManager().hasNotify());
}

// Orders build up in the same manager, newest first, with orderno, bonusid and subject becoming
// orderid, ruleid and summary. No event is posted for them.
TEST_F(ChatHubReceiveTest, incentivesAreKeptByOneManager)
{
    receive(R"({"cmd":1350,"data":{"orderno":"A1","bonusid":"7","subject":"Welcome bonus"}})");
    auto manager = hub->incentiveManager();
    ASSERT_TRUE(manager);
    ASSERT_TRUE(manager->incetive());
    EXPECT_EQ(manager->incetive()->ruleid, "7");
    EXPECT_EQ(manager->incetive()->summary, "Welcome bonus");
    receive({ R"({"cmd":1350,"data":{"orderno":"A2","subject":"Second"}})", R"({"cmd":1350})" });
    EXPECT_EQ(hub->incentiveManager(), manager);
    ASSERT_EQ(manager->incentiveOrders().size(), 2u);
    EXPECT_EQ(manager->incentiveOrders()[0]->orderid, "A2");
    // A2 came without a bonusid; its ruleid is empty and not carried over from A1.
    EXPECT_EQ(manager->incentiveOrders()[0]->ruleid, "");
    // A frame without data still replaces the current incentive with a blank one, but it is not
    // added to the list, which stays at two orders.
    EXPECT_EQ(manager->incetive()->orderid, ""); // The frame without data.
    EXPECT_TRUE(events.empty());
}

// The state event carries the uid array as its object. Without data it is still posted, with no
// object, so an observer has to allow for that. The service event passes on the entire frame as
// userInfo.
TEST_F(ChatHubReceiveTest, onlineStateCarriesTheUidArrayAndServiceAnswersTheFrame)
{
    receive({ R"({"cmd":124,"data":[9001,9003]})", R"({"cmd":124})", R"({"cmd":125,"data":{"type":"2","uid":9}})" });
    ASSERT_EQ(eventNames(), (std::vector<std::string> { "ZelmoraUserState", "ZelmoraUserState", "ZelmoraBuyService" }));
    auto* uids = events[0].objectAs<kit::Value>();
    ASSERT_TRUE(uids);
    EXPECT_EQ(*uids, kit::Value::parse("[9001,9003]"));
    EXPECT_FALSE(events[1].object);
    EXPECT_EQ(events[2].userInfo, kit::Value::parse(R"({"cmd":125,"data":{"type":"2","uid":9}})"));
}
