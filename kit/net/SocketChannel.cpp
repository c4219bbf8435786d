/*
 * Runs one TCP connection as a chain of asynchronous steps: connect looks the name up, resolved
 * tries the endpoints, and connected starts both queues. Reads and writes may be queued before
 * that and wait; each queue has one operation under way at most, and its completion starts the
 * next. Received bytes pass through a buffer that outlives single reads. Failures meet in fail,
 * which closes first and then emits Disconnected; after a close, completions still to come see
 * m_closed and do nothing.
 */
#include "kit/net/SocketChannel.h"

#include "kit/net/SocketIoThread.h"

namespace kit {

SocketChannel::SocketChannel(std::shared_ptr<SocketIoThread> thread, std::function<void(Event)> emit)
    : m_thread(std::move(thread))
    , m_socket(m_thread->io())
    , m_connectTimer(m_thread->io())
    , m_readTimer(m_thread->io())
    , m_writeTimer(m_thread->io())
    , m_emit(std::move(emit))
{
}

void SocketChannel::connect(std::string host, std::uint16_t port, double timeout, SocketStream::NameLookup lookup)
{
    // One timer covers both the lookup and the connection attempts; connected cancels it.
    arm(m_connectTimer, timeout, SocketErrorCode::ConnectTimeout, "Attempt to connect to host timed out");
    // Holds no strong reference: a lookup that hangs must not keep the connection, or its thread, alive.
    SocketIoThread::detach([weak = weak_from_this(), thread = m_thread, host, port, lookup = std::move(lookup)] {
        auto endpoints = lookUp(lookup, host, port);
        thread->post([weak, endpoints = std::move(endpoints), host, port] {
            if (auto self = weak.lock())
                self->resolved(endpoints, host, port);
        });
    });
}

Result<SocketChannel::Endpoints> SocketChannel::lookUp(const SocketStream::NameLookup& lookup, const std::string& host,
    std::uint16_t port)
{
    Endpoints endpoints;
    asio::error_code error;
    if (!lookup) {
        // A context of its own, since this blocking lookup runs on the detached thread, away from
        // the channel's I/O thread.
        asio::io_context io;
        asio::ip::tcp::resolver resolver(io);
        auto results = resolver.resolve(host, std::to_string(port), error);
        if (error)
            return makeError(error.message());
        for (const auto& entry : results)
            endpoints.push_back(entry.endpoint());
        return endpoints;
    }
    KIT_TRY_ASSIGN(addresses, lookup(host));
    for (const auto& text : addresses) {
        auto address = asio::ip::make_address(text, error);
        // Text that is no IP address is skipped; only a list without one usable address is an
        // error.
        if (!error)
            endpoints.emplace_back(address, port);
    }
    if (endpoints.empty())
        return makeError("no address for " + host);
    return endpoints;
}

void SocketChannel::resolved(const Result<Endpoints>& endpoints, const std::string& host, std::uint16_t port)
{
    // The connect timeout or a close may have come while the name was looked up.
    if (m_closed)
        return;
    if (endpoints.isError())
        return fail(SocketErrorCode::ConnectFailed, endpoints.error().message);
    // The endpoints are tried in turn until one accepts. The handler's strong reference keeps the
    // channel alive meanwhile.
    asio::async_connect(m_socket, endpoints.value(),
        [self = shared_from_this(), host, port](const asio::error_code& failure, const auto&) {
            if (self->m_closed)
                return;
            if (failure)
                return self->fail(SocketErrorCode::ConnectFailed, failure.message());
            self->connected(host, port);
        });
}

void SocketChannel::connected(const std::string& host, std::uint16_t port)
{
    m_connectTimer.cancel();
    m_connected = true;
    asio::error_code ignored;
    // Small writes go out at once instead of waiting to be merged; a failure to set this is
    // ignored.
    m_socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    // Emitted before the queues are started, so that Connected precedes every ReadDone and
    // WriteDone.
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
    if (m_closed)
        return;
    m_queuedBytes += write.data.size();
    // The new write counts too, and passing the limit ends the whole connection, not just this
    // write. Exactly the limit is still allowed.
    if (m_queuedBytes > SocketStream::kMaxQueuedWriteBytes)
        return fail(SocketErrorCode::WriteQueueFull, "Write queue full: the peer does not take what is sent");
    m_writes.push_back(std::move(write));
    pumpWrites();
}

void SocketChannel::pumpReads()
{
    if (!m_connected || m_closed || m_reading)
        return;
    // Bytes left over from earlier chunks are used first: with 10 bytes buffered, reads of 4 and 6
    // both finish here without touching the socket.
    while (!m_reads.empty() && completeHeadRead()) { }
    if (m_reads.empty() || m_closed)
        return;
    // Armed anew for each chunk, so the timeout limits the wait for more bytes, not the length of
    // the whole read.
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
        self->m_buffer.append(std::string_view(self->m_chunk.data(), count));
        self->pumpReads();
    });
}

