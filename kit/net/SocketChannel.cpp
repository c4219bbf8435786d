#include "kit/net/SocketChannel.h"

namespace kit {

SocketChannel::SocketChannel(asio::io_context& io, std::function<void(Event)> emit)
    : m_resolver(io)
    , m_socket(io)
    , m_connectTimer(io)
    , m_readTimer(io)
    , m_writeTimer(io)
    , m_emit(std::move(emit))
{
}

void SocketChannel::connect(std::string host, std::uint16_t port, double timeout)
{
    arm(m_connectTimer, timeout, SocketErrorCode::ConnectTimeout, "Attempt to connect to host timed out");
    m_resolver.async_resolve(host, std::to_string(port),
        [self = shared_from_this(), host, port](const asio::error_code& error, asio::ip::tcp::resolver::results_type endpoints) {
            if (self->m_closed)
                return;
            if (error)
                return self->fail(SocketErrorCode::ConnectFailed, error.message());
            asio::async_connect(self->m_socket, endpoints, [self, host, port](const asio::error_code& failure, const auto&) {
                if (self->m_closed)
                    return;
                if (failure)
                    return self->fail(SocketErrorCode::ConnectFailed, failure.message());
                self->connected(host, port);
            });
        });
}

void SocketChannel::connected(const std::string& host, std::uint16_t port)
{
    m_connectTimer.cancel();
    m_connected = true;
    asio::error_code ignored;
    m_socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    m_emit(Connected { host, port });
    pumpWrites();
    pumpReads();
}

void SocketChannel::queueRead(Read read)
{
    m_reads.push_back(std::move(read));
    pumpReads();
}

void SocketChannel::queueWrite(Write write)
{
    m_writes.push_back(std::move(write));
    pumpWrites();
}

void SocketChannel::pumpReads()
{
    if (!m_connected || m_closed || m_reading)
        return;
    while (!m_reads.empty() && completeHeadRead()) { }
    if (m_reads.empty() || m_closed)
        return;
    arm(m_readTimer, m_reads.front().timeout, SocketErrorCode::ReadTimeout, "Read operation timed out");
    m_reading = true;
    m_socket.async_read_some(asio::buffer(m_chunk), [self = shared_from_this()](const asio::error_code& error, std::size_t count) {
        self->m_reading = false;
        if (self->m_closed)
            return;
        if (error == asio::error::eof)
            return self->fail(SocketErrorCode::ClosedByPeer, "Socket closed by remote peer");
        if (error)
            return self->fail(SocketErrorCode::ReadWriteFailed, error.message());
        self->m_buffer.append(self->m_chunk.data(), count);
        self->pumpReads();
    });
}

// Hands the head read its bytes when the buffer holds them.
bool SocketChannel::completeHeadRead()
{
    Read& head = m_reads.front();
    std::size_t end = 0;
    if (head.delimiter) {
        auto found = m_buffer.find(*head.delimiter);
        if (found == std::string::npos)
            return false;
        end = found + head.delimiter->size();
    } else {
        if (m_buffer.size() < head.length)
            return false;
        end = head.length;
    }
    m_readTimer.cancel();
    ReadDone done { m_buffer.substr(0, end), head.tag };
    m_buffer.erase(0, end);
    m_reads.pop_front();
    m_emit(std::move(done));
    return true;
}

void SocketChannel::pumpWrites()
{
    if (!m_connected || m_closed || m_writing || m_writes.empty())
        return;
    arm(m_writeTimer, m_writes.front().timeout, SocketErrorCode::WriteTimeout, "Write operation timed out");
    m_writing = true;
    asio::async_write(m_socket, asio::buffer(m_writes.front().data), [self = shared_from_this()](const asio::error_code& error, std::size_t) {
        self->m_writing = false;
        if (self->m_closed)
            return;
        if (error)
            return self->fail(SocketErrorCode::ReadWriteFailed, error.message());
        self->m_writeTimer.cancel();
        long tag = self->m_writes.front().tag;
        self->m_writes.pop_front();
        self->m_emit(WriteDone { tag });
        self->pumpWrites();
    });
}

void SocketChannel::arm(asio::steady_timer& timer, double seconds, SocketErrorCode code, const char* message)
{
    if (seconds < 0)
        return;
    timer.expires_after(std::chrono::duration_cast<asio::steady_timer::duration>(std::chrono::duration<double>(seconds)));
    timer.async_wait([self = shared_from_this(), code, message](const asio::error_code& error) {
        if (!error && !self->m_closed)
            self->fail(code, message);
    });
}

void SocketChannel::fail(SocketErrorCode code, const std::string& message)
{
    close();
    m_emit(Disconnected { Error { static_cast<int>(code), message } });
}

void SocketChannel::close()
{
    if (m_closed)
        return;
    m_closed = true;
    asio::error_code ignored;
    m_resolver.cancel();
    m_connectTimer.cancel();
    m_readTimer.cancel();
    m_writeTimer.cancel();
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    m_socket.close(ignored);
}

} // namespace kit
