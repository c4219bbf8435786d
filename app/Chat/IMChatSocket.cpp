/*
 * Runs the chat connection: connect, handshake, then a loop that reads a four-byte length and a
 * JSON body and hands each object to the delegate. A one-shot timer watches over the link. When it
 * fires, m_isJump tells whether command 14 has arrived since the last heartbeat; if so a new
 * heartbeat goes out, otherwise the link is started again. Delegate calls can stop, restart or
 * release the link, so the code around them holds a reference and checks the socket afterwards.
 */
#include "Chat/IMChatSocket.h"

#include "Common/ShareData.h"
#include "Connect/ServiceHosts.h"
#include "Connect/ZelmoraEncrypt.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/DeviceInfo.h"
#include "Modal/LoginType.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Random.h"
#include "kit/foundation/Timer.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/Value.h"
#include "kit/net/Reachability.h"
#include "kit/net/UrlEscaping.h"

#include <cstdlib>

namespace zelmora {

namespace {

// Marks each read and write, so that socketDidReadData knows which step of the exchange has
// finished.
enum Tag : long {
    HandshakeWrite = 1,
    HandshakeReply = 2,
    FrameLength = 3,
    FrameBody = 4,
    FrameWrite = 5,
};

constexpr int kRedirectCommand = 57;
constexpr int kHeartbeatCommand = 14;
constexpr int kGreetingCommand = 54;
constexpr std::uint32_t kStartsBeforeLongCheck = 9;

// The most significant byte goes first: 300 becomes 0, 0, 1, 44.
std::string bigEndianLength(std::uint32_t length)
{
    return { static_cast<char>(length >> 24), static_cast<char>(length >> 16), static_cast<char>(length >> 8),
        static_cast<char>(length) };
}

std::uint32_t readBigEndian(const std::string& bytes)
{
    std::uint32_t length = 0;
    // Taken as unsigned, because a signed byte of 128 or more would be negative and spoil the
    // higher bits. 0, 0, 1, 44 gives 1 * 256 + 44 = 300.
    for (unsigned char byte : bytes)
        length = length << 8 | byte;
    return length;
}

} // namespace

std::shared_ptr<IMChatSocket> IMChatSocket::create()
{
    auto link = std::make_shared<IMChatSocket>(Private {});
    // Subscribed here and not in the constructor, since a weak reference to the link needs its
    // shared owner to exist first.
    link->m_reachabilityObserver = kit::NotificationCenter::defaultCenter().addObserver(
        kit::Reachability::kReachabilityChangedNotification,
        [weak = link->weakSelf<IMChatSocket>()](const kit::Notification& note) {
            if (auto self = weak.lock())
                self->reachabilityChanged(note);
        });
    return link;
}

IMChatSocket::IMChatSocket(Private) { }

IMChatSocket::~IMChatSocket() { releaseSocket(); }

void IMChatSocket::startWork()
{
    stopWork();
    ++m_tryTimes;
    const auto& hosts = ServiceHosts::shared();
    connectServer(hosts.chatHost, hosts.chatPort);
}

void IMChatSocket::stopWork()
{
    auto keepAlive = sharedSelf<IMChatSocket>(); // The delegate may let go of the link while it hears of the disconnect.
    if (m_autoRefreshTimer)
        m_autoRefreshTimer->invalidate();
    m_autoRefreshTimer.reset();
    // The local copy keeps the socket alive through the disconnect. The delegate may start a new
    // connection meanwhile, so m_socket is cleared only if it is still the same one.
    if (auto socket = m_socket) {
        socket->disconnect(); // Reports the end to socketDidDisconnect before it returns.
        socket->setDelegate({});
        if (m_socket == socket)
            m_socket.reset();
    }
}

// Clears the delegate before disconnecting, so the end is not reported. stopWork does it in the
// other order because there the report is wanted.
void IMChatSocket::releaseSocket()
{
    if (!m_socket)
        return;
    m_socket->setDelegate({});
    m_socket->disconnect();
    m_socket.reset();
}

void IMChatSocket::connectServer(const std::string& host, std::uint16_t port)
{
    if (isConnected())
        return;
    if (m_autoRefreshTimer)
        m_autoRefreshTimer->invalidate();
    releaseSocket();
    m_socket = kit::SocketStream::create(sharedSelf<IMChatSocket>());
    if (auto refused = m_socket->connectToHost(host, port); refused.isError()) {
        kit::log::warning("chat link: cannot connect: " + refused.error().message);
        return;
    }
    m_isJump = false; // A 14 on an earlier connection says nothing of this one.
    m_heartbeatInFlight = false;
    // The first check: unless command 14 has arrived by then, autoRefresh starts the link again.
    setNextTimer(kCheckSeconds);
}

bool IMChatSocket::isConnected() const { return m_socket && m_socket->isConnected(); }

bool IMChatSocket::sendMessage(std::string_view jsonText)
{
    if (!isConnected()) {
        // The text is not kept for later: the caller learns from false that it was not sent, while
        // a new connection is being started.
        startWork();
        return false;
    }
    // The length counts the bytes of the body alone and must go out directly before it, or the
    // receiver would split the stream in the wrong place.
    m_socket->writeData(bigEndianLength(static_cast<std::uint32_t>(jsonText.size())), m_writeTimeout, FrameWrite);
    m_socket->writeData(std::string(jsonText), m_writeTimeout, FrameWrite);
    return true;
}

void IMChatSocket::sendHeartJumpCmd()
{
    // Cleared before sending, so that only an answer to come can satisfy the next check.
    m_isJump = false;
    if (sendMessage(kHeartbeatBody))
        m_heartbeatInFlight = true;
}

void IMChatSocket::refreshTimer()
{
    double delay = kCheckSeconds;
    // Many starts lead to one longer pause: with 9 starts counted the normal delay applies, with
    // 10 the long one, and the count begins again at 0.
    if (m_tryTimes > kStartsBeforeLongCheck) {
        m_tryTimes = 0;
        kit::UserDefaults::standard().removeObjectForKey("kUDSocketServer");
        kit::UserDefaults::standard().synchronize();
        delay = kLongCheckSeconds;
    }
    setNextTimer(delay);
}

void IMChatSocket::setNextTimer(double seconds)
{
    if (m_autoRefreshTimer)
        m_autoRefreshTimer->invalidate();
    m_autoRefreshTimer = kit::Timer::scheduled(seconds, false, kit::bindWeak(this, &IMChatSocket::autoRefresh));
}

void IMChatSocket::autoRefresh()
{
    // No command 14 since the last heartbeat or connect means the link is taken for dead.
    if (!m_isJump) {
        startWork();
        return;
    }
    sendHeartJumpCmd();
    refreshTimer();
}

void IMChatSocket::dealReceiveMessage(const kit::Value& frame)
{
    if (auto delegate = m_delegate.lock())
        delegate->dealSocketReceiveMsg(frame);
}

std::optional<kit::Value> IMChatSocket::JSONObjectWithData(std::string_view bytes) { return kit::parseJson(bytes); }

void IMChatSocket::reachabilityChanged(const kit::Notification& note)
{
    auto watcher = std::dynamic_pointer_cast<kit::Reachability>(note.object);
    // A restored network starts the link only while m_startsWhenReachable is set; losing the
    // network starts nothing.
    if (m_startsWhenReachable && watcher && watcher->currentReachabilityStatus() != kit::NetworkStatus::NotReachable)
        startWork();
}

std::string IMChatSocket::handshake() const
{
    auto& shareData = ShareData::sharedInstance();
    const DeviceInfo& device = *shareData.deviceInfo();
    bool openIdentity = device.loginType != LoginType::Account;
    std::string hash = openIdentity ? "x" + device.rh : ZelmoraEncrypt::sha1Hash(device.password);
    // Text values are escaped so that a character such as "&" inside one cannot end its parameter
    // early.
    auto value = [](std::string_view text) { return kit::url::escapeParameterValue(text); };
    return "GET /live?user=" + std::to_string(shareData.currentUid()) + "&hash=" + value(hash) + "&mid=iphone_"
        + value(shareData.deviceID()) + "&cid=" + std::to_string(kit::Random::uniformInt(0, RAND_MAX))
        + "&ver=" + value(device.appVer) + "&nameoruid=" + value(device.account) + "\n\n";
}

void IMChatSocket::socketDidConnectToHost(kit::SocketStream& stream, const std::string&, std::uint16_t)
{
    stream.writeData(handshake(), m_writeTimeout, HandshakeWrite);
    // The reply ends at the first blank line, and its length is limited; once it is in, the frame
    // loop begins.
    stream.readDataToData("\r\n\r\n", -1, kMaxHandshakeReply, HandshakeReply);
}

void IMChatSocket::socketDidReadData(kit::SocketStream& stream, const std::string& data, long tag)
{
    // A late report from a socket that has since been replaced must not disturb the current one.
    if (&stream != m_socket.get())
        return;
    switch (tag) {
    case HandshakeReply: readLength(); break;
    case FrameLength: lengthRead(data); break;
    case FrameBody: bodyRead(data); break;
    }
}

void IMChatSocket::socketDidDisconnect(kit::SocketStream& stream, const std::optional<kit::Error>& error)
{
    if (&stream != m_socket.get())
        return;
    if (error)
        kit::log::info("chat link: connection ended: " + error->message);
    if (auto delegate = m_delegate.lock())
        delegate->didDisconnect();
}

// Each read is asked for singly, so every path that stays on the connection has to come back here,
// or no further frame would be received.
void IMChatSocket::readLength() { m_socket->readDataToLength(4, -1, FrameLength); }

void IMChatSocket::lengthRead(const std::string& bytes)
{
    std::uint32_t length = readBigEndian(bytes);
    if (length == 0) {
        readLength(); // An empty body is no JSON object: skipped like any other.
        return;
    }
    // Checked before the body is read, so that a huge length never leads to a buffer of that size.
    if (length > kMaxFrameLength) {
        kit::log::warning("chat link: frame of " + std::to_string(length) + " bytes refused; connection closed");
        m_socket->disconnect(); // The keep-alive check reconnects later.
        return;
    }
    m_socket->readDataToLength(length, -1, FrameBody);
}

void IMChatSocket::bodyRead(const std::string& bytes)
{
    auto frame = JSONObjectWithData(bytes);
    if (!frame || !frame->is_object()) {
        readLength();
        return;
    }
    int cmd = getIntValueForKey(*frame, "cmd", 0);
    // The delegate may release the link during the call. The old socket pointer is only compared
    // afterwards and never used.
    auto keepAlive = sharedSelf<IMChatSocket>();
    const kit::SocketStream* socket = m_socket.get();
    dealReceiveMessage(*frame);
    if (m_socket.get() != socket || !isConnected())
        return; // The delegate stopped or restarted the link.
    // After a followed redirect the old connection is gone, so nothing more is read from it; a
    // refused one goes on here like any other frame.
    if (cmd == kRedirectCommand && followRedirect(*frame))
        return;
    readLength();
    if (cmd == kHeartbeatCommand) {
        m_isJump = true;
        m_heartbeatInFlight = false;
    }
    if (m_heartbeatInFlight)
        return; // Its check stands: only the answer may put it off.
    // The greeting is answered with the first heartbeat, and the timer set below gives the server
    // time to reply to it.
    if (cmd == kGreetingCommand)
        sendHeartJumpCmd();
    refreshTimer();
}

bool IMChatSocket::followRedirect(const kit::Value& frame)
{
    auto host = getWholeStringValueForKey(frame, "data", "");
    // The handshake carries the member's hash, so the link moves only to a host that ServiceHosts
    // lists as a chat host.
    if (!host.empty() && !ServiceHosts::shared().isChatHost(host)) {
        kit::log::warning("chat link: redirect to a host that is no chat host ignored");
        return false;
    }
    // Needed before connecting, because connectServer returns at once while a connection is open.
    stopWork();
    // tryTimes stays: a redirect is no new start of the link. Without a host it stays stopped.
    if (!host.empty())
        connectServer(host, ServiceHosts::shared().chatPort);
    return true;
}

} // namespace zelmora
