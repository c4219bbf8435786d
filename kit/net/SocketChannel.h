#pragma once

// The I/O-thread half of a SocketStream: one TCP connection with queues of reads and writes that
// complete in order. Every member runs on the stream's I/O thread, but the name lookup, which runs
// on a thread of its own; events leave through the callback given at creation, which hands them to
// the main run loop.

#include "kit/foundation/Result.h"
#include "kit/net/SocketReadBuffer.h"
#include "kit/net/SocketStream.h"

#include <asio.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kit {

class SocketIoThread;

class SocketChannel final : public std::enable_shared_from_this<SocketChannel> {
public:
    struct Connected {
        std::string host;
        std::uint16_t port;
    };
    struct ReadDone {
        std::string data;
        long tag;
    };
    struct WriteDone {
        long tag;
    };
    struct Disconnected {
        Error error;
    };
    using Event = std::variant<Connected, ReadDone, WriteDone, Disconnected>;

    struct Read {
        std::optional<std::string> delimiter; // Read up to and including it; else exactly `length` bytes.
        std::size_t length = 0;               // With a delimiter: the most bytes the read may take.
        double timeout = -1;
        long tag = 0;
    };
    struct Write {
        std::string data;
        double timeout = -1;
        long tag = 0;
    };

    SocketChannel(std::shared_ptr<SocketIoThread> thread, std::function<void(Event)> emit);

    void connect(std::string host, std::uint16_t port, double timeout, SocketStream::NameLookup lookup);
    void queueRead(Read read);
    void queueWrite(Write write);
    void close(); // Silently: the stream has already reported the end.

private:
    using Endpoints = std::vector<asio::ip::tcp::endpoint>;

    static Result<Endpoints> lookUp(const SocketStream::NameLookup& lookup, const std::string& host,
        std::uint16_t port);
    void resolved(const Result<Endpoints>& endpoints, const std::string& host, std::uint16_t port);
    void connected(const std::string& host, std::uint16_t port);
    void pumpReads();
    bool completeHeadRead();
    void pumpWrites();
    void fail(SocketErrorCode code, const std::string& message);
    void arm(asio::steady_timer& timer, double seconds, SocketErrorCode code, const char* message);

    std::shared_ptr<SocketIoThread> m_thread;
    asio::ip::tcp::socket m_socket;
    asio::steady_timer m_connectTimer;
    asio::steady_timer m_readTimer;
    asio::steady_timer m_writeTimer;
    std::function<void(Event)> m_emit;
    std::deque<Read> m_reads;
    std::deque<Write> m_writes;
    std::size_t m_queuedBytes = 0; // Of m_writes, the one being written included.
    SocketReadBuffer m_buffer;
    std::array<char, 16 * 1024> m_chunk {};
    bool m_connected = false;
    bool m_reading = false;
    bool m_writing = false;
    bool m_closed = false;
};

} // namespace kit
