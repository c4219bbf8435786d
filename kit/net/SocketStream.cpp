/*
 * Forwards calls from the main thread to a channel on the stream's I/O thread and brings the
 * channel's events back. Each call becomes a closure that shares ownership of the channel and is
 * posted in call order. Events return through the main run loop, where the dispatcher updates the
 * state and tells the delegate. A connection number travels with each event, so one that arrives
 * after its connection ended is dropped.
 */
#include "kit/net/SocketStream.h"

#include "kit/foundation/RunLoop.h"
#include "kit/net/SocketChannel.h"
#include "kit/net/SocketIoThread.h"

namespace kit {

namespace {

SocketStream::NameLookup& installedNameLookup()
{
    static SocketStream::NameLookup lookup;
    return lookup;
}

} // namespace

// Applies one channel event on the main thread, when it belongs to the stream's current connection.
struct SocketEventDispatcher {
    SocketStream& stream;

    void operator()(const SocketChannel::Connected& event) const
    {
        // Set before the delegate is told, so isConnected() is already true inside the callback.
        stream.m_state = SocketStream::State::Connected;
        if (auto delegate = stream.m_delegate.lock())
            delegate->socketDidConnectToHost(stream, event.host, event.port);
    }
    void operator()(const SocketChannel::ReadDone& event) const
    {
        if (auto delegate = stream.m_delegate.lock())
            delegate->socketDidReadData(stream, event.data, event.tag);
    }
    void operator()(const SocketChannel::WriteDone& event) const
    {
        if (auto delegate = stream.m_delegate.lock())
            delegate->socketDidWriteData(stream, event.tag);
    }
    void operator()(const SocketChannel::Disconnected& event) const { stream.ended(event.error); }
};

std::shared_ptr<SocketStream> SocketStream::create(std::weak_ptr<SocketStreamDelegate> delegate)
{
    return std::make_shared<SocketStream>(Private {}, std::move(delegate));
}

void SocketStream::setNameLookup(NameLookup lookup)
{
    installedNameLookup() = std::move(lookup);
}

int SocketStream::threadsRunning()
{
    return SocketIoThread::running();
}

SocketStream::SocketStream(Private, std::weak_ptr<SocketStreamDelegate> delegate)
    : m_delegate(std::move(delegate))
    , m_io(SocketIoThread::start())
{
}

SocketStream::~SocketStream()
{
    // The close must be posted before release(), which lets the thread end once its queue is
    // empty. The closure keeps the channel alive after the reset below, and the delegate is not
    // told.
    onChannel([](SocketChannel& channel) { channel.close(); });
    m_channel.reset();
    m_io->release();
}

template<typename Fn>
void SocketStream::onChannel(Fn&& fn)
{
    // Without a connection there is no channel, and the call is dropped.
    if (m_channel)
        m_io->post([channel = m_channel, fn = std::forward<Fn>(fn)]() mutable { fn(*channel); });
}

std::shared_ptr<SocketChannel> SocketStream::newChannel()
{
    // The weak reference keeps queued events from prolonging the stream's life. The number is
    // copied now, so m_connection must already be the new connection's.
    auto emit = [weak = weakSelf<SocketStream>(), connection = m_connection](SocketChannel::Event event) {
        RunLoop::main().post([weak, connection, event = std::move(event)] {
            auto self = weak.lock();
            // If connection 1 ends, ended() raises the number to 2, and an event still queued with
            // 1 no longer matches. The state test also covers the time before the next connect.
            if (self && self->m_connection == connection && self->m_state != State::Disconnected)
                std::visit(SocketEventDispatcher { *self }, event);
        });
    };
    return std::make_shared<SocketChannel>(m_io, std::move(emit));
}

Status SocketStream::connectToHost(const std::string& host, std::uint16_t port, double timeout)
{
    if (host.empty())
        return makeError("no host to connect to");
    // Ends and reports an earlier connection first; does nothing when there is none.
    disconnect();
    ++m_connection;
    m_channel = newChannel();
    m_state = State::Connecting;
    // The lookup is copied here on the main thread, so the I/O thread never reads the shared
    // setting and a later setNameLookup() leaves this connection alone.
    onChannel([host, port, timeout, lookup = installedNameLookup()](
                  SocketChannel& channel) { channel.connect(host, port, timeout, lookup); });
    return ok();
}

void SocketStream::writeData(std::string data, double timeout, long tag)
{
    // An empty write queues nothing, so no completion with its tag follows.
    if (m_state == State::Disconnected || data.empty())
        return;
    onChannel([write = SocketChannel::Write { std::move(data), timeout, tag }](SocketChannel& channel) mutable {
        channel.queueWrite(std::move(write));
    });
}

void SocketStream::readDataToData(std::string delimiter, double timeout, std::size_t maxLength, long tag)
{
    if (m_state == State::Disconnected || delimiter.empty())
        return;
    onChannel([read = SocketChannel::Read { std::move(delimiter), maxLength, timeout, tag }](
                  SocketChannel& channel) mutable { channel.queueRead(std::move(read)); });
}

void SocketStream::readDataToLength(std::size_t length, double timeout, long tag)
{
    if (m_state == State::Disconnected || length == 0)
        return;
    // No delimiter marks a read by length; the exact length takes the place that holds the cap in
    // a delimiter read.
    onChannel([read = SocketChannel::Read { std::nullopt, length, timeout, tag }](SocketChannel& channel) mutable {
        channel.queueRead(std::move(read));
    });
}

void SocketStream::disconnect()
{
    if (m_state == State::Disconnected)
        return;
    ended(std::nullopt);
}

void SocketStream::ended(std::optional<Error> error)
{
    auto keepAlive = sharedSelf<SocketStream>(); // The delegate may drop this stream when told.
    // The channel, number and state are all settled before the delegate is told, so it sees a
    // disconnected stream and may connect again from the callback. The new number also discards
    // events already queued, which keeps the end from being reported twice.
    onChannel([](SocketChannel& channel) { channel.close(); });
    m_channel.reset();
    ++m_connection;
    m_state = State::Disconnected;
    if (auto delegate = m_delegate.lock())
        delegate->socketDidDisconnect(*this, error);
}

} // namespace kit
