#pragma once

// The one TCP connection to the chat server. After connecting it writes a one-line handshake
// ending in two LF bytes, drops the server's reply up to the first CRLFCRLF, and from then on
// reads frames: a 4-byte big-endian length and the UTF-8 text of one JSON object carrying an
// integer "cmd". Every parsed frame goes to the delegate; the link itself acts on three:
//
//   14  heartbeat answer: the next keep-alive check sends a heartbeat instead of reconnecting
//   54  the server's greeting: a heartbeat {"cmd":14,"data":"ok"} goes out at once
//   57  redirect: reconnect to the host in "data" (only a configured chat host; see below)
//
// Keep-alive: each parsed frame (but a redirect) restarts a check due 240 s later, or 600 s later
// after every tenth connection start. The check sends a heartbeat when a 14 came since the last
// heartbeat, and reconnects otherwise. At most one heartbeat is in flight: while one waits for its
// 14, a greeting sends none and frames do not put the check off, so that a peer that greets on and
// never answers (nor reads) is left when the check falls due.
// The link also reconnects when the network becomes reachable (unless its owner turned that off)
// and when a frame is sent while it is down (the frame is then lost and the send answers NO).
// The end of a connection by itself only reports didDisconnect.
//
// Hardening over the plain protocol: every text in the handshake is percent-encoded as a parameter
// value; a redirect is followed only to ServiceHosts' chat host or redirect hosts, on the
// configured chat port (any other is logged and ignored); a frame longer than 1 MiB ends the
// connection, and a frame of length 0 is skipped like a body that does not parse. A handshake
// reply longer than 8 KiB ends the connection too. Writes have a time-out, and the stream ends a
// connection whose peer leaves too much unread (SocketStream). The check is due 240 s after every
// connection start as well, with no 14 counted from an earlier connection, so that a host that
// never answers the handshake (or a connection that never comes up) is left like a silent one.
// The handshake carries a password digest and never reaches the log. Main thread only.

#include "Chat/IMChatSocketDelegate.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Object.h"
#include "kit/net/SocketStream.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit {
class Timer;
}

namespace zelmora {

class IMChatSocket final : public kit::Object, public kit::SocketStreamDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kCheckSeconds = 240;
    static constexpr double kLongCheckSeconds = 600;
    static constexpr std::uint32_t kMaxFrameLength = 1024 * 1024;
    static constexpr std::size_t kMaxHandshakeReply = 8 * 1024;
    static constexpr const char* kHeartbeatBody = R"({"cmd":14,"data":"ok"})";
    static constexpr double kWriteTimeoutSeconds = 30;

    // Stopped, with tryTimes 0 and isJump NO, and watching the network's reachability.
    static std::shared_ptr<IMChatSocket> create();

    explicit IMChatSocket(Private);
    ~IMChatSocket() override;

    // stopWork, count the start, connect to the configured chat host.
    void startWork();
    // Drops the keep-alive timer and the connection; a connection that was started reports
    // didDisconnect before this returns.
    void stopWork();
    // Nothing while connected; otherwise starts a new connection (an immediate refusal is ignored)
    // with the keep-alive check due in 240 s.
    void connectServer(const std::string& host, std::uint16_t port);
    bool isConnected() const;
    // Queues one frame; YES means queued. While down: the frame is dropped, the link reconnects, NO.
    bool sendMessage(std::string_view jsonText);
    void sendHeartJumpCmd();
    void refreshTimer();
    void setNextTimer(double seconds);
    void autoRefresh();
    void dealReceiveMessage(const kit::Value& frame);
    static std::optional<kit::Value> JSONObjectWithData(std::string_view bytes);
    void reachabilityChanged(const kit::Notification& note);

    void setDelegate(std::weak_ptr<IMChatSocketDelegate> delegate) { m_delegate = std::move(delegate); }
    // Whether the network's return starts the link; it does unless told otherwise. An owner with
    // nobody to connect for turns it off: stopping the link right after it started would be too
    // late, as the connection attempt is already on its way to the server.
    void setStartsWhenReachable(bool starts) { m_startsWhenReachable = starts; }
    // The time each write (handshake, frame length, frame body) may take once begun, for writes
    // from now on; a write that takes longer ends the connection.
    void setWriteTimeout(double seconds) { m_writeTimeout = seconds; }

private:
    void socketDidConnectToHost(kit::SocketStream& stream, const std::string& host, std::uint16_t port) override;
    void socketDidReadData(kit::SocketStream& stream, const std::string& data, long tag) override;
    void socketDidDisconnect(kit::SocketStream& stream, const std::optional<kit::Error>& error) override;

    std::string handshake() const;
    void readLength();
    void lengthRead(const std::string& bytes);
    void bodyRead(const std::string& bytes);
    // Whether the frame ended this connection: a redirect that is not followed leaves it streaming.
    bool followRedirect(const kit::Value& frame);
    void releaseSocket();

    std::shared_ptr<kit::SocketStream> m_socket;
    std::weak_ptr<IMChatSocketDelegate> m_delegate;
    std::shared_ptr<kit::Timer> m_autoRefreshTimer;
    std::uint32_t m_tryTimes = 0;
    bool m_isJump = false;
    bool m_heartbeatInFlight = false; // Sent on this connection, and no 14 since.
    double m_writeTimeout = kWriteTimeoutSeconds;
    bool m_startsWhenReachable = true;
    kit::ObserverToken m_reachabilityObserver; // Last: removed first.
};

} // namespace zelmora
