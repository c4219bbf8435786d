#include "kit/net/Reachability.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>

namespace kit {

namespace {

constexpr auto kProbeInterval = std::chrono::seconds(3);

std::atomic<bool>& systemProbing()
{
    static std::atomic<bool> enabled { true };
    return enabled;
}

struct Resolution {
    bool resolves = false;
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

std::string readRouteTable()
{
    std::ifstream file("/proc/net/route");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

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
    if (status == m_status)
        return;
    m_status = status;
    if (m_notifying)
        NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, sharedSelf());
}

void Reachability::setSystemProbing(bool enabled)
{
    systemProbing() = enabled;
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
    m_stopProbing = false;
    m_prober = std::thread([this, weak = weakSelf<Reachability>(), host = m_hostName] { probeLoop(host, weak); });
}

void Reachability::stopProbing()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopProbing = true;
    }
    m_wake.notify_all();
    if (m_prober.joinable())
        m_prober.join();
}

void Reachability::probeLoop(std::string hostName, std::weak_ptr<Reachability> weak)
{
    std::unique_lock lock(m_mutex);
    while (!m_stopProbing) {
        lock.unlock();
        auto status = systemStatus(hostName);
        RunLoop::main().post([weak, status] {
            if (auto self = weak.lock())
                self->setStatus(status);
        });
        lock.lock();
        m_wake.wait_for(lock, kProbeInterval, [this] { return m_stopProbing; });
    }
}

} // namespace kit