// Hands the head read its bytes when the buffer holds them.
bool SocketChannel::completeHeadRead()
{
    // A reference into the queue: the tag must be copied out before pop_front ends the element's
    // life.
    Read& head = m_reads.front();
    std::string data;
    auto outcome = head.delimiter ? m_buffer.takeToDelimiter(*head.delimiter, head.length, data)
                                  : m_buffer.takeLength(head.length, data);
    // After this the answer is false as for missing bytes; pumpReads tells the two apart by
    // m_closed.
    if (outcome == SocketReadBuffer::Outcome::TooLong)
        fail(SocketErrorCode::ReadMaxedOut, "Read operation reached set maximum length");
    if (outcome != SocketReadBuffer::Outcome::Done)
        return false;
    m_readTimer.cancel();
    ReadDone done { std::move(data), head.tag };
    m_reads.pop_front();
    m_emit(std::move(done));
    return true;
}

void SocketChannel::pumpWrites()
{
    if (!m_connected || m_closed || m_writing || m_writes.empty())
        return;
    // Unlike a read's, this timeout spans the whole write, however many pieces the socket takes it
    // in.
    arm(m_writeTimer, m_writes.front().timeout, SocketErrorCode::WriteTimeout, "Write operation timed out");
    m_writing = true;
    // The buffer only points at the front element's data, so that element stays queued until the
    // write completes. Adding writes at the back of a deque does not move it.
    asio::async_write(m_socket, asio::buffer(m_writes.front().data), [self = shared_from_this()](const asio::error_code& error, std::size_t) {
        self->m_writing = false;
        if (self->m_closed)
            return;
        if (error)
            return self->fail(SocketErrorCode::ReadWriteFailed, error.message());
        self->m_writeTimer.cancel();
        long tag = self->m_writes.front().tag;
        self->m_queuedBytes -= self->m_writes.front().data.size();
        self->m_writes.pop_front();
        self->m_emit(WriteDone { tag });
        self->pumpWrites();
    });
}

void SocketChannel::arm(asio::steady_timer& timer, double seconds, SocketErrorCode code, const char* message)
{
    // A negative timeout means none; zero expires at once.
    if (seconds < 0)
        return;
    timer.expires_after(std::chrono::duration_cast<asio::steady_timer::duration>(std::chrono::duration<double>(seconds)));
    timer.async_wait([self = shared_from_this(), code, message](const asio::error_code& error) {
        // A cancelled wait arrives with an error and is passed over.
        if (!error && !self->m_closed)
            self->fail(code, message);
    });
}

void SocketChannel::fail(SocketErrorCode code, const std::string& message)
{
    // Closing first stops the other operations from failing in their turn, so one failure gives
    // one Disconnected.
    close();
    m_emit(Disconnected { Error { static_cast<int>(code), message } });
}

void SocketChannel::close()
{
    if (m_closed)
        return;
    // Set before anything is cancelled, as the aborted handlers run later and test it. The queues
    // are left alone: a write under way may still refer to its data.
    m_closed = true;
    asio::error_code ignored;
    m_connectTimer.cancel();
    m_readTimer.cancel();
    m_writeTimer.cancel();
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    m_socket.close(ignored);
}

} // namespace kit
