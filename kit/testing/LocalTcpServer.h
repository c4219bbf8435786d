#pragma once

// A TCP server on 127.0.0.1 with an ephemeral port, for socket tests. It accepts every connection,
// keeps what each one received, and writes or closes on command. Connections are numbered from 0
// in the order accepted; the default is the latest one. Thread-safe; tests poll it with
// RunLoop::runUntil.

#include <cstdint>
#include <memory>
#include <string>

namespace kit::testing {

class LocalTcpServer {
public:
    static constexpr std::size_t kLatest = static_cast<std::size_t>(-1);

    LocalTcpServer();
    ~LocalTcpServer();
    LocalTcpServer(const LocalTcpServer&) = delete;
    LocalTcpServer& operator=(const LocalTcpServer&) = delete;

    std::uint16_t port() const;
    std::size_t acceptedCount() const;
    std::string received(std::size_t connection = kLatest) const;
    bool peerClosed(std::size_t connection = kLatest) const; // The client ended the connection.

    void send(std::string bytes, std::size_t connection = kLatest);
    // Reads no more on any connection, as a peer that never takes what it is sent: once its
    // buffers are full, the other side's writes stall.
    void stopReading();
    void close(std::size_t connection = kLatest);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace kit::testing
