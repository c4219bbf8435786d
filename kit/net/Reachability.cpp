/*
 * Asks about a host from a detached thread and passes the answer to the main run loop only when it
 * differs from the last one. An answer goes from askSystemStatus through report, which weighs it
 * against the prober's reported status, to setStatus, which stores it and posts the notification.
 * Thread and watcher share a Prober: its mutex guards the stopped flag that ends the loop, and the
 * thread reaches the watcher itself only through a weak pointer, locked on the main loop.
 */
#include "kit/net/Reachability.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace kit {

namespace {

std::atomic<bool>& systemProbing()
{
    static std::atomic<bool> enabled { true };
    return enabled;
}

std::mutex& statusQuestionMutex()
{
    static std::mutex mutex;
    return mutex;
}

Reachability::StatusQuestion& statusQuestion()
{
    static Reachability::StatusQuestion question;
    return question;
}

NetworkStatus askSystemStatus(const std::string& hostName)
{
    // The question is copied out and called without the lock, so a slow one does not hold up
    // setSystemStatusQuestion; a replaced question is used from the next round on.
    Reachability::StatusQuestion question;
    {
        std::lock_guard lock(statusQuestionMutex());
        question = statusQuestion();
    }
    return question ? question(hostName) : Reachability::systemStatus(hostName);
}

struct Resolution {
    bool resolves = false;
    // Starts true so that one other address turns it false for good; it means something only
    // together with resolves.
    bool loopbackOnly = true;
};

bool isLoopback(const sockaddr* address)
{
    if (address->sa_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr) >> 24) == 127;
    if (address->sa_family == AF_INET6)
        return IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
    return false;
}

Resolution reachabilityResolve(const std::string& hostName)
{
    addrinfo hints {};
    // Without a socket type the resolver lists each address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    Resolution resolution;
    if (getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0)
        return resolution;
    for (addrinfo* entry = found; entry; entry = entry->ai_next) {
        resolution.resolves = true;
        resolution.loopbackOnly = resolution.loopbackOnly && isLoopback(entry->ai_addr);
    }
    freeaddrinfo(found);
    return resolution;
}

// A table that can't be opened reads as empty text, which defaultRouteInterface answers with no
// interface.
std::string readRouteTable()
{
    std::ifstream file("/proc/net/route");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

// Owned jointly by watcher and thread, so that either may go first. The reported status is atomic
// because setStatus writes it without taking the mutex.
struct Reachability::Prober {
    Prober(NetworkStatus shown, std::chrono::milliseconds every)
        : reported(shown)
        , interval(every)
    {
    }
    std::mutex mutex;
    std::condition_variable wake;
    bool stopped = false;
    // The status the watcher shows, or will once the last one posted has run.
    std::atomic<NetworkStatus> reported;
    const std::chrono::milliseconds interval;
};

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(std::string hostName)
{
    return std::make_shared<Reachability>(Private {}, std::move(hostName));
}

Reachability::Reachability(Private, std::string hostName)
    : m_hostName(std::move(hostName))
{
}

Reachability::~Reachability()
{
    stopProbing();
}

bool Reachability::startNotifier()
{
    if (m_notifying)
        return true;
    // Set even when probing is off, so that a status given to setStatus by hand is still posted.
    m_notifying = true;
    if (systemProbing())
        startProbing();
    return true;
}

void Reachability::stopNotifier()
{
    m_notifying = false;
    stopProbing();
}

void Reachability::setStatus(NetworkStatus status)
{
    // Done before the test for a change. If mobile data is set by hand while the system keeps
    // saying Wi-Fi, the next answer differs from it and is posted; otherwise it would pass for old
    // news.
    if (m_prober)
        m_prober->reported = status; // The prober's answers are weighed against what is shown.
    if (status == m_status)
        return;
    m_status = status;
    if (m_notifying)
        NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, sharedSelf());
}

// Read only as a notifier starts: a prober already running goes on.
void Reachability::setSystemProbing(bool enabled)
{
    systemProbing() = enabled;
}

void Reachability::setSystemStatusQuestion(StatusQuestion question)
{
    std::lock_guard lock(statusQuestionMutex());
    statusQuestion() = std::move(question);
}

std::optional<std::string> Reachability::defaultRouteInterface(std::string_view routeTable)
{
    std::istringstream lines { std::string(routeTable) };
    std::string line;
    std::getline(lines, line); // The column names.
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string interface, destination, gateway;
        unsigned flags = 0;
        // Flags are hexadecimal text; a row too short or malformed is skipped. "wlan0 00000000
        // 0102A8C0 0003" gives destination zero and flags 3, whose lowest bit is set, so wlan0 is
        // the answer. The first such row wins.
        if (!(fields >> interface >> destination >> gateway >> std::hex >> flags))
            continue;
        if (destination == "00000000" && (flags & 1u)) // RTF_UP
            return interface;
    }
    return std::nullopt;
}

NetworkStatus Reachability::systemStatus(const std::string& hostName)
{
    auto resolution = reachabilityResolve(hostName);
    // Tested before the route, since loopback needs none.
    if (resolution.resolves && resolution.loopbackOnly)
        return NetworkStatus::ReachableViaWiFi;
    auto interface = defaultRouteInterface(readRouteTable());
    if (!interface || !resolution.resolves)
        return NetworkStatus::NotReachable;
    return interface->starts_with("ww") ? NetworkStatus::ReachableViaWWAN : NetworkStatus::ReachableViaWiFi;
}

void Reachability::startProbing()
{
    stopProbing();
    // Begins with the status shown now, so a first answer equal to it posts nothing.
    m_prober = std::make_shared<Prober>(m_status, m_probeInterval);
    std::thread([prober = m_prober, hostName = m_hostName, weak = weakSelf<Reachability>()] {
        probeLoop(prober, hostName, weak);
    }).detach();
}

// The prober is left to end on its own: joining it held the caller (the program's end among them)
// for as long as a name lookup under way took.
void Reachability::stopProbing()
{
    if (!m_prober)
        return;
    {
        // The flag changes under the mutex so that the prober can't test it, miss the notification
        // and then sleep a whole interval.
        std::lock_guard lock(m_prober->mutex);
        m_prober->stopped = true;
    }
    m_prober->wake.notify_all();
    m_prober.reset();
}

void Reachability::probeLoop(const std::shared_ptr<Prober>& prober, const std::string& hostName,
    const std::weak_ptr<Reachability>& weak)
{
    std::unique_lock lock(prober->mutex);
    while (!prober->stopped) {
        // The lock is dropped for the question, which may block in a name lookup; stopProbing
        // needs it only briefly. A stop may come meanwhile, hence the second test of the flag.
        lock.unlock();
        auto status = askSystemStatus(hostName);
        lock.lock();
        if (prober->stopped)
            break;
        // Runs with the lock held, so nothing more is posted by this prober once stopProbing has
        // returned.
        report(*prober, status, weak);
        prober->wake.wait_for(lock, prober->interval, [&prober] { return prober->stopped; });
    }
}

// Every post wakes the main loop, on whichever screen is up: an unchanged status is not posted.
void Reachability::report(Prober& prober, NetworkStatus status, const std::weak_ptr<Reachability>& weak)
{
    if (prober.reported.exchange(status) == status)
        return;
    RunLoop::main().post([weak, status] {
        if (auto self = weak.lock())
            self->setStatus(status);
    });
}

} // namespace kit
