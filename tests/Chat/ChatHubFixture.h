#pragma once

// The chat hub on a real chat link to a local TCP server that plays the chat server, with the
// network of its HTTP requests scripted, a signed-in member, a manual clock and every named event
// of the hub recorded. Frames reach the hub exactly as from the server; a test frame is followed by
// a marker frame, so that when the marker's event arrives everything before it has been handled.

#include "tests/Chat/ChatStoreRows.h"
#include "tests/Common/ShareDataFixture.h"

#include "Chat/ChatDataController.h"
#include "Chat/ChatHubEvents.h"

#include "Connect/ServiceHosts.h"
#include "kit/foundation/Boxed.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/Reachability.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/LocalTcpServer.h"

#include <sqlite3.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace zelmora::testing {

struct RecordedEvent {
    std::string name;
    std::shared_ptr<kit::Object> object;
    kit::Value userInfo;

    template<typename T>
    const T* objectAs() const { return kit::unbox<T>(object); }
    std::shared_ptr<ChatMessage> message() const
    {
        auto* boxed = objectAs<std::shared_ptr<ChatMessage>>();
        return boxed ? *boxed : nullptr;
    }
};

class ChatHubFixture : public ShareDataFixture {
protected:
    static constexpr std::uint32_t kMe = 7001;
    static constexpr const char* kMarker = R"({"cmd":9999})";
    static constexpr const char* kServerReply = "HTTP/1.1 101 Switching Protocols\r\n\r\n";

    ChatHubFixture()
    {
        kit::Reachability::setSystemProbing(false);
        ServiceHosts hosts;
        hosts.chatHost = "127.0.0.1";
        hosts.chatPort = server.port();
        hosts.apiHost = "http://api.test";
        ServiceHosts::setShared(hosts);
        signIn(kMe)->age = 31;
        setNow(2026, 3, 1);
        auto& device = *shareData().deviceInfo();
        device.token = "tok-1";
        device.appVer = "4.2";
        device.channelID = 25001;
        device.clientID = 11;
        transport.respond("POST", "/msg/listadm.php", R"({"retcode":1,"msg_list":[]})");
        m_observer = kit::NotificationCenter::defaultCenter().addObserver("", [this](const kit::Notification& note) {
            if (note.name.starts_with("Zelmora"))
                events.push_back({ note.name, note.object, note.userInfo });
        });
    }

    ~ChatHubFixture() override
    {
        ChatDataController::resetSharedInstance();
        m_observer.reset();
        ServiceHosts::setShared({});
        kit::Reachability::setSystemProbing(true);
    }

    static std::string frame(std::string_view body)
    {
        auto length = static_cast<std::uint32_t>(body.size());
        return std::string { char(length >> 24), char(length >> 16), char(length >> 8), char(length) } + std::string(body);
    }

    bool waitFor(const std::function<bool()>& done) { return loop.runUntil(done, 5); }
    // Lets bytes already on their way arrive, for checks that nothing more comes.
    void settle() { loop.runUntil([] { return false; }, 0.1); }

    // Starts the hub and brings its link to streaming: the greeting handled, the hub's answers to it
    // and the link's heartbeat received. The events and frames so far are forgotten.
    void start()
    {
        hub->startWork();
        ASSERT_TRUE(waitFor([&] { return server.acceptedCount() == 1 && server.received(0).ends_with("\n\n"); }));
        server.send(std::string(kServerReply) + frame(R"({"cmd":54})"));
        ASSERT_TRUE(waitFor([&] { return sent().ends_with(frame(R"({"cmd":14,"data":"ok"})")); })) << sent();
        loop.runUntilIdle();
        events.clear();
        m_sentBefore = sent().size();
    }

    // Everything the hub sent after the handshake of the latest connection.
    std::string sent() const
    {
        auto received = server.received();
        auto end = received.find("\n\n");
        return end == std::string::npos ? "" : received.substr(end + 2);
    }
    // What was sent since start() or the last call, once at least `atLeast` bytes of it have come
    // (a loaded machine may take a while) and whatever follows within a moment.
    std::string newlySent(std::size_t atLeast = 0)
    {
        waitFor([&] { return sent().size() >= m_sentBefore + atLeast; });
        settle();
        auto all = sent();
        auto fresh = all.substr(std::min(m_sentBefore, all.size()));
        m_sentBefore = all.size();
        return fresh;
    }

    // Delivers the frames and waits until the hub has handled them all. Their events are kept;
    // the marker's is not.
    void receive(std::initializer_list<std::string> bodies) { receive(std::vector<std::string>(bodies)); }
    void receive(const std::vector<std::string>& bodies)
    {
        std::string bytes;
        for (const auto& body : bodies)
            bytes += frame(body);
        server.send(bytes + frame(kMarker));
        ASSERT_TRUE(waitFor([&] { return !events.empty() && events.back().userInfo == kit::Value::parse(kMarker); }));
        events.pop_back();
    }
    void receive(const std::string& body) { receive({ body }); }

    std::vector<std::string> eventNames() const
    {
        std::vector<std::string> names;
        for (const auto& event : events)
            names.push_back(event.name);
        return names;
    }

    // Rows of the member's chat file, each column as text ("~" for NULL) joined by "|".
    std::vector<std::string> rows(const std::string& sql) const
    {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(ChatDataBase::storePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return {};
        }
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        auto result = takeTextRows(statement);
        sqlite3_close(db);
        return result;
    }

    // The fields of a multipart form body, in order.
    static std::vector<std::pair<std::string, std::string>> formFields(const std::string& body)
    {
        std::vector<std::pair<std::string, std::string>> fields;
        const std::string marker = "Content-Disposition: form-data; name=\"";
        for (auto at = body.find(marker); at != std::string::npos; at = body.find(marker, at)) {
            at += marker.size();
            auto nameEnd = body.find('"', at);
            auto valueStart = body.find("\r\n\r\n", nameEnd) + 4;
            fields.emplace_back(body.substr(at, nameEnd - at), body.substr(valueStart, body.find("\r\n", valueStart) - valueStart));
        }
        return fields;
    }

    double nowSeconds() const { return platform.clock->wall(); }

    kit::RunLoop& loop = kit::RunLoop::main();
    kit::testing::LocalTcpServer server;
    kit::testing::FakeTransport transport;
    std::shared_ptr<ChatDataController> hub = ChatDataController::sharedInstance();
    std::vector<RecordedEvent> events;

private:
    std::size_t m_sentBefore = 0;
    kit::ObserverToken m_observer;
};

} // namespace zelmora::testing
