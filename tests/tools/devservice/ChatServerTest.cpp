/*
 * Talks to the chat server over a plain socket and checks its handshake and its frames.
 * RawChatClient sends a request ending in an empty line, reads the HTTP-like reply and from then
 * on exchanges frames: four length bytes, then a body, normally JSON. connectAs also takes the
 * greeting, so a test's own frames start after it. Frames are read in the order they arrive, so
 * one left unread would be met by the next comparison. The /_admin requests and m_now act on the
 * server from outside the connection.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

#include "tools/devservice/IdentityStore.h"

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devservice::testing {

namespace {

// A blocking client of the chat server that writes the bytes the client's link writes. Reads give
// up after a few seconds, so a missing answer fails the test instead of hanging it.
class RawChatClient {
public:
    explicit RawChatClient(std::uint16_t port)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval timeout { 5, 0 };
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // EXPECT is used since ASSERT returns from the function, which a constructor does not
        // allow.
        EXPECT_EQ(::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    ~RawChatClient() { ::close(m_socket); }

    // MSG_NOSIGNAL makes a write to a closed connection fail with an error; without it SIGPIPE
    // would end the whole test program.
    void write(const std::string& bytes) { ASSERT_EQ(::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }

    // Handshake and reply; answers the reply's first line.
    std::string handshake(std::int64_t uid, const std::string& hash)
    {
        write("GET /live?user=" + std::to_string(uid) + "&hash=" + hash + "&mid=iphone_dev%201&cid=77&ver=4.2&nameoruid=a%40b\n\n");
        return replyLine();
    }

    // Reads one byte at a time, because the greeting frame may follow directly and bytes read past
    // the empty line would be lost to frameBody. If the connection ends early, what came so far is
    // used; with nothing received the answer is an empty text.
    std::string replyLine()
    {
        std::string reply;
        while (!reply.ends_with("\r\n\r\n")) {
            auto byte = read(1);
            if (!byte)
                break;
            reply += *byte;
        }
        return reply.substr(0, reply.find("\r\n"));
    }

    void sendFrame(const std::string& body)
    {
        // The length goes out highest byte first: a body of 22 bytes starts with 00 00 00 16 in
        // hex.
        auto length = static_cast<std::uint32_t>(body.size());
        write(std::string { char(length >> 24), char(length >> 16), char(length >> 8), char(length) } + body);
    }

    // The next frame's body; nothing when the connection ended or nothing came in time.
    std::optional<std::string> frameBody()
    {
        auto length = read(4);
        if (!length)
            return std::nullopt;
        std::uint32_t size = 0;
        // Taken as unsigned char, since a plain char from 0x80 up may be negative and its sign
        // bits would spoil the size. The bytes 00 00 01 02 give 1 * 256 + 2 = 258.
        for (unsigned char byte : *length)
            size = size << 8 | byte;
        return read(size);
    }

    // A missing or unreadable frame is recorded as a failure, but an empty value is returned, so
    // the test goes on to its own checks.
    kit::Value frame()
    {
        auto body = frameBody();
        auto parsed = body ? kit::parseJson(*body) : std::nullopt;
        EXPECT_TRUE(parsed) << (body ? *body : "no frame");
        return parsed.value_or(kit::Value());
    }

    // recv answers 0 only when the other side has closed and nothing is left to read. An unread
    // frame gives 1 and a timeout -1, so frames sent before the close must be read first.
    bool closedByServer()
    {
        char byte;
        return ::recv(m_socket, &byte, 1, 0) == 0;
    }

private:
    std::optional<std::string> read(std::size_t count)
    {
        std::string bytes(count, '\0');
        // TCP may deliver a frame in pieces, so this repeats until count bytes are there. A close
        // or a timeout midway drops the partial bytes.
        for (std::size_t got = 0; got < count;) {
            auto n = ::recv(m_socket, bytes.data() + got, count - got, 0);
            if (n <= 0)
                return std::nullopt;
            got += static_cast<std::size_t>(n);
        }
        return bytes;
    }

    int m_socket = -1;
};

constexpr const char* kAccepted = "HTTP/1.1 101 Switching Protocols";

class ChatServerTest : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        auto ready = kit::parseJson(m_service->readyLine()).value();
        m_port = static_cast<std::uint16_t>(ready["ports"]["chat"].get<int>());
        m_demoMember = ready["chatDemoMember"].get<std::int64_t>();
        m_me = signOn("demo@zelmora.local", "demo1234")["uid"].get<std::int64_t>();
        m_other = signOn("member02@zelmora.local", "demo1234")["uid"].get<std::int64_t>();
    }

    // The hash is the SHA-1 of the password that both accounts signed on in SetUp share. Taking
    // the greeting here keeps it out of the frames a test waits for.
    std::unique_ptr<RawChatClient> connectAs(std::int64_t uid)
    {
        auto client = std::make_unique<RawChatClient>(m_port);
        EXPECT_EQ(client->handshake(uid, sha1Hex("demo1234")), kAccepted);
        EXPECT_EQ(client->frame(), kit::Value({ { "cmd", 54 } }));
        return client;
    }

    static kit::Value chatFrame(std::int64_t to, const std::string& text)
    {
        return { { "cmd", 122 }, { "to", to }, { "chatmsg", text }, { "msgid", "m-" + text } };
    }

    std::uint16_t m_port = 0;
    std::int64_t m_demoMember = 0;
    std::int64_t m_me = 0;
    std::int64_t m_other = 0;
};

} // namespace

TEST_F(ChatServerTest, handshakesMustProveTheMember)
{
    {
        auto database = Database::open(m_dataDirectory / "devservice.sqlite");
        ASSERT_FALSE(database.isError());
        ASSERT_TRUE(IdentityStore(*database.value()).putWebKey(m_me, "openid", "web-key-1"));
    }
    struct Case {
        std::string handshake;
        bool admitted;
    };
    // Admitted are the SHA-1 of the password and the stored web key with an x in front. Refused
    // are a hash with the last of its 40 digits replaced, another key, an unknown or missing user,
    // %zz, which is no valid escape, and a path other than /live.
    const Case cases[] = {
        { "GET /live?user=" + std::to_string(m_me) + "&hash=" + sha1Hex("demo1234") + "&mid=iphone_d&cid=1&ver=1&nameoruid=x\n\n", true },
        { "GET /live?user=" + std::to_string(m_me) + "&hash=" + sha1Hex("demo1234").substr(0, 39) + "A&mid=iphone_d&cid=1&ver=1&nameoruid=x\n\n", false },
        { "GET /live?user=" + std::to_string(m_me) + "&hash=xweb-key-1&mid=iphone_d&cid=1&ver=1&nameoruid=x\n\n", true },
        { "GET /live?user=" + std::to_string(m_me) + "&hash=xweb-key-2&mid=iphone_d&cid=1&ver=1&nameoruid=x\n\n", false },
        { "GET /live?user=999999&hash=" + sha1Hex("demo1234") + "&mid=iphone_d&cid=1&ver=1&nameoruid=x\n\n", false },
        { "GET /live?hash=" + sha1Hex("demo1234") + "&mid=iphone_d\n\n", false },
        { "GET /live?user=" + std::to_string(m_me) + "&hash=%zz\n\n", false },
        { "GET /other?user=" + std::to_string(m_me) + "&hash=" + sha1Hex("demo1234") + "\n\n", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handshake);
        RawChatClient client(m_port);
        client.write(c.handshake);
        EXPECT_EQ(client.replyLine(), c.admitted ? kAccepted : "HTTP/1.1 403 Forbidden");
        if (c.admitted)
            EXPECT_EQ(client.frame(), kit::Value({ { "cmd", 54 } }));
        else
            EXPECT_TRUE(client.closedByServer());
    }
}

TEST_F(ChatServerTest, framesAfterTheHandshakeInOnePacketAndHeartbeats)
{
    RawChatClient client(m_port);
    std::string heartbeat = R"({"cmd":14,"data":"ok"})";
    // Handshake and first frame go out in one send, so the server must keep what follows the empty
    // line. The length is 0x16 = 22, the size of the heartbeat text, and the string gets an
    // explicit 4 because its zeros would otherwise end it at once.
    client.write("GET /live?user=" + std::to_string(m_me) + "&hash=" + sha1Hex("demo1234") + "\n\n"
        + std::string("\0\0\0\x16", 4) + heartbeat);
    EXPECT_EQ(client.replyLine(), kAccepted);
    EXPECT_EQ(client.frame(), kit::Value({ { "cmd", 54 } }));
    EXPECT_EQ(client.frameBody(), heartbeat);
    client.sendFrame("not json");
    client.sendFrame(heartbeat);
    EXPECT_EQ(client.frameBody(), heartbeat); // The bad body was skipped.
}

TEST_F(ChatServerTest, messagesAreAcknowledgedAndRelayedToAConnectedMember)
{
    auto me = connectAs(m_me);
    auto other = connectAs(m_other);
    // This photo is a chat message with msgtype 6 and its details in ext; the empty text makes the
    // msgid just m-.
    kit::Value photo = chatFrame(m_other, "");
    photo["msgtype"] = 6;
    photo["ext"] = R"({"f_type":3,"f_act":2,"f_fid":"F1","f_fname":"F1.jpg"})";
    me->sendFrame(kit::toJsonText(photo));

    auto ack = me->frame();
    EXPECT_EQ(ack["cmd"], 122);
    // The sender's frame adds ack, to, online and code, the receiver's from and fromnick; the rest
    // is the same in both.
    EXPECT_EQ(ack["data"], kit::Value({ { "msgid", "m-" }, { "msgtype", 6 }, { "chatmsg", "" }, { "ext", photo["ext"] },
                               { "ack", 1 }, { "to", m_other }, { "online", 1 }, { "code", 0 } }));
    auto relayed = other->frame();
    EXPECT_EQ(relayed["data"], kit::Value({ { "msgid", "m-" }, { "msgtype", 6 }, { "chatmsg", "" }, { "ext", photo["ext"] },
                                   { "from", m_me }, { "fromnick", "Demo" } }));

    // Refusals come as an acknowledgement with a code: 13 when the receiver is no member, 400 when
    // none is named.
    me->sendFrame(kit::toJsonText(chatFrame(999999, "nobody")));
    EXPECT_EQ(me->frame()["data"]["code"], 13);
    me->sendFrame(kit::toJsonText(chatFrame(2, "notices are no member")));
    EXPECT_EQ(me->frame()["data"]["code"], 13);
    me->sendFrame(R"({"cmd":122,"chatmsg":"to whom?"})");
    EXPECT_EQ(me->frame()["data"]["code"], 400);

    // The uid is turned around on the way: sent, it names the receiver; delivered, it names the
    // sender.
    me->sendFrame(R"({"cmd":135,"uid":)" + std::to_string(m_other) + "}");
    EXPECT_EQ(other->frame(), kit::Value({ { "cmd", 135 }, { "data", { { "uid", m_me } } } }));
}

TEST_F(ChatServerTest, messagesToAnAbsentMemberWaitForItsOfflineRequest)
{
    auto me = connectAs(m_me);
    me->sendFrame(kit::toJsonText(chatFrame(m_other, "while away")));
    me->sendFrame(kit::toJsonText(chatFrame(m_other, "still away")));
    // A message kept for later still counts as accepted: online is 0, but so is code.
    EXPECT_EQ(me->frame()["data"]["online"], 0);
    EXPECT_EQ(me->frame()["data"]["code"], 0);

    auto other = connectAs(m_other);
    other->sendFrame(R"({"cmd":62})");
    auto offline = other->frame();
    // Waiting messages are grouped by sender, one entry per uid, and con keeps them in the order
    // sent. The text is named content here, not chatmsg.
    ASSERT_EQ(offline["data"]["msg"].size(), 1u);
    EXPECT_EQ(offline["data"]["msg"][0]["uid"], m_me);
    const auto& messages = offline["data"]["msg"][0]["con"];
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]["content"], "while away");
    EXPECT_EQ(messages[0]["msgid"], "m-while away");
    EXPECT_FALSE(messages[0].contains("chatmsg"));
    EXPECT_EQ(messages[1]["content"], "still away");
}

TEST_F(ChatServerTest, demoMemberWelcomesTheDemoAccountAndAnswers)
{
    auto me = connectAs(m_me);
    me->sendFrame(R"({"cmd":62})");
    auto offline = me->frame();
    ASSERT_EQ(offline["data"]["msg"].size(), 1u);
    EXPECT_EQ(offline["data"]["msg"][0]["uid"], m_demoMember);
    const auto& welcome = offline["data"]["msg"][0]["con"];
    ASSERT_EQ(welcome.size(), 2u);
    EXPECT_EQ(welcome[1]["content"], "Write back when you are online :)");
    EXPECT_EQ(welcome[0]["stime"].get<std::string>().size(), 19u); // yyyy-MM-dd HH:mm:ss
    me->sendFrame(R"({"cmd":62})");
    EXPECT_EQ(me->frame()["data"]["msg"], kit::Value::array()); // Handed out once.
    // A moment after the first request the demo member looks at the profile, then writes.
    auto notice = me->frame();
    EXPECT_EQ(notice["cmd"], 103);
    EXPECT_EQ(notice["data"]["from"], m_demoMember);
    EXPECT_FALSE(notice["data"]["nick"].get<std::string>().empty());
    auto greeting = me->frame();
    EXPECT_EQ(greeting["cmd"], 122);
    EXPECT_EQ(greeting["data"]["from"], m_demoMember);

    me->sendFrame(kit::toJsonText(chatFrame(m_demoMember, "hello")));
    // The demo member counts as online without a connection of its own. Its written answer follows
    // the acknowledgement as a second frame.
    EXPECT_EQ(me->frame()["data"]["online"], 1);
    auto answer = me->frame()["data"];
    EXPECT_EQ(answer["from"], m_demoMember);
    EXPECT_EQ(answer["chatmsg"], "Hi! Nice to hear from you :)");
}

// The client forgets its notices when it signs in again: the demo member looks again on each new
// connection, but its first message comes once.
TEST_F(ChatServerTest, demoMemberLooksAgainOnEachConnectionButWritesOnce)
{
    {
        auto first = connectAs(m_me);
        first->sendFrame(R"({"cmd":62})");
        (void)first->frame();
        EXPECT_EQ(first->frame()["cmd"], 103);
        EXPECT_EQ(first->frame()["cmd"], 122);
    }
    // The first client was destroyed at the end of its block, which closed its connection, so this
    // is a new sign-on and not a replacement.
    auto again = connectAs(m_me);
    again->sendFrame(R"({"cmd":62})");
    EXPECT_EQ(again->frame()["data"]["msg"], kit::Value::array());
    EXPECT_EQ(again->frame()["cmd"], 103);
    // The heartbeat is a marker: its answer being the next frame shows that no message came before
    // it.
    again->sendFrame(R"({"cmd":14})");
    EXPECT_EQ(again->frame()["cmd"], 14) << "no second first message";
}

TEST_F(ChatServerTest, chatFriendsMembersOnlineDetailsAndServiceAnswers)
{
    auto me = connectAs(m_me);
    auto other = connectAs(m_other);
    *m_now += 10;
    // The clock was moved first, so this contact is newer than the demo member's, and the order
    // and the ctime filter below have something to tell apart.
    me->sendFrame(kit::toJsonText(chatFrame(m_other, "hi")));
    EXPECT_EQ(me->frame()["data"]["code"], 0);
    EXPECT_EQ(other->frame()["data"]["chatmsg"], "hi");

    auto uids = [](const kit::Value& items) {
        std::vector<std::int64_t> listed;
        for (const auto& item : items)
            listed.push_back(item["uid"].get<std::int64_t>());
        return listed;
    };
    me->sendFrame(R"({"cmd": 60,"ctime": "0"})");
    auto friends = me->frame();
    EXPECT_EQ(friends["cmd"], 60);
    EXPECT_EQ(uids(friends["data"]), (std::vector<std::int64_t> { m_other, m_demoMember })); // Latest first.
    const auto& first = friends["data"][0];
    EXPECT_EQ(first["ctime"], m_now->load());
    EXPECT_EQ(first["online"], true);
    EXPECT_EQ(first["birthday"].get<std::string>().find(' '), 4u); // "<year> <MMdd>"
    // With the message at time T, asking from T - 5 keeps the other member and leaves out the demo
    // member, whose contact is older.
    me->sendFrame(R"({"cmd": 60,"ctime": ")" + std::to_string(*m_now - 5) + R"("})");
    EXPECT_EQ(uids(me->frame()["data"]), (std::vector<std::int64_t> { m_other }));

    me->sendFrame(R"({"cmd": 61, "age":30})");
    // The test relies on no order in this list, so both sides are sorted before comparing.
    auto online = uids(me->frame()["data"]);
    std::sort(online.begin(), online.end());
    std::vector<std::int64_t> expected { m_other, m_demoMember };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(online, expected); // Never the asker.

    me->sendFrame(R"({"cmd": 63, "uid":)" + std::to_string(m_other) + R"(, "tag":1})");
    auto details = me->frame()["data"];
    EXPECT_EQ(details["uid"], m_other);
    EXPECT_EQ(details["tag"], 1);
    EXPECT_EQ(details["online"], 1);
    // An unknown member is answered with uid 0, not with silence.
    me->sendFrame(R"({"cmd": 63, "uid":999999, "tag":1})");
    EXPECT_EQ(me->frame()["data"]["uid"], 0);

    // The unknown uid is left out of the answer; the others keep the order asked.
    me->sendFrame(R"({"cmd": 124,"uids":[)" + std::to_string(m_other) + ",999999," + std::to_string(m_demoMember) + "]}");
    EXPECT_EQ(me->frame(), kit::Value({ { "cmd", 124 }, { "data", { m_other, m_demoMember } } }));
    me->sendFrame(R"({"cmd":125,"uid":)" + std::to_string(m_other) + R"(,"type":"2"})");
    EXPECT_EQ(me->frame()["data"], kit::Value({ { "uid", m_other }, { "type", "2" }, { "retcode", 1 } }));
    me->sendFrame(R"({"cmd":137,"to":)" + std::to_string(m_other) + "}"); // Accepted without an answer.
    me->sendFrame(R"({"cmd":14,"data":"ok"})");
    EXPECT_EQ(me->frameBody(), R"({"cmd":14,"data":"ok"})");
}

TEST_F(ChatServerTest, controlsDropRedirectAndSendFrames)
{
    auto me = connectAs(m_me);
    auto other = connectAs(m_other);
    auto uid = std::to_string(m_me);

    EXPECT_EQ(get(HostRole::Api, "/_admin/chat-send?uid=" + uid + "&frame=%7B%22cmd%22%3A999%7D")["connections"], 1);
    EXPECT_EQ(me->frameBody(), R"({"cmd":999})");
    EXPECT_EQ(get(HostRole::Api, "/_admin/chat-redirect?uid=" + uid + "&host=chat-2.test")["connections"], 1);
    EXPECT_EQ(me->frame(), kit::Value({ { "cmd", 57 }, { "data", "chat-2.test" } }));
    // Without uid the redirect goes to both connections, and without host the frame has no data.
    // The redirect before it closed nothing on the server's side, so the first client still
    // receives this one.
    EXPECT_EQ(get(HostRole::Api, "/_admin/chat-redirect")["connections"], 2);
    EXPECT_EQ(me->frame(), kit::Value({ { "cmd", 57 } }));
    EXPECT_EQ(other->frame(), kit::Value({ { "cmd", 57 } }));

    EXPECT_EQ(get(HostRole::Api, "/_admin/chat-drop?uid=" + uid)["connections"], 1);
    EXPECT_TRUE(me->closedByServer());
    // connections counts the links reached, so a second drop finds none; the other member's link
    // is untouched.
    EXPECT_EQ(get(HostRole::Api, "/_admin/chat-drop?uid=" + uid)["connections"], 0);
    other->sendFrame(R"({"cmd":14,"data":"ok"})");
    EXPECT_EQ(other->frameBody(), R"({"cmd":14,"data":"ok"})");
}

TEST_F(ChatServerTest, oversizedFramesEndTheConnectionAndANewConnectionReplacesTheOld)
{
    auto first = connectAs(m_me);
    auto second = connectAs(m_me);
    EXPECT_TRUE(first->closedByServer());
    // Only a length is sent, 0x00100001 = 1048577, one more than 1 MiB, and no body: the server
    // has to close on the length alone.
    second->write(std::string("\x00\x10\x00\x01", 4));
    EXPECT_TRUE(second->closedByServer());
}

} // namespace devservice::testing
