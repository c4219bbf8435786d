/*
 * Drives one chat connection as a chain of asynchronous steps: read the handshake, then alternate
 * between a length and a body until something closes it. Bytes read beyond the current step stay
 * in m_buffer for the next one. Outgoing data goes through a queue with one write in flight. The
 * completion handlers hold a shared pointer to the session, so it must be owned by a shared_ptr
 * before start(). There is no lock, so its calls must stay on the thread that runs the socket's
 * context.
 */
#include "tools/devservice/ChatSession.h"

#include "tools/devservice/ChatHandshake.h"

namespace devservice {

namespace {

constexpr const char* kAccepted = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: zelmora-live\r\nConnection: Upgrade\r\n\r\n";
constexpr const char* kRefused = "HTTP/1.1 403 Forbidden\r\nConnection: close\r\n\r\n";

// Highest byte first: 300 is 0x12C and becomes the bytes 00 00 01 2C.
std::string bigEndian(std::uint32_t value)
{
    return { static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
        static_cast<char>(value) };
}

} // namespace

ChatSession::ChatSession(asio::ip::tcp::socket socket, Handlers handlers)
    : m_socket(std::move(socket))
    , m_handlers(std::move(handlers))
{
}

void ChatSession::start()
{
    // If the buffer fills to its limit without the two line feeds, the read ends with an error and
    // the connection closes.
    asio::async_read_until(m_socket, asio::dynamic_buffer(m_buffer, ChatHandshake::kMaxLength), "\n\n",
        [self = shared_from_this()](const asio::error_code& error, std::size_t length) { self->handshakeRead(error, length); });
}

void ChatSession::handshakeRead(const asio::error_code& error, std::size_t length)
{
    if (error || m_closing)
        return close();
    std::string handshake = m_buffer.substr(0, length);
    // The read may have gone past the line feeds. Only the handshake is removed, so frame bytes
    // that came with it are kept.
    m_buffer.erase(0, length);
    m_uid = m_handlers.admit(handshake);
    if (m_uid == 0) {
        sendRaw(kRefused);
        // A plain close() would shut the socket before the queued refusal is written.
        return closeAfterWrites();
    }
    // Queued before joined() runs, so frames sent from there follow the handshake reply on the
    // wire.
    sendRaw(kAccepted);
    m_handlers.joined(*this);
    readLength();
}

void ChatSession::whenBuffered(std::size_t count, std::function<void()> then)
{
    std::size_t missing = m_buffer.size() >= count ? 0 : count - m_buffer.size();
    // `missing` is a minimum, and extra bytes may arrive with it. When it is 0 the read completes
    // without waiting for the peer. `then` captures a bare `this` in its callers; `self` in this
    // handler keeps that valid.
    asio::async_read(m_socket, asio::dynamic_buffer(m_buffer), asio::transfer_at_least(missing),
        [self = shared_from_this(), then = std::move(then)](const asio::error_code& error, std::size_t) {
            if (error || self->m_closing)
                return self->close();
            then();
        });
}

void ChatSession::readLength()
{
    whenBuffered(4, [this] {
        std::uint32_t length = 0;
        // The bytes 00 00 01 2C build up as 0, 0, 1, 300. The cast to unsigned char keeps bytes of
        // 0x80 and above from being sign-extended.
        for (std::size_t i = 0; i < 4; ++i)
            length = length << 8 | static_cast<unsigned char>(m_buffer[i]);
        m_buffer.erase(0, 4);
        if (length > kMaxFrameLength)
            return close();
        readBody(length);
    });
}

void ChatSession::readBody(std::uint32_t length)
{
    whenBuffered(length, [this, length] {
        std::string bytes = m_buffer.substr(0, length);
        m_buffer.erase(0, length);
        // A body that doesn't parse, or is not a JSON object, is skipped and the connection goes
        // on.
        if (auto frame = kit::parseJson(bytes); frame && frame->is_object())
            m_handlers.frame(*this, *frame);
        // The frame handler may have closed this session, and then no further read is started.
        if (!m_closing)
            readLength();
    });
}

void ChatSession::sendFrame(const std::string& body)
{
    sendRaw(bigEndian(static_cast<std::uint32_t>(body.size())) + body);
}

void ChatSession::sendRaw(std::string bytes)
{
    if (m_ended)
        return;
    m_writes.push_back(std::move(bytes));
    // A size of 1 means that no write was in flight. Otherwise the running write's handler picks
    // the new entry up, since overlapping async_write calls could mix their bytes. Appending to a
    // deque leaves the entry being written in place.
    if (m_writes.size() == 1)
        writeNext();
}

void ChatSession::writeNext()
{
    asio::async_write(m_socket, asio::buffer(m_writes.front()), [self = shared_from_this()](const asio::error_code& error, std::size_t) {
        self->m_writes.pop_front(); // Only here: the buffer lives until its write completes.
        if (error)
            return self->close();
        if (!self->m_writes.empty())
            self->writeNext();
        else if (self->m_closing)
            self->close();
    });
}

// m_closing stops the reading, and the last write's handler then calls close().
void ChatSession::closeAfterWrites()
{
    m_closing = true;
    if (m_writes.empty())
        close();
}

void ChatSession::close()
{
    m_closing = true;
    if (m_ended)
        return;
    // Set before the callback, so that a nested close(), or one from a read or write that fails
    // because the socket closed, returns without calling `ended` again.
    m_ended = true;
    asio::error_code ignored;
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    m_socket.close(ignored);
    if (m_handlers.ended)
        m_handlers.ended(*this);
}

} // namespace devservice
