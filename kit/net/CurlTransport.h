#pragma once

// The libcurl backend: one network thread drives a curl multi handle for every asynchronous
// request of the process and posts each event to the main run loop. Clients are held and called
// on the main thread only; the network thread knows tasks by id. TLS peers are verified and proxies
// come from the environment, as curl reads them.

#include "kit/net/UrlTransport.h"

#include <memory>
#include <unordered_map>
#include <variant>
#include <vector>

namespace kit {

class CurlTransport final : public UrlTransport, public std::enable_shared_from_this<CurlTransport> {
public:
    static std::shared_ptr<CurlTransport> shared();

    CurlTransport();
    ~CurlTransport() override;

    TaskId start(UrlRequest request, std::shared_ptr<UrlTransportClient> client) override;
    void cancel(TaskId task) override;
    Result<UrlReply> sendSynchronously(const UrlRequest& request) override;

private:
    class NetworkThread;
    friend class NetworkThread;
    struct EventDispatch;

    struct BodySent {
        long long sent;
        long long total;
    };
    struct Finished { };
    // What the network thread reports of a task, carried as data: no closure to allocate per event.
    using Event = std::variant<BodySent, UrlResponse, std::string, Finished, Error>;

    struct Outgoing {
        TaskId id;
        Event event;
    };
    class Delivery;

    // On the main thread: hands the events the network thread has handed over so far to their
    // clients, up to a slice of reply bytes a turn; the rest follows in a delivery of its own.
    void deliverHandedEvents();
    // On the main thread: the events handed over so far join those still waiting, behind them.
    void takeHandedEvents();
    // On the main thread: hands one event to the task's client; the last one also forgets it.
    void deliver(TaskId task, Event& event);

    std::unordered_map<TaskId, std::shared_ptr<UrlTransportClient>> m_clients;
    TaskId m_nextTask = 1;
    // Main thread only. A client may turn the run loop inside a callback, and the delivery run there
    // goes on with the events its caller had not reached yet before it takes newer ones: each task's
    // events keep their order however deep the loops nest.
    std::vector<Outgoing> m_waiting; // Taken from the network thread; those from m_nextWaiting on are due.
    std::size_t m_nextWaiting = 0;
    std::vector<Outgoing> m_taken;     // A newer batch on its way into m_waiting.
    std::vector<Outgoing> m_delivered; // To be handed back to the network thread, which made them.
    std::unique_ptr<NetworkThread> m_thread;
};

} // namespace kit
