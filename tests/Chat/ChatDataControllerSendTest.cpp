/*
 * Runs a chat hub against a test server and checks what comes out of it: the exact bytes of sent
 * frames, the rows in its database and the events it posts. The tests act through calls on the hub
 * or through receive(), which delivers server messages as JSON, and then look at newlySent(),
 * rows() or events. Since newlySent() returns what was sent after the previous call, bytes left
 * unread by one step would turn up in the next comparison, so the order of steps matters. The last
 * test needs no hub and reads the same input with two static readers.
 */
#include "tests/Chat/ChatHubFixture.h"

#include "Chat/ChatFrameText.h"
#include "Extends/NSDictionary+Additions.h"
#include "kit/media/Image.h"

#include <functional>

using namespace zelmora;
using zelmora::testing::ChatHubFixture;

namespace {

// The message id is built from the type, so expected frames can be written out by hand: type 1000
// gives "m1000". The friend is fixed at 9001, which is the "to" value in the frames below.
std::shared_ptr<ChatMessage> sendTestMessage(int32_t type, std::string content, std::string linkURL = "",
    std::string attachment = "")
{
    auto m = std::make_shared<ChatMessage>();
    m->friendUid = 9001;
    m->msgType = type;
    m->msgId = "m" + std::to_string(type);
    m->content = std::move(content);
    m->linkURL = std::move(linkURL);
    m->attachmentData = std::move(attachment);
    return m;
}

std::shared_ptr<UserInfo> member(std::uint32_t uid)
{
    auto m = std::make_shared<UserInfo>();
    m->uid = uid;
    return m;
}

// start() runs before each test body, so the tests begin with a hub that can already send. The
// frames expected below are therefore the ones caused by the test's own calls.
class ChatHubSendTest : public ChatHubFixture {
protected:
    void SetUp() override { start(); }
};

} // namespace

TEST_F(ChatHubSendTest, everySentFrameHasTheServersBytes)
{
    struct Case {
        std::function<void()> send;
        // The JSON before framing. An empty body means the call must send nothing.
        std::string body;
    };
    // The spacing inside the bodies differs from command to command and is compared byte for byte,
    // so it must not be tidied. The message cases show how fields travel by type: type 1 leaves
    // out both link and attachment, type 6 drops the content and builds "f_fid" and "F77.jpg" from
    // the link, and types 1000 and 1001 put the attachment in "g_gid" and the link in "g_link".
    // There "ext" is a string holding JSON, hence the escaped quotes.
    const Case cases[] = {
        { [&] { hub->getChatFriendsAfterTime(1772330000); }, R"({"cmd": 60,"ctime": "1772330000"})" },
        { [&] { hub->getOnlineUsersFromNet(); }, R"({"cmd": 61, "age":31})" },
        { [&] { hub->getOfflineChatMsg(); }, R"({"cmd":62})" },
        { [&] { hub->getChatFriendInfoFromNet(9001); }, R"({"cmd": 63, "uid":9001, "tag":1})" },
        { [&] {
             hub->getUserOnlineState({ member(5), member(7), member(9) });
         },
            R"({"cmd": 124,"uids":[5,7,9]})" },
        { [&] { hub->getUserOnlineState({}); }, "" },
        { [&] { hub->buyService(2, 9); }, R"({"cmd":125,"uid":9,"type":"2"})" },
        { [&] { hub->notifyIsTypingTo(9001); }, R"({"cmd":135,"uid":9001})" },
        { [&] { hub->notifyBeginVoiceTo(9001); }, R"({"cmd":164,"uid":9001})" },
        { [&] { hub->notifyEndVoiceTo(9001); }, R"({"cmd":165,"uid":9001})" },
        { [&] { EXPECT_TRUE(hub->blockUser(9001)); }, R"({"cmd":137,"to":9001})" },
        { [&] { EXPECT_TRUE(hub->unBlockUser(9001)); }, R"({"cmd":139,"to":9001})" },
        { [&] { EXPECT_TRUE(hub->sendChatMsg(sendTestMessage(0, "hello"))); },
            R"({"cmd":122,"to":9001,"chatmsg":"hello","msgid":"m0"})" },
        { [&] { EXPECT_TRUE(hub->sendChatMsg(sendTestMessage(1, "", "outbox", "2300"))); },
            R"({"cmd":122,"to":9001,"chatmsg":"","msgid":"m1"})" },
        { [&] { EXPECT_TRUE(hub->sendChatMsg(sendTestMessage(6, "ignored", "F77"))); },
            R"({"cmd":122,"to":9001,"msgtype":6,"chatmsg":"","ext":"{\"f_type\":3,\"f_act\":2,\"f_fid\":\"F77\",\"f_fname\":\"F77.jpg\"}","msgid":"m6"})" },
        { [&] { EXPECT_TRUE(hub->sendChatMsg(sendTestMessage(1000, "Rose", "http://g/1.gif", "31"))); },
            R"({"cmd":122,"to":9001,"msgtype":1000,"chatmsg":"Rose","ext":"{\"g_gid\":\"31\",\"g_link\":\"http://g/1.gif\"}","msgid":"m1000"})" },
        { [&] { EXPECT_TRUE(hub->sendChatMsg(sendTestMessage(1001, "[wink]", "http://e/2.gif", "8"))); },
            R"({"cmd":122,"to":9001,"msgtype":1001,"chatmsg":"[wink]","ext":"{\"g_gid\":\"8\",\"g_link\":\"http://e/2.gif\"}","msgid":"m1001"})" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        c.send();
        // An empty body is not passed to frame(), so the expected text has length zero and any
        // byte sent fails the case.
        auto expected = c.body.empty() ? "" : frame(c.body);
        EXPECT_EQ(newlySent(expected.size()), expected);
    }
}

