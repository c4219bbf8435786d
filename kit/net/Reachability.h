#pragma once

// A watcher of whether one host can be reached, and over which kind of link. While its notifier
// runs it posts kReachabilityChangedNotification (sender: the watcher) on the main run loop each
// time the status changes; the loop hears from the prober only then, so a quiet screen sleeps.
//
// On Linux the status follows the default route (/proc/net/route) and whether the host's name
// resolves: no default route or no resolution is "not reachable"; a default route through a
// "ww..." (mobile broadband) interface is mobile data, any other is Wi-Fi. A host that resolves to
// loopback only is reachable without a route. The system is asked every few seconds on a worker
// thread, which a stop never waits for: a name lookup may take as long as the resolver's time-outs,
// and the watcher is stopped as the program ends. Tests turn probing off (setSystemProbing(false))
// and set the status directly, or put their own question in place of the system's.

#include "kit/foundation/Object.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
    // How often the system is asked (3 s unless set); taken up by the next startNotifier().
    void setProbeInterval(std::chrono::milliseconds interval) { m_probeInterval = interval; }
    // Asked by the prober in place of systemStatus() (tests); an empty one puts the system back.
    using StatusQuestion = std::function<NetworkStatus(const std::string& hostName)>;
    static void setSystemStatusQuestion(StatusQuestion question);
    // What the system says now about `hostName` (blocks while the name resolves).
    static NetworkStatus systemStatus(const std::string& hostName);
    // The interface of the default route in a /proc/net/route table, if there is one.
    static std::optional<std::string> defaultRouteInterface(std::string_view routeTable);

private:
    struct Prober; // Shared with the prober's thread, which may outlive the watcher.

    void startProbing();
    void stopProbing();
    static void probeLoop(const std::shared_ptr<Prober>& prober, const std::string& hostName,
        const std::weak_ptr<Reachability>& weak);
    static void report(Prober& prober, NetworkStatus status, const std::weak_ptr<Reachability>& weak);

    std::string m_hostName;
    NetworkStatus m_status = NetworkStatus::NotReachable;
    bool m_notifying = false;
    std::chrono::milliseconds m_probeInterval { std::chrono::seconds(3) };
    std::shared_ptr<Prober> m_prober; // The running prober's, while one runs.
};

} // namespace kit
