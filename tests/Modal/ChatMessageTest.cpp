/*
 * Checks how a chat message is built from a server frame or from nothing, and how it describes its
 * own sending result. Frames pass through a small helper that wraps a JSON text under "data", and
 * the tests then read the public fields. Ids and creation times come from the platform clock, so
 * tests that compare them reset the platform and set the wall time before building a message.
 */
#include "Modal/ChatMessage.h"

#include "kit/foundation/Value.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

using namespace zelmora;

namespace {

// Puts dataJson where the constructor looks for it, under "data". The text has to be valid JSON,
// since the parse result is unwrapped without a check.
kit::Value frame(const char* dataJson)
{
    return kit::Value { { "cmd", 1 }, { "data", kit::parseJson(dataJson).value() } };
}

} // namespace

TEST(ChatMessage, timeBasedIdsAreMicrosecondsSince1970AndUniqueWhileTheClockStandsStill)
{
    kit::testing::PlatformReset platform;
    struct Case {
        double wall;
        const char* id;
    };
    const Case cases[] = {
        { 1773460800.0, "1773460800000000" },
        { 1773460800.5, "1773460800500000" },
        { 1773460800.000001, "1773460800000001" },
        { 12.25, "12250000" },
    };
    // One id is made per clock setting, so none is bumped here. The third case sets the clock back
    // by half a second, and the id follows it back instead of counting on from the second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        platform.clock->setWall(c.wall);
        EXPECT_EQ(ChatMessage().msgId, c.id);
        EXPECT_EQ(ChatMessage(frame(R"({"msgtype":1})")).msgId, ""); // A voice clip has no made-up id.
        EXPECT_EQ(ChatMessage(frame(R"({"msgid":"m-1","msgtype":1})")).msgId, "m-1");
    }

    platform.clock->setWall(1773460800.000001); // Stands still from here.
    // A braced list is evaluated left to right, so the three ids come out in this order. They
    // share one counter: the default constructor, a received text frame without an id, and the
    // static function.
    std::vector<std::string> ids { ChatMessage().msgId, ChatMessage(frame(R"({"msgtype":0})")).msgId,
        ChatMessage::timeBasedMessageId() };
    platform.clock->setWall(1773460800.000002); // Moves on less than the ids did.
    // The last id ended in 3 while the clock now reads 2, so the next must be 4; taking the
    // clock's value would repeat the second id.
    ids.push_back(ChatMessage().msgId);
    EXPECT_EQ(ids,
        (std::vector<std::string> { "1773460800000001", "1773460800000002", "1773460800000003", "1773460800000004" }));
}

TEST(ChatMessage, receivedFramesByType)
{
    kit::testing::PlatformReset platform;
    platform.clock->setWall(1773460800.75);
    struct Case {
        const char* data;
        int32_t msgType;
        const char* linkURL;
        const char* attachmentData;
        const char* attachmentData2;
        const char* content;
    };
    // "ext" is JSON held inside a string, so it is parsed a second time, and only for types that
    // use it. Type 6 takes f_fid as linkURL; 1000 and 1001 take g_link and g_gid, where the number
    // 31 becomes "31". A broken or already parsed ext leaves the fields empty.
    const Case cases[] = {
        { R"({"msgtype":0,"chatmsg":"hello"})", 0, "", "", "", "hello" },
        { R"({"msgtype":1,"msgid":"v1","msglength":"7","attachmentdata":"x","boxtype":"2"})", 1, "2", "7", "x", "" },
        { R"({"msgtype":"6","ext":"{\"f_fid\":\"f-9\"}"})", 6, "f-9", "", "", "" },
        { R"({"msgtype":1000,"ext":"{\"g_link\":\"http://127.0.0.1/g.gif\",\"g_gid\":31}"})", 1000, "http://127.0.0.1/g.gif", "31", "", "" },
        { R"({"msgtype":1001,"ext":"{\"g_link\":\"e.gif\",\"g_gid\":\"5\"}"})", 1001, "e.gif", "5", "", "" },
        { R"({"msgtype":6,"ext":"not json"})", 6, "", "", "", "" },
        { R"({"msgtype":6,"ext":{"f_fid":"already parsed"}})", 6, "", "", "", "" },
        { R"({"msgtype":0,"ext":"{\"f_fid\":\"ignored\"}"})", 0, "", "", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        ChatMessage message(frame(c.data));
        EXPECT_EQ(message.msgType, c.msgType);
        EXPECT_EQ(message.linkURL, c.linkURL);
        EXPECT_EQ(message.attachmentData, c.attachmentData);
        EXPECT_EQ(message.attachmentData2, c.attachmentData2);
        EXPECT_EQ(message.content, c.content);
        // The clock reads .75, so this also shows that the fraction is cut off, not rounded up to
        // 1773460801.
        EXPECT_EQ(message.createdAt, 1773460800);
    }
}

