#pragma once

// A TCP client stream (the chat link's socket component). Reads and writes are queued and complete
// in order; they may be queued while the connection is being set up
// (before connectToHost they are dropped). Each stream runs its connection on
// its own I/O thread and delivers every callback on the main run loop. No call, the destructor
// included, waits for that thread: a stream that goes away leaves its thread to end on its own.
//
// The end of a connection is reported once: disconnect() reports it synchronously, inside the call,
// for a connection that was started; a failed connect, a stream error or the peer closing report it
// with an error. A second connect closes the first connection (reported the same way) before it
// starts. A read of zero bytes queues nothing. Time-outs below zero mean none. A read to a
// delimiter names the most bytes it may take, delimiter included: a peer that sends more without
// the delimiter ends the connection (ReadMaxedOut). The bytes queued for writing and not yet
// written are capped too: a write that would take them past kMaxQueuedWriteBytes ends the
// connection (WriteQueueFull), so that a peer that stops reading cannot fill memory.

#include "kit/foundation/Object.h"
#include "kit/foundation/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class SocketStream;
class SocketChannel;
class SocketIoThread;

// The codes of the errors a stream reports when its connection ends.
enum class SocketErrorCode : int {
    ConnectFailed = 1,
    ConnectTimeout = 2,
    ReadTimeout = 3,
    WriteTimeout = 4,
    ReadMaxedOut = 6,
    ClosedByPeer = 7,
    ReadWriteFailed = 8,
    WriteQueueFull = 9,
};

// Every operation is optional.
class SocketStreamDelegate {
public:
    virtual ~SocketStreamDelegate() = default;
    virtual void socketDidConnectToHost(SocketStream&, const std::string& /*host*/, std::uint16_t /*port*/) { }
    virtual void socketDidReadData(SocketStream&, const std::string& /*data*/, long /*tag*/) { }
    virtual void socketDidWriteData(SocketStream&, long /*tag*/) { }
    // No error when this side disconnected.
    virtual void socketDidDisconnect(SocketStream&, const std::optional<Error>& /*error*/) { }
};

class SocketStream final : public Object {
    struct Private {
        explicit Private() = default;
    };

public:
    // Turns a host name into addresses ("127.0.0.1", "::1"). It may block for as long as it likes:
    // it runs on a thread of its own, which nothing waits for.
    using NameLookup = std::function<Result<std::vector<std::string>>(const std::string& host)>;
    static constexpr std::size_t kMaxQueuedWriteBytes = 256 * 1024;

    static std::shared_ptr<SocketStream> create(std::weak_ptr<SocketStreamDelegate> delegate);
    // Main thread. The lookup of connections started from now on; nullptr is the system's resolver.
    static void setNameLookup(NameLookup lookup);
    // Threads of streams, I/O threads and name lookups, still running in the whole process.
    static int threadsRunning();

    SocketStream(Private, std::weak_ptr<SocketStreamDelegate> delegate);
    ~SocketStream() override;

    // Refuses at once (nothing is reported) when the host is empty.
    Status connectToHost(const std::string& host, std::uint16_t port, double timeout = -1);
    void writeData(std::string data, double timeout, long tag);
    void readDataToData(std::string delimiter, double timeout, std::size_t maxLength, long tag);
    void readDataToLength(std::size_t length, double timeout, long tag);
    void disconnect();

    bool isConnected() const { return m_state == State::Connected; }
    bool isDisconnected() const { return m_state == State::Disconnected; }

    void setDelegate(std::weak_ptr<SocketStreamDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    enum class State { Disconnected, Connecting, Connected };
    friend struct SocketEventDispatcher;

    std::shared_ptr<SocketChannel> newChannel();
    void ended(std::optional<Error> error);
    template<typename Fn>
    void onChannel(Fn&& fn);

    std::weak_ptr<SocketStreamDelegate> m_delegate;
    std::shared_ptr<SocketIoThread> m_io;
    std::shared_ptr<SocketChannel> m_channel;
    std::uint64_t m_connection = 0; // Events of earlier connections are dropped.
    State m_state = State::Disconnected;
};

} // namespace kit