TEST_F(ChatHubSendTest, quotesBackslashesAndLineBreaksStayValidJsonAtBothLevels)
{
    // Covers a quote, a backslash, a newline, a tab, a control character and a non-ASCII letter.
    // The space after \x01 ends the hex escape, which would otherwise take in following hex
    // digits.
    const std::string awkward = "say \"hi\" \\ now\nok\t\x01 é";
    ASSERT_TRUE(hub->sendChatMsg(sendTestMessage(0, awkward)));
    auto expected = frame(R"({"cmd":122,"to":9001,"chatmsg":"say \"hi\" \\ now\nok\t\u0001 é","msgid":"m0"})");
    EXPECT_EQ(newlySent(expected.size()), expected);

    ASSERT_TRUE(hub->sendChatMsg(sendTestMessage(1000, awkward, "http://g/\"1\".gif", "3\\1")));
    // Five bytes are the four that precede the JSON plus at least one of the JSON itself. The size
    // check that follows keeps substr(4) from yielding an empty text or throwing on a short read.
    auto bytes = newlySent(5);
    ASSERT_GT(bytes.size(), 4u);
    auto outer = kit::parseJson(bytes.substr(4));
    ASSERT_TRUE(outer) << bytes;
    EXPECT_EQ(getStringValueForKey(*outer, "chatmsg", ""), awkward);
    // "ext" was decoded once as a string of the outer object and is parsed again here as JSON. The
    // quotes in the link were therefore escaped twice on the way out, and both layers must come
    // off to get the original back.
    auto ext = kit::parseJson(getStringValueForKey(*outer, "ext", ""));
    ASSERT_TRUE(ext) << getStringValueForKey(*outer, "ext", "");
    EXPECT_EQ(getStringValueForKey(*ext, "g_link", ""), "http://g/\"1\".gif");
    EXPECT_EQ(getStringValueForKey(*ext, "g_gid", ""), "3\\1");
    // What the server echoes reads back through the message reader to the same values.
    auto echoed = ChatMessage::chatMessageWithJsonDictionary({ { "cmd", 122 }, { "data", *outer } });
    EXPECT_EQ(echoed->linkURL, "http://g/\"1\".gif");
    EXPECT_EQ(echoed->attachmentData, "3\\1");
}

TEST_F(ChatHubSendTest, aMessageSentWhileTheLinkIsDownIsLostAndTheLinkReconnects)
{
    hub->disConnectSocket();
    EXPECT_FALSE(hub->isSocketConnected());
    EXPECT_FALSE(hub->sendChatMsg(sendTestMessage(0, "lost")));
    // The first connection came from start(), so a count of 2 means the hub has connected again.
    // Index 1 is that second connection, and waiting for its closing blank line makes sure data
    // has arrived over it before the test goes on.
    ASSERT_TRUE(waitFor([&] { return server.acceptedCount() == 2 && server.received(1).ends_with("\n\n"); }));
    EXPECT_TRUE(rows("select * from chat_log").empty()); // Only an acknowledgement stores it.
}

