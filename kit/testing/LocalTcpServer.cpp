/*
 * Runs an io thread that accepts connections, gathers what they receive, and does the writes and
 * closes a test asks for. Accepting and reading each queue their own next step, until an error or,
 * for reading, until stopReading(). Test threads look up connections and received bytes under one
 * mutex, while sends and closes are posted, so that sockets are worked on from the io thread.
 */
#include "kit/testing/LocalTcpServer.h"

#include <asio.hpp>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kit::testing {

class LocalTcpServer::Impl {
public:
    struct Connection {
        explicit Connection(asio::io_context& io)
            : socket(io)
        {
        }
        asio::ip::tcp::socket socket;
        std::array<char, 4096> chunk {};
        std::string received; // Guarded by the server's mutex.
        bool peerClosed = false;
    };

    Impl()
        : m_acceptor(m_io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0))
        , port(m_acceptor.local_endpoint().port())
    {
        // The first accept is queued before the thread starts, as run() returns at once when it
        // has no work.
        accept();
        m_thread = std::thread([this] { m_io.run(); });
    }

    ~Impl()
    {
        // Closing makes the pending accept and reads finish with errors, which leaves run()
        // without work, so the join can return.
        asio::post(m_io, [this] {
            asio::error_code ignored;
            m_acceptor.close(ignored);
            for (auto& connection : m_connections)
                connection->socket.close(ignored);
        });
        m_thread.join();
    }

    void accept()
    {
        auto connection = std::make_shared<Connection>(m_io);
        m_acceptor.async_accept(connection->socket, [this, connection](const asio::error_code& error) {
            if (error)
                return;
            {
                std::lock_guard lock(mutex);
                m_connections.push_back(connection);
            }
            if (reading)
                read(connection);
            accept();
        });
    }

    void read(std::shared_ptr<Connection> connection)
    {
        connection->socket.async_read_some(asio::buffer(connection->chunk),
            [this, connection](const asio::error_code& error, std::size_t count) {
                std::lock_guard lock(mutex);
                if (error) {
                    // Only an orderly end of the stream counts; a reset, or a close from this
                    // side, leaves it false. With no read pending, as after stopReading(), the end
                    // goes unnoticed.
                    connection->peerClosed = error == asio::error::eof;
                    return;
                }
                connection->received.append(connection->chunk.data(), count);
                if (reading)
                    asio::post(m_io, [this, connection] { read(connection); });
            });
    }

    std::shared_ptr<Connection> at(std::size_t index) const
    {
        std::lock_guard lock(mutex);
        // Without connections any index gives null. With two, kLatest gives index 1, and index 2
        // throws std::out_of_range.
        if (m_connections.empty())
            return nullptr;
        return m_connections.at(index == kLatest ? m_connections.size() - 1 : index);
    }

    void run(std::shared_ptr<Connection> connection, std::function<void(Connection&)> work)
    {
        // Work for a null connection is dropped. Otherwise the posted closure shares ownership, so
        // the connection outlives the wait in the queue.
        if (connection)
            asio::post(m_io, [connection, work = std::move(work)] { work(*connection); });
    }

    // Declared before the acceptor and the connections, so that it is destroyed after the sockets
    // that use it.
    asio::io_context m_io;
    asio::ip::tcp::acceptor m_acceptor;
    std::uint16_t port;
    std::vector<std::shared_ptr<Connection>> m_connections;
    mutable std::mutex mutex;
    std::atomic<bool> reading { true };
    std::thread m_thread;
};

LocalTcpServer::LocalTcpServer()
    : m_impl(std::make_unique<Impl>())
{
}

LocalTcpServer::~LocalTcpServer() = default;

std::uint16_t LocalTcpServer::port() const
{
    return m_impl->port;
}

std::size_t LocalTcpServer::acceptedCount() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->m_connections.size();
}

std::string LocalTcpServer::received(std::size_t connection) const
{
    // at() locks the same non-recursive mutex, so it must return before the lock below is taken.
    auto found = m_impl->at(connection);
    std::lock_guard lock(m_impl->mutex);
    return found ? found->received : std::string();
}

bool LocalTcpServer::peerClosed(std::size_t connection) const
{
    auto found = m_impl->at(connection);
    std::lock_guard lock(m_impl->mutex);
    return found && found->peerClosed;
}

void LocalTcpServer::send(std::string bytes, std::size_t connection)
{
    m_impl->run(m_impl->at(connection), [bytes = std::move(bytes)](Impl::Connection& target) {
        asio::error_code ignored;
        asio::write(target.socket, asio::buffer(bytes), ignored); // Blocking keeps successive sends in order.
    });
}

void LocalTcpServer::stopReading()
{
    // A read already pending still completes and keeps its chunk of up to 4096 bytes; only then
    // does reading end.
    m_impl->reading = false;
}

void LocalTcpServer::close(std::size_t connection)
{
    m_impl->run(m_impl->at(connection), [](Impl::Connection& target) {
        asio::error_code ignored;
        target.socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        target.socket.close(ignored);
    });
}

} // namespace kit::testing
