#pragma once

// The usage-statistics package: started with an application key, a report policy and a channel,
// it logs page views (begin and end, with the time spent) and events (an id with an optional
// label). Nothing is sent anywhere: every entry goes to an in-memory log, which tests read, and,
// when the program names one, to a local file of JSON lines. Safe from any thread (the package's
// callers are not all on the main thread).

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kit::services {

struct StatisticsEntry {
    enum class Kind { Start, PageBegin, PageEnd, Event };
    Kind kind = Kind::Event;
    std::string name;  // Application key, page name or event id.
    std::string label; // Channel for Start; the event's label.
    double time = 0;   // Wall-clock seconds since 1970.
    double duration = 0; // PageEnd: seconds since the page's begin (0 without one).
    bool operator==(const StatisticsEntry&) const = default;
};

class UsageStatistics {
public:
    static UsageStatistics& shared();
    // Not started, an empty log, no file (tests).
    static void reset();

    void setCrashReportEnabled(bool enabled);
    bool isCrashReportEnabled() const;
    void startWithAppkey(std::string_view appKey, int reportPolicy, std::string_view channelId);
    bool isStarted() const;
    std::string appKey() const;
    std::string channelId() const;
    int reportPolicy() const;

    void beginLogPageView(std::string_view page);
    void endLogPageView(std::string_view page);
    void event(std::string_view eventId);
    void event(std::string_view eventId, std::string_view label);

    std::vector<StatisticsEntry> log() const;
    // Appends every later entry to `path` as one JSON object a line; an empty path stops that.
    void setLogFile(std::filesystem::path path);

private:
    UsageStatistics() = default;
    void append(StatisticsEntry entry); // Called with m_mutex held.

    mutable std::mutex m_mutex;
    bool m_started = false;
    bool m_crashReport = false;
    std::string m_appKey;
    std::string m_channel;
    int m_policy = 0;
    std::vector<StatisticsEntry> m_log;
    std::vector<std::pair<std::string, double>> m_openPages;
    std::filesystem::path m_file;
};

} // namespace kit::services
