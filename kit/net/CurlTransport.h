#pragma once

// The libcurl backend: a curl multi handle driven from the main run loop itself, for every
// asynchronous request of the process. Curl's sockets are the loop's watched descriptors and its
// timers the loop's delayed tasks (curl_multi_socket_action), so a reply is read, parsed and handed
// to its client on the thread that waits for it, without a hand-off between threads. Everything
// here runs on the main thread. TLS peers are verified and proxies come from the environment, as
// curl reads them. Requests started while the library is still being loaded in the background
// (CurlLibrary) wait for it in the order they came, and start on the loop once it is loaded.
//
// A turn of the loop reads a bounded amount of reply bytes: while a socket stays readable curl would
// read megabytes in one call, and every ready socket is served in the same turn. Each transfer takes
// its share of kBodyBytesPerTurn, then pauses (curl keeps the chunk it offered) until the next turn
// resumes it, so input and the other transfers are served in between.

#include "kit/foundation/RunLoop.h"
#include "kit/net/CurlTransfer.h"
#include "kit/net/ReplyBody.h"
#include "kit/net/UrlTransport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace kit {

class CurlTransport final : public UrlTransport, public std::enable_shared_from_this<CurlTransport> {
public:
    // The reply bytes curl reads in one turn of the loop, shared by the transfers. Left to itself
    // curl reads a readable socket up to 100 times its 16 KiB buffer in one call.
    static constexpr std::size_t kBodyBytesPerTurn = 1u << 20;

    static std::shared_ptr<CurlTransport> shared();

    CurlTransport();
    ~CurlTransport() override;

    TaskId start(UrlRequest request, std::shared_ptr<UrlTransportClient> client) override;
    void cancel(TaskId task) override;
    Result<UrlReply> sendSynchronously(const UrlRequest& request) override;

    // For tests: `host` at `port` resolves to the numeric `address` for the requests this transport
    // starts, so that a name can lead to a local server without DNS.
    void resolveForTesting(const std::string& host, int port, const std::string& address);

private:
    class Task;
    class Delivery;
    struct EventDispatch;

    struct BodySent {
        long long sent;
        long long total;
    };
    struct BodyArrived {
        std::size_t bytes; // The next ones of the task's body.
    };
    struct Finished { };
    // What a transfer reports of a task, carried as data until it is handed to the task's client.
    using Event = std::variant<BodySent, UrlResponse, BodyArrived, Finished, Error>;
    struct Outgoing {
        // Made in place in the queue: an event is moved once more, when it is handed over.
        template<typename What>
        Outgoing(TaskId task, What&& what)
            : id(task)
            , event(std::forward<What>(what))
        {
        }
        TaskId id;
        Event event;
    };

    // Curl's callbacks: which sockets to wait for, and when to call it back for its timers.
    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int onTimer(CURLM* multi, long timeoutMs, void* self);
    void watchSocket(curl_socket_t socket, int what);
    RunLoop::WatchId watchOnLoop(curl_socket_t socket, unsigned events);
    void setCurlTimer(long timeoutMs);
    void askCurlForItsTimer();
    // Watches and timers a run-loop reset dropped are set again.
    void attachToRunLoop();
    void watchTurns();

    // Whether `task` has had its share of this turn before the next `bytes`: it is paused until
    // the next turn.
    bool defers(Task& task, std::size_t bytes);
    // Before the loop waits: the next turn begins, and a paused transfer wakes the loop at once.
    void turnEnded();
    void resumePaused();
    void resume(Task& task);

    // Requests started while curl is loaded in the background, begun in order once it is.
    void startWhenCurlIsLoaded();
    void startUnstarted();
    void openMulti();
    // Lets curl act on a ready socket or its timers, then hands what that produced to the clients.
    void drive(curl_socket_t socket, int events);
    void begin(TaskId id, UrlRequest&& request, std::shared_ptr<UrlTransportClient> client);
    void add(Task& task);
    // Lets curl start what it asked to start at once; clients hear of what it led to later.
    void runCurlNow();
    void end(Task& task);
    CURL* takeIdleHandle();
    void recycle(CURL* handle);
    void readCompletions();
    // The transfer has left the multi handle with `code`.
    void stopRunning(Task& task, CURLcode code);
    void completed(Task& task, CURLcode code);
    void fail(Task& task, const Error& error);
    void armDeadline(CurlTransfer::Clock::time_point deadline);
    void expireIdleTasks();

    template<typename What>
    void post(TaskId id, What&& what);
    // Hands the waiting events to their clients, up to a slice of reply bytes; the rest follows in a
    // delivery of its own, posted behind what else waits on the loop.
    void deliverWaiting();
    // Called where clients must not be called back (inside start() or cancel()): a delivery is posted.
    void deliverLater();
    void deliver(TaskId task, Event& event);

    CURLM* m_multi = nullptr; // Made for the first request.
    struct Unstarted {
        TaskId id;
        UrlRequest request;
        std::shared_ptr<UrlTransportClient> client;
    };
    std::vector<Unstarted> m_unstarted;
    RunLoop& m_loop;
    std::uint64_t m_loopResets = 0; // The loop's reset count when the watches and timers were set.
    TaskId m_nextTask = 1;
    // One entry per task, from start() until its last event is handed over or it is cancelled; its
    // transfer runs in the multi handle until it completes.
    std::unordered_map<TaskId, Task> m_tasks;
    // A new easy handle costs curl several allocations and buffers per request; a reset one keeps them.
    std::vector<CURL*> m_idleHandles;
    curl_slist* m_resolvedForTesting = nullptr;
    // Every socket curl has asked for, those it let go of paused (no events) until it asks again.
    struct Watched {
        RunLoop::WatchId watch;
        unsigned events;
    };
    std::unordered_map<curl_socket_t, Watched> m_sockets;
    RunLoop::TaskId m_curlTimer = 0;
    double m_curlDue = 0; // When m_curlTimer runs, on the loop's clock.
    // Curl asks for a call at once as a transfer is added to it or resumed: the call is made as soon
    // as that returns, rather than the loop's timer moved to now and back again.
    bool m_holdingCurlCall = false;
    bool m_curlDueNow = false;
    // Turns of the loop, counted before it waits; each transfer counts its bytes of the current one.
    RunLoop::ObserverId m_turnObserver = 0;
    std::uint64_t m_turn = 1;
    // Paused transfers, resumed in the next turn when the loop finds this descriptor ready.
    int m_resumeFd = -1;
    RunLoop::WatchId m_resumeWatch = 0;
    std::vector<TaskId> m_paused;
    RunLoop::TaskId m_deadlineTimer = 0;
    CurlTransfer::Clock::time_point m_deadlineAt {};
    // A client may turn the run loop inside a callback, and the delivery run there goes on with the
    // events its caller had not reached yet before it takes newer ones: each task's events keep their
    // order however deep the loops nest.
    std::vector<Outgoing> m_waiting; // Those from m_nextWaiting on are due.
    std::size_t m_nextWaiting = 0;
    bool m_deliveryPosted = false; // A posted delivery will take m_waiting.
};

} // namespace kit
