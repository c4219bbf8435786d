#pragma once

// A watcher of whether one host can be reached, and over which kind of link. While its notifier
// runs it posts kReachabilityChangedNotification (sender: the watcher) on the main run loop each
// time the status changes.
//
// On Linux the status follows the default route (/proc/net/route) and whether the host's name
// resolves: no default route or no resolution is "not reachable"; a default route through a
// "ww..." (mobile broadband) interface is mobile data, any other is Wi-Fi. A host that resolves to
// loopback only is reachable without a route. The system is asked every few seconds on a worker
// thread. Tests turn that off (setSystemProbing(false)) and set the status directly.

#include "kit/foundation/Object.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace kit {

enum class NetworkStatus { NotReachable, ReachableViaWiFi, ReachableViaWWAN };

class Reachability final : public Object {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

    static std::shared_ptr<Reachability> reachabilityWithHostName(std::string hostName);

    Reachability(Private, std::string hostName);
    ~Reachability() override;

    bool startNotifier();
    void stopNotifier();
    NetworkStatus currentReachabilityStatus() const { return m_status; }
    const std::string& hostName() const { return m_hostName; }

    // Changes the status as if the system had reported it (tests, the console).
    void setStatus(NetworkStatus status);

    // Process-wide; on by default.
    static void setSystemProbing(bool enabled);
    // What the system says now about `hostName` (blocks while the name resolves).
    static NetworkStatus systemStatus(const std::string& hostName);
    // The interface of the default route in a /proc/net/route table, if there is one.
    static std::optional<std::string> defaultRouteInterface(std::string_view routeTable);

private:
    void startProbing();
    void stopProbing();
    void probeLoop(std::string hostName, std::weak_ptr<Reachability> weak);

    std::string m_hostName;
    NetworkStatus m_status = NetworkStatus::NotReachable;
    bool m_notifying = false;
    std::thread m_prober;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopProbing = false;
};

} // namespace kit
