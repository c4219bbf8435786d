#include "kit/net/SocketIoThread.h"

#include "kit/foundation/Log.h"

#include <atomic>
#include <thread>

namespace kit {

namespace {

std::atomic<int> g_running { 0 };

} // namespace

std::shared_ptr<SocketIoThread> SocketIoThread::start()
{
    auto thread = std::make_shared<SocketIoThread>(Private {});
    detach([thread] { thread->run(); });
    return thread;
}

void SocketIoThread::detach(std::function<void()> body)
{
    ++g_running;
    std::thread([body = std::move(body)]() mutable {
        body();
        body = nullptr; // What it holds goes here, before the count says the thread is done.
        --g_running;
    }).detach();
}

int SocketIoThread::running()
{
    return g_running.load();
}

SocketIoThread::SocketIoThread(Private)
    : m_keepRunning(asio::make_work_guard(*m_io))
{
}

void SocketIoThread::release()
{
    std::lock_guard lock(m_mutex);
    m_keepRunning.reset();
}

void SocketIoThread::run()
{
    for (;;) {
        try {
            m_io->run();
            break;
        } catch (const std::exception& error) {
            log::error(std::string("socket thread: a handler threw: ") + error.what());
        }
    }
    std::lock_guard lock(m_mutex);
    m_keepRunning.reset();
    m_io.reset(); // Handlers still queued go with it, and the connections they hold.
}

} // namespace kit
