#pragma once

// The thread that runs a stream's connections. It is never joined: a stream that goes away lets go
// of its thread, which runs the work already queued (closing the connection), then ends and frees
// the I/O context on its own. The main thread thus never waits on the network, not even on a name
// lookup that hangs (no lookup can be cancelled); such a lookup runs on a thread of its own, which
// ends whenever the lookup returns and drops its answer when the stream's thread is gone.

#include <asio.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace kit {

class SocketIoThread final : public std::enable_shared_from_this<SocketIoThread> {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<SocketIoThread> start();
    // Runs `body` on a new detached thread that the process-wide count includes while it runs.
    static void detach(std::function<void()> body);
    // Threads of streams (I/O threads and name lookups) running in the process.
    static int running();

    explicit SocketIoThread(Private);

    // For making I/O objects; valid until release().
    asio::io_context& io() { return *m_io; }
    // From any thread: runs `work` on this thread after the work posted before it; dropped
    // (destroyed on the calling thread) once the thread has ended.
    template<typename Work>
    void post(Work&& work)
    {
        std::lock_guard lock(m_mutex);
        if (m_io)
            asio::post(*m_io, std::forward<Work>(work));
    }
    // The owner is done: the thread ends once the work queued and the operations under way are over.
    void release();

private:
    void run();

    std::mutex m_mutex; // Guards the context's end against a post from another thread.
    std::optional<asio::io_context> m_io { std::in_place };
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_keepRunning;
};

} // namespace kit