TEST(ChatMessage, acknowledgementsAndOtherMessagesFillTheirOwnFields)
{
    kit::testing::PlatformReset platform;
    auto ack = ChatMessage::chatMessageWithJsonDictionary(
        frame(R"({"ack":1,"msgid":"m1","code":100,"online":0,"to":42,"from":7,"fromnick":"x"})"));
    EXPECT_TRUE(ack->isAck);
    EXPECT_TRUE(ack->isRead);
    EXPECT_FALSE(ack->isOnline);
    EXPECT_FALSE(ack->hasError());
    // In an acknowledgement the friend is the addressee, "to"; in a received message it is the
    // sender, "from".
    EXPECT_EQ(ack->friendUid, 42u);
    EXPECT_EQ(ack->friendNickname, "");

    ChatMessage absentOnline(frame(R"({"ack":"1","code":"18","to":"42"})"));
    EXPECT_FALSE(absentOnline.isOnline);
    EXPECT_TRUE(absentOnline.hasError());
    EXPECT_EQ(absentOnline.retcode, 18);

    // The same keys without "ack": code and online are ignored, so retcode stays 0 and the sender
    // counts as online.
    ChatMessage received(frame(R"({"msgid":"m2","code":5,"online":0,"to":42,"from":7,"fromnick":"Lily"})"));
    EXPECT_FALSE(received.isAck);
    EXPECT_FALSE(received.isRead);
    EXPECT_TRUE(received.isOnline);
    EXPECT_EQ(received.retcode, 0);
    EXPECT_EQ(received.friendUid, 7u);
    EXPECT_EQ(received.friendNickname, "Lily");

    // With "data" absent or not an object, the message falls back to an empty text message, which
    // still gets an id.
    for (const kit::Value& empty : { kit::Value::object(), kit::Value { { "data", "text" } } }) {
        ChatMessage message(empty);
        EXPECT_EQ(message.msgType, 0);
        EXPECT_EQ(message.content, "");
        EXPECT_FALSE(message.msgId.empty());
    }
}

TEST(ChatMessage, errorTextsByResultCode)
{
    struct Case {
        int32_t retcode;
        bool hasError;
        const char* text;
    };
    // Code 0 is no error, yet its text is that of a failure; only 100 reports success. Code 2 has
    // no text of its own and gets the general one.
    const Case cases[] = {
        { 0, false, "The message could not be sent." },
        { 100, false, "The message was sent." },
        { 101, true, "You need a chat service to send messages to this member." },
        { 4, true, "You need a chat service to send messages to this member." },
        { 2, true, "The message could not be sent." },
        { -1, true, "The chat server is busy. Please try again later." },
        { 55, true, "You have reached today's limit of new conversations." },
        { 500, true, "The chat server had a problem. Please try again later." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retcode);
        ChatMessage message;
        message.retcode = c.retcode;
        EXPECT_EQ(message.hasError(), c.hasError);
        EXPECT_EQ(message.errDetail(), c.text);
    }
}
