/*
 * Converts between dates and calendar fields through the C library, and sets or names the process
 * zone. brokenDown() serves both reading methods with gmtime_r or localtime_r; date() goes the
 * other way with timegm or mktime. ZoneState holds what setProcessZone() replaced so that
 * resetProcessZone() can put it back, and its mutex guards setting, resetting and naming, but not
 * the conversions.
 */
#include "kit/foundation/TimeZone.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace kit {

namespace {

// While changed is false, originalTz and name mean nothing and the system's own zone applies.
struct ZoneState {
    std::mutex mutex;
    bool changed = false;
    std::optional<std::string> originalTz; // TZ as the process found it.
    std::string name;
};

ZoneState& zoneState()
{
    static ZoneState state;
    return state;
}

std::filesystem::path zoneInfoFolder()
{
    const char* folder = std::getenv("TZDIR");
    return folder && *folder ? folder : "/usr/share/zoneinfo";
}

// A relative path of plain name characters only, so a name can never reach outside the database.
bool isPlainZoneName(std::string_view name)
{
    if (name.empty() || name.size() > 64 || name.front() == '/')
        return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '_' && c != '-' && c != '+')
            return false;
    }
    return true;
}

// Reads the file's first four bytes, so a folder or another kind of file is refused; call it only
// after isPlainZoneName(). UTC passes without a database.
bool isKnownZone(std::string_view name)
{
    if (name == "UTC")
        return true;
    std::ifstream file(zoneInfoFolder() / std::string(name), std::ios::binary);
    char magic[4] = {};
    return file.read(magic, sizeof magic) && std::string_view(magic, 4) == "TZif";
}

// An empty TZ and a missing one mean different zones to the C library, so the two are restored
// differently.
void restoreOriginalTz(const std::optional<std::string>& original)
{
    if (original)
        setenv("TZ", original->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// For "/usr/share/zoneinfo/Asia/Tokyo" it skips the 9 bytes of "zoneinfo/" and gives "Asia/Tokyo".
std::string nameAfterZoneInfo(const std::string& path)
{
    std::size_t at = path.find("zoneinfo/");
    return at == std::string::npos ? std::string() : path.substr(at + 9);
}

// Tries TZ, then the link at /etc/localtime, then /etc/timezone, then "UTC". A failed read_symlink
// gives an empty path and so falls through.
std::string systemZoneName()
{
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string name = tz[0] == ':' ? tz + 1 : tz;
        std::string inDatabase = nameAfterZoneInfo(name);
        return inDatabase.empty() ? name : inDatabase;
    }
    std::error_code error;
    std::string linked = nameAfterZoneInfo(std::filesystem::read_symlink("/etc/localtime", error).string());
    if (!linked.empty())
        return linked;
    std::ifstream file("/etc/timezone");
    std::string line;
    return std::getline(file, line) && !line.empty() ? line : "UTC";
}

std::optional<std::tm> brokenDown(Date date, bool utc)
{
    // Floor, not truncation: half a second before 1970 belongs to second -1. The negated test
    // below also turns NaN away, before a cast that would be undefined.
    double seconds = std::floor(date.timeIntervalSince1970());
    if (!(std::fabs(seconds) < 1e15))
        return std::nullopt;
    auto time = static_cast<std::time_t>(seconds);
    std::tm fields {};
    if (!(utc ? gmtime_r(&time, &fields) : localtime_r(&time, &fields)))
        return std::nullopt;
    return fields;
}

} // namespace

TimeZone TimeZone::utc()
{
    return TimeZone(true);
}

TimeZone TimeZone::process()
{
    return TimeZone(false);
}

bool TimeZone::setProcessZone(std::string_view ianaName)
{
    if (!isPlainZoneName(ianaName) || !isKnownZone(ianaName))
        return false;
    ZoneState& state = zoneState();
    std::lock_guard lock(state.mutex);
    // Only the first change saves TZ; a second would otherwise save the name set by the first.
    if (!state.changed) {
        const char* tz = std::getenv("TZ");
        state.originalTz = tz ? std::optional<std::string>(tz) : std::nullopt;
        state.changed = true;
    }
    state.name = std::string(ianaName);
    setenv("TZ", state.name.c_str(), 1);
    // localtime_r need not read TZ again by itself, so tzset() makes the change take effect.
    tzset();
    return true;
}

void TimeZone::resetProcessZone()
{
    ZoneState& state = zoneState();
    std::lock_guard lock(state.mutex);
    if (!state.changed)
        return;
    restoreOriginalTz(state.originalTz);
    state.changed = false;
    state.name.clear();
}

std::string TimeZone::processZoneName()
{
    ZoneState& state = zoneState();
    std::lock_guard lock(state.mutex);
    return state.changed ? state.name : systemZoneName();
}

long TimeZone::secondsFromGMT(Date date) const
{
    auto fields = brokenDown(date, m_utc);
    return fields ? fields->tm_gmtoff : 0;
}

DateComponents TimeZone::components(Date date) const
{
    auto fields = brokenDown(date, m_utc);
    if (!fields)
        return {};
    return { fields->tm_year + 1900, fields->tm_mon + 1, fields->tm_mday, fields->tm_hour,
        fields->tm_min, fields->tm_sec, fields->tm_wday + 1 };
}

std::optional<Date> TimeZone::date(const DateComponents& components) const
{
    if (std::abs(components.year) > 100'000'000)
        return std::nullopt;
    std::tm fields {};
    fields.tm_year = components.year - 1900;
    fields.tm_mon = components.month - 1;
    fields.tm_mday = components.day;
    fields.tm_hour = components.hour;
    fields.tm_min = components.minute;
    fields.tm_sec = components.second;
    // -1 lets mktime decide whether daylight saving applies.
    fields.tm_isdst = -1;
    fields.tm_wday = -1; // Left alone by timegm and mktime only when they fail.
    std::time_t time = m_utc ? timegm(&fields) : mktime(&fields);
    // A returned -1 is also the valid second before 1970, so it cannot show failure; a weekday
    // still at -1 can.
    if (fields.tm_wday == -1)
        return std::nullopt;
    return Date(static_cast<double>(time));
}

} // namespace kit
