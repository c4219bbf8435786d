/*
 * Records usage entries in one process-wide object, in memory and, if set, in a file. The
 * recording methods take m_mutex and call append(), which stamps, writes and stores the entry
 * under that lock, so the file and the log keep the same order. Page begins and ends share
 * m_openPages, from which an end works out its duration. Entries are recorded whether or not
 * startWithAppkey() was called.
 */
#include "kit/services/UsageStatistics.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"

#include <algorithm>
#include <fstream>

namespace kit::services {

namespace {

const char* kindName(StatisticsEntry::Kind kind)
{
    switch (kind) {
    case StatisticsEntry::Kind::Start: return "start";
    case StatisticsEntry::Kind::PageBegin: return "pageBegin";
    case StatisticsEntry::Kind::PageEnd: return "pageEnd";
    case StatisticsEntry::Kind::Event: return "event";
    }
    return "";
}

std::string jsonLine(const StatisticsEntry& entry)
{
    Value line = Value::object();
    line["kind"] = kindName(entry.kind);
    line["name"] = entry.name;
    // An empty label is left out of the line, while a page end has its duration even when that is
    // 0.
    if (!entry.label.empty())
        line["label"] = entry.label;
    line["time"] = entry.time;
    if (entry.kind == StatisticsEntry::Kind::PageEnd)
        line["duration"] = entry.duration;
    return toJsonText(line) + "\n";
}

} // namespace

UsageStatistics& UsageStatistics::shared()
{
    static UsageStatistics statistics;
    return statistics;
}

void UsageStatistics::reset()
{
    auto& s = shared();
    // The members are cleared one by one because an object that holds a mutex cannot be assigned a
    // fresh one.
    std::lock_guard lock(s.m_mutex);
    s.m_started = false;
    s.m_crashReport = false;
    s.m_appKey.clear();
    s.m_channel.clear();
    s.m_policy = 0;
    s.m_log.clear();
    s.m_openPages.clear();
    s.m_file.clear();
}

void UsageStatistics::setCrashReportEnabled(bool enabled)
{
    std::lock_guard lock(m_mutex);
    m_crashReport = enabled;
}

bool UsageStatistics::isCrashReportEnabled() const
{
    std::lock_guard lock(m_mutex);
    return m_crashReport;
}

void UsageStatistics::startWithAppkey(std::string_view appKey, int reportPolicy, std::string_view channelId)
{
    std::lock_guard lock(m_mutex);
    // A second start replaces the key, policy and channel and logs another Start entry.
    m_started = true;
    m_appKey = appKey;
    m_policy = reportPolicy;
    m_channel = channelId;
    append({ StatisticsEntry::Kind::Start, std::string(appKey), std::string(channelId), 0, 0 });
}

bool UsageStatistics::isStarted() const
{
    std::lock_guard lock(m_mutex);
    return m_started;
}

std::string UsageStatistics::appKey() const
{
    std::lock_guard lock(m_mutex);
    return m_appKey;
}

std::string UsageStatistics::channelId() const
{
    std::lock_guard lock(m_mutex);
    return m_channel;
}

int UsageStatistics::reportPolicy() const
{
    std::lock_guard lock(m_mutex);
    return m_policy;
}

void UsageStatistics::beginLogPageView(std::string_view page)
{
    std::lock_guard lock(m_mutex);
    // Begins pile up, so a page opened twice has two open times until two ends arrive.
    m_openPages.emplace_back(std::string(page), Clock::current().wall());
    append({ StatisticsEntry::Kind::PageBegin, std::string(page), {}, 0, 0 });
}

void UsageStatistics::endLogPageView(std::string_view page)
{
    std::lock_guard lock(m_mutex);
    // An end without a begin is still logged, with the duration left at 0.
    StatisticsEntry entry { StatisticsEntry::Kind::PageEnd, std::string(page), {}, 0, 0 };
    // The latest begin of the same page pairs with this end.
    auto open = std::find_if(m_openPages.rbegin(), m_openPages.rend(), [page](const auto& p) { return p.first == page; });
    if (open != m_openPages.rend()) {
        entry.duration = Clock::current().wall() - open->second;
        // The base of a reverse iterator lies one past its element, so it is stepped once before
        // converting. With A, B, A open, ending A removes the third item and leaves A, B.
        m_openPages.erase(std::next(open).base());
    }
    append(std::move(entry));
}

// Takes no lock itself: the overload locks m_mutex, which must not be locked twice by one thread.
void UsageStatistics::event(std::string_view eventId) { event(eventId, {}); }

void UsageStatistics::event(std::string_view eventId, std::string_view label)
{
    std::lock_guard lock(m_mutex);
    append({ StatisticsEntry::Kind::Event, std::string(eventId), std::string(label), 0, 0 });
}

std::vector<StatisticsEntry> UsageStatistics::log() const
{
    // The caller gets a copy made under the lock and can walk through it while other threads go on
    // logging.
    std::lock_guard lock(m_mutex);
    return m_log;
}

void UsageStatistics::setLogFile(std::filesystem::path path)
{
    std::lock_guard lock(m_mutex);
    m_file = std::move(path);
}

void UsageStatistics::append(StatisticsEntry entry)
{
    // A time of 0 stands for "not set", which is what the callers pass.
    if (entry.time == 0)
        entry.time = Clock::current().wall();
    if (!m_file.empty()) {
        // Opened anew for each entry, so the line is handed over when the stream closes. A failed
        // write only warns; the entry still enters the log.
        std::ofstream out(m_file, std::ios::app | std::ios::binary);
        out << jsonLine(entry);
        if (!out)
            kit::log::warning("statistics: cannot append to " + m_file.string());
    }
    m_log.push_back(std::move(entry));
}

} // namespace kit::services
