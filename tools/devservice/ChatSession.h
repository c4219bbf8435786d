#pragma once

// One connection to the stand-in's chat server, on the server's I/O thread: the handshake up to
// its two line feeds (at most 8 KiB), then frames of a 4-byte big-endian length and a JSON body
// both ways. A body over 1 MiB, or a handshake the server refuses, ends the connection.

#include "kit/foundation/Value.h"

#include <asio.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace devservice {

class ChatSession final : public std::enable_shared_from_this<ChatSession> {
public:
    static constexpr std::uint32_t kMaxFrameLength = 1024 * 1024;

    struct Handlers {
        // The handshake text; answers the member it proves, or 0 to refuse the connection.
        std::function<std::int64_t(const std::string&)> admit;
        // After the handshake's reply has been queued.
        std::function<void(ChatSession&)> joined;
        std::function<void(ChatSession&, const kit::Value&)> frame;
        std::function<void(ChatSession&)> ended;
    };

    ChatSession(asio::ip::tcp::socket socket, Handlers handlers);

    void start();
    // Queues a frame (length and body), or raw bytes, for writing.
    void sendFrame(const std::string& body);
    void sendRaw(std::string bytes);
    // Ends the connection at once; `ended` is called once, whoever ends it.
    void close();
    std::int64_t uid() const { return m_uid; }

private:
    void handshakeRead(const asio::error_code& error, std::size_t length);
    // Runs `then` once the buffer holds at least `count` bytes.
    void whenBuffered(std::size_t count, std::function<void()> then);
    void readLength();
    void readBody(std::uint32_t length);
    void writeNext();
    void closeAfterWrites();

    asio::ip::tcp::socket m_socket;
    Handlers m_handlers;
    std::string m_buffer;
    std::array<unsigned char, 4> m_length {};
    std::deque<std::string> m_writes;
    std::int64_t m_uid = 0;
    bool m_closing = false; // Nothing more is read.
    bool m_ended = false;
};

} // namespace devservice