TEST_F(ChatHubSendTest, newFriendsAreAskedForOnlyOutsideTwoMinutesOfTheStoredTime)
{
    // Without a stored time the greeting's check asked from 0 (see the greeting test).
    struct Case {
        double offset; // Of the stored time from now.
        bool asks;
    };
    // The limit is inclusive and works in both directions: 120 seconds before or after now stays
    // silent, 121 asks. A stored time in the future is thus treated like one in the past.
    const Case cases[] = { { -60, false }, { -120, false }, { -121, true }, { 120, false }, { 121, true }, { -86400, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        // The cast drops any fraction, so whole seconds are stored. The same text is reused in the
        // expected frame because the hub asks from the stored time, not from now.
        std::string stored = std::to_string(static_cast<std::int64_t>(nowSeconds() + c.offset));
        ASSERT_TRUE(hub->setConfig("update_chat_friend_time", stored));
        hub->checkNewChatFriends();
        auto expected = c.asks ? frame(R"({"cmd": 60,"ctime": ")" + stored + R"("})") : "";
        EXPECT_EQ(newlySent(expected.size()), expected);
    }
    // Text that is not a number counts as 0, which is far outside the two minutes, so the hub asks
    // from the beginning.
    ASSERT_TRUE(hub->setConfig("update_chat_friend_time", "garbled"));
    hub->checkNewChatFriends();
    auto expected = frame(R"({"cmd": 60,"ctime": "0"})");
    EXPECT_EQ(newlySent(expected.size()), expected);
}

TEST_F(ChatHubSendTest, openingAChatReadsItsMessagesDatesTheFriendThenTellsTheLists)
{
    UserInfo mei;
    mei.uid = 9001;
    // The friend has to exist before the chat opens, since the date checked below is read from
    // this row.
    ASSERT_TRUE(hub->insertChatFriend(mei));
    receive({ R"({"cmd":122,"data":{"from":9001,"msgid":"a","chatmsg":"1"}})", R"({"cmd":122,"data":{"from":9001,"msgid":"b","chatmsg":"2"}})",
        R"({"cmd":122,"data":{"from":9002,"msgid":"c","chatmsg":"3"}})" });
    // Receiving the three messages may post events of its own. Clearing them leaves only those
    // caused by opening the chat.
    events.clear();
    platform.clock->advance(30.7);

    // Uid 0 is no partner, so opening a chat with it posts nothing.
    hub->beginChatWith(0);
    EXPECT_TRUE(events.empty());

    hub->beginChatWith(9001);
    ASSERT_EQ(eventNames(), (std::vector<std::string> { "ZelmoraOpenChatView", "ZelmoraNewMsgCountChanged" }));
    ASSERT_TRUE(events[0].objectAs<std::uint32_t>());
    EXPECT_EQ(*events[0].objectAs<std::uint32_t>(), 9001u);
    EXPECT_EQ(events[1].userInfo, (kit::Value { { "Number", 1 } })); // Only the other partner's is unread.
    EXPECT_EQ(rows("select isRead from chat_log order by pk"), (std::vector<std::string> { "1", "1", "0" }));
    // The clock stood at 1772337600 and moved on by 30.7 seconds, and the stored date drops the
    // fraction: 1772337630.
    EXPECT_EQ(rows("select ctime from chat_friend where tauid=9001"), (std::vector<std::string> { "1772337630" }));

    // While the chat is open its partner's messages arrive read; another's do not.
    receive({ R"({"cmd":122,"data":{"from":9001,"msgid":"d","chatmsg":"4"}})",
        R"({"cmd":122,"data":{"from":9002,"msgid":"e","chatmsg":"5"}})" });
    EXPECT_EQ(rows("select isRead from chat_log where msgId in ('d','e') order by pk"),
        (std::vector<std::string> { "1", "0" }));
    hub->endChatWith(9001);
    receive(R"({"cmd":122,"data":{"from":9001,"msgid":"f","chatmsg":"6"}})");
    EXPECT_EQ(rows("select isRead from chat_log where msgId='f'"), (std::vector<std::string> { "0" }));
}

TEST_F(ChatHubSendTest, conversationsPutTheNoticesFirstWithTheirCounts)
{
    // With no notice received yet there is no notices entry, and the result is null.
    EXPECT_FALSE(hub->getLastRecommentUser());
    receive({ R"({"cmd":122,"data":{"from":9001,"msgid":"a","chatmsg":"one"}})", R"({"cmd":122,"data":{"from":9001,"msgid":"b","chatmsg":"two"}})",
        R"({"cmd":122,"data":{"from":9002,"msgid":"c","chatmsg":"three"}})", R"({"cmd":104,"data":{"from":9003,"nick":"Lan"}})" });

    auto conversations = hub->getAllConversation();
    // Four messages from three senders give three conversations: the two from 9001 share one, and
    // the cmd 104 from 9003 goes under the notices instead of opening a conversation for that uid.
    ASSERT_EQ(conversations.size(), 3u);
    EXPECT_EQ(conversations[0]->uid, 2u);
    EXPECT_EQ(conversations[0]->nickName, "Notices");
    ASSERT_TRUE(conversations[0]->avatarImage);
    EXPECT_EQ(conversations[0]->avatarImage->name(), "chat_notify");
    EXPECT_EQ(conversations[0]->unreadMsgNumber, 1u);
    EXPECT_EQ(conversations[0]->mostRecentMessage, "Lan looked at your profile again");
    EXPECT_EQ(conversations[0]->mostRecentDate, 1772337600);
    EXPECT_EQ(conversations[1]->uid, 9002u); // Same second: the later message first.
    EXPECT_EQ(conversations[1]->unreadMsgNumber, 1u);
    EXPECT_EQ(conversations[2]->uid, 9001u);
    EXPECT_EQ(conversations[2]->unreadMsgNumber, 2u);
    EXPECT_EQ(conversations[2]->mostRecentMessage, "two");
    // Notices count as messages here: 1 notice, 1 from 9002 and 2 from 9001 make 4. The next
    // figure counts conversations with something unread, the notices among them, so it is 3.
    EXPECT_EQ(hub->numberOfUnreadChatMsg(), 4);
    EXPECT_EQ(hub->numberOfFriendWithUnreadChatMsg(), 3);

    auto notices = hub->getLastRecommentUser();
    ASSERT_TRUE(notices);
    EXPECT_EQ(notices->uid, 2u);
    hub->notifyManager().setUnReadCount(0); // The notice list was opened.
    // The entry for uid 2 takes its unread number from the notify manager at the time of the call,
    // so resetting the count there shows at once.
    EXPECT_EQ(hub->getChatFriendWithUidFromLocal(2)->unreadMsgNumber, 0u);
    auto service = hub->getChatFriendWithUidFromLocal(1);
    EXPECT_EQ(service->nickName, "Customer service");
    EXPECT_EQ(service->avatarImage->name(), "chat_service");
    EXPECT_FALSE(hub->getChatFriendWithUidFromLocal(9001)); // Not a stored friend.
}

TEST_F(ChatHubSendTest, onlyVoiceMessagesAreAddedByTheChatScreen)
{
    auto text = sendTestMessage(0, "typed");
    EXPECT_FALSE(hub->addChatMsg(*text));
    auto voice = sendTestMessage(1, "", "outbox", "2300");
    EXPECT_TRUE(hub->addChatMsg(*voice));
    // Storing the message writes the new row's key back into the object passed in.
    EXPECT_NE(voice->pk, 0u);
    EXPECT_EQ(rows("select msgType,msgId from chat_log"), (std::vector<std::string> { "1|m1" }));

    UserInfo mei;
    mei.uid = 9001;
    ASSERT_TRUE(hub->insertChatFriend(mei));
    hub->deleteChatFriendWithUidFromLocal(9001);
    EXPECT_FALSE(hub->isExitChatFriend(9001));
    // The voice message stored above belongs to 9001, so this expects deleting the friend to leave
    // no messages counted for that uid.
    EXPECT_EQ(hub->numberOfChatMsgFrom(9001), 0);
}

TEST_F(ChatHubSendTest, listingChatFriendsWithTheFlagChecksForNewOnesASecondLater)
{
    // A time of 100 is far more than two minutes ago, so the check is bound to ask once it runs.
    // That makes silence before the second is up a sign of the delay alone.
    ASSERT_TRUE(hub->setConfig("update_chat_friend_time", "100"));
    EXPECT_TRUE(hub->getAllChatFriends(true).empty());
    EXPECT_EQ(newlySent(), "");
    loop.advance(1);
    auto expected = frame(R"({"cmd": 60,"ctime": "100"})");
    EXPECT_EQ(newlySent(expected.size()), expected);
    hub->getAllChatFriends(false);
    // Two seconds is longer than the delay, so a check scheduled by the call without the flag
    // would have sent its frame by now.
    loop.advance(2);
    EXPECT_EQ(newlySent(), "");
}

TEST(ChatHubReader, theHubsOwnReaderTakesNothingFromTheExtOfGifts)
{
    kit::Value gift = kit::Value::parse(R"({"cmd":122,"data":{"from":9,"msgtype":1000,"ext":"{\"g_gid\":\"3\",\"g_link\":\"L\"}"}})");
    EXPECT_EQ(ChatMessage::chatMessageWithJsonDictionary(gift)->linkURL, "L");
    // Given the same gift, ChatMessage's reader returns the link "L" while this one leaves link
    // and attachment empty. It does read "ext" for type 6, where the link becomes the "f_fid"
    // value.
    EXPECT_EQ(ChatDataController::chatMsgWithDictionary(gift)->linkURL, "");
    EXPECT_EQ(ChatDataController::chatMsgWithDictionary(gift)->attachmentData, "");
    kit::Value photo = kit::Value::parse(R"({"cmd":122,"data":{"from":9,"msgtype":6,"ext":"{\"f_fid\":\"F\"}"}})");
    EXPECT_EQ(ChatDataController::chatMsgWithDictionary(photo)->linkURL, "F");
}
