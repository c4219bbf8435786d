/*
 * Runs the client's real IMChatSocket against the chat server of the development service and
 * checks sign-on, heartbeats, redirects and messages. SetUp points the client's shared state at
 * the running service: ServiceHosts gets the chat port, ShareData the member and the device's
 * sign-on data, and both must be in place before startWork. Frames and disconnects arrive at a
 * LinkRecorder while waitFor runs the loop, so a test acts, waits for a count to be reached and
 * then compares.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

#include "tools/devservice/IdentityStore.h"

#include "Chat/IMChatSocket.h"
#include "Common/ShareData.h"
#include "Connect/ServiceHosts.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/DeviceInfo.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/TestSupport.h"

namespace devservice::testing {

namespace {

struct LinkRecorder final : zelmora::IMChatSocketDelegate {
    void dealSocketReceiveMsg(const kit::Value& frame) override { frames.push_back(frame); }
    void didDisconnect() override { ++disconnects; }

    std::vector<kit::Value> withCommand(int cmd) const
    {
        std::vector<kit::Value> found;
        for (const auto& frame : frames) {
            if (zelmora::getIntValueForKey(frame, "cmd", 0) == cmd)
                found.push_back(frame);
        }
        return found;
    }
    int count(int cmd) const { return static_cast<int>(withCommand(cmd).size()); }

    std::vector<kit::Value> frames;
    int disconnects = 0;
};

// The client's chat link against the stand-in's chat server, with the client's clock in the test's hands.
class ChatLinkTest : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        zelmora::ShareData::resetSharedInstance();
        auto ready = kit::parseJson(m_service->readyLine()).value();
        zelmora::ServiceHosts hosts;
        hosts.chatPort = static_cast<std::uint16_t>(ready["ports"]["chat"].get<int>());
        zelmora::ServiceHosts::setShared(hosts);
        m_demoMember = ready["chatDemoMember"].get<std::int64_t>();
        m_uid = signOn("demo@zelmora.local", "demo1234")["uid"].get<std::int64_t>();
        auto member = std::make_shared<zelmora::UserInfo>();
        member->uid = static_cast<uint32_t>(m_uid);
        zelmora::ShareData::sharedInstance().setCurUserInfo(member);
        auto& device = *zelmora::ShareData::sharedInstance().deviceInfo();
        device.account = "demo@zelmora.local";
        device.password = "demo1234";
        m_link->setDelegate(m_recorder);
    }

    void TearDown() override
    {
        // The link goes first, while the hosts, the shared data and the service it works with are
        // still there.
        m_link.reset();
        zelmora::ServiceHosts::setShared({});
        zelmora::ShareData::resetSharedInstance();
        DevServiceFixture::TearDown();
    }

    bool waitFor(const std::function<bool()>& done) { return m_loop.runUntil(done, 10); }
    // The count covers the whole test so far, not the frames since the last wait: after one
    // greeting, the next is awaited with 2.
    bool waitForFrame(int cmd, int count = 1)
    {
        return waitFor([&] { return m_recorder->count(cmd) >= count; });
    }

    // Declared before the recorder and the link, so it is constructed before them and destroyed
    // after them.
    kit::testing::PlatformReset m_platform;
    kit::RunLoop& m_loop = kit::RunLoop::main();
    std::int64_t m_uid = 0;
    std::int64_t m_demoMember = 0;
    std::shared_ptr<LinkRecorder> m_recorder = std::make_shared<LinkRecorder>();
    std::shared_ptr<zelmora::IMChatSocket> m_link = zelmora::IMChatSocket::create();
};

} // namespace

TEST_F(ChatLinkTest, bothHashFormsAreAdmittedAndAWrongPasswordIsNot)
{
    m_link->startWork();
    ASSERT_TRUE(waitForFrame(54));

    {
        // The key is written straight into the service's database; the block ends this use of the
        // file before the client signs on with the key.
        auto database = Database::open(m_dataDirectory / "devservice.sqlite");
        ASSERT_FALSE(database.isError());
        ASSERT_TRUE(IdentityStore(*database.value()).putWebKey(m_uid, "openid", "rh-of-the-sign-on"));
    }
    auto& device = *zelmora::ShareData::sharedInstance().deviceInfo();
    device.loginType = 1;
    device.rh = "rh-of-the-sign-on";
    // startWork on a live link drops it first and reports that at once, so the count is checked
    // without waiting.
    m_link->startWork();
    EXPECT_EQ(m_recorder->disconnects, 1);
    ASSERT_TRUE(waitForFrame(54, 2));

    device.loginType = 0;
    device.password = "wrong";
    m_link->startWork();
    // Two of the three disconnects come from startWork replacing a link, the third from the
    // refusal.
    ASSERT_TRUE(waitFor([&] { return m_recorder->disconnects == 3; })); // Refused: the server closes.
    EXPECT_EQ(m_recorder->count(54), 2);
}

TEST_F(ChatLinkTest, heartbeatsKeepTheLinkAndTheServerCanRedirectOrDropIt)
{
    m_link->startWork();
    ASSERT_TRUE(waitForFrame(14)); // The answer to the heartbeat sent on the greeting.

    m_loop.advance(240); // The check finds the answer: another heartbeat, answered again.
    ASSERT_TRUE(waitForFrame(14, 2));
    EXPECT_EQ(m_recorder->disconnects, 0);

    auto uid = std::to_string(m_uid);
    // Only a host is sent, so the client keeps the port set in SetUp and comes back to the same
    // server.
    EXPECT_EQ(get(HostRole::Api, "/_admin/chat-redirect?uid=" + uid + "&host=127.0.0.1")["connections"], 1);
    ASSERT_TRUE(waitForFrame(54, 2)); // Followed: a new connection greeted after a new handshake.
    EXPECT_EQ(m_recorder->disconnects, 1);

    EXPECT_EQ(get(HostRole::Api, "/_admin/chat-drop?uid=" + uid)["connections"], 1);
    ASSERT_TRUE(waitFor([&] { return m_recorder->disconnects == 2; }));
    EXPECT_FALSE(m_link->isConnected());
}

TEST_F(ChatLinkTest, aMessageToTheDemoMemberIsAcknowledgedAndAnswered)
{
    m_link->startWork();
    ASSERT_TRUE(waitForFrame(54));
    // The backslashes stay in the raw string, so the JSON carries escaped quotes; the
    // acknowledgement must give the text back with plain quotes.
    ASSERT_TRUE(m_link->sendMessage(R"({"cmd":122,"to":)" + std::to_string(m_demoMember) + R"(,"chatmsg":"Hi \"Lina\"","msgid":"1"})"));
    ASSERT_TRUE(waitForFrame(122, 2));
    // Both frames have cmd 122 and are told apart by order: the acknowledgement first, then the
    // demo member's answer.
    auto messages = m_recorder->withCommand(122);
    auto ack = messages[0]["data"];
    EXPECT_EQ(ack["ack"], 1);
    EXPECT_EQ(ack["code"], 0);
    EXPECT_EQ(ack["chatmsg"], "Hi \"Lina\"");
    auto answer = messages[1]["data"];
    EXPECT_EQ(answer["from"], m_demoMember);
    EXPECT_FALSE(answer["chatmsg"].get<std::string>().empty());
}

} // namespace devservice::testing
