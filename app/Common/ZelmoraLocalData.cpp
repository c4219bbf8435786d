/*
 * Builds the paths of the app's local files and keeps two histories of greeted user ids, one file
 * each per user. A caller filters its candidates, sends, then saves the ids it sent to under the
 * same history key; the next filter leaves them out until their day falls outside the window. No
 * history stays in memory: each call reads the file and, where it changes something, writes it
 * back whole. Filters write too, so calls on the same file must not overlap.
 */
#include "Common/ZelmoraLocalData.h"

#include "Common/ShareData.h"
#include "kit/foundation/Archive.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Value.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace zelmora {

namespace {

constexpr const char* kHistoryRootKey = "zmMSUL";
constexpr const char* kGroupSentFile = "mailsGroupSent.dat";
constexpr const char* kStarFaceSentFile = "faceGroupSend.dat";
constexpr double kGroupWindow = 604800;   // 7 days.
constexpr double kStarFaceWindow = 172800; // 2 days.
// Applies to filterUsers(); starFacefilterUsers() returns everyone left.
constexpr size_t kGroupLimit = 50;

ZelmoraLocalData::Path documents()
{
    return kit::Paths::documents();
}

ZelmoraLocalData::Path currentUserDirectory()
{
    // The uid is read at each call, so a returned path belongs to the user of that moment and
    // should not be kept across a change of user.
    return documents() / std::to_string(ShareData::sharedInstance().currentUid());
}

// One group-greeting history file: root "zmMSUL" -> history key -> day -> ids greeted that day.
class GreetingHistory {
public:
    // Fixes the path for the current user and creates that user's folder, so an instance is made
    // for one operation and not kept.
    GreetingHistory(std::string_view fileName, double window)
        : m_path(ZelmoraLocalData::getCurrentUserStoreagePath(fileName))
        , m_window(window)
    {
    }

    std::vector<std::string> filter(const std::vector<std::string>& uids, std::string_view key) const
    {
        // Without a usable file nobody counts as greeted, and the list goes back untouched,
        // repeats included.
        auto root = readRoot();
        if (!root)
            return uids;
        auto history = root->find(key);
        if (history == root->end() || !history->is_object())
            return uids;
        // The file is rewritten only if a day was dropped. Just the history under this key is
        // pruned; the other keys keep their old days until they are filtered themselves.
        if (dropDaysOutsideWindow(*history))
            write(*root);
        return withoutGreeted(uids, *history);
    }

    void save(const std::vector<std::string>& uids, std::string_view key) const
    {
        // A missing or undecodable file starts an empty dictionary; otherwise the other keys and
        // days are carried over into the new file.
        auto root = readRoot().value_or(kit::Value::object());
        // Both references point into root, so the ids pushed below are part of what write()
        // stores.
        kit::Value& history = objectAt(root, key);
        // The day format must stay the same as in dropDaysOutsideWindow(), which drops any key it
        // cannot parse.
        kit::Value& today = arrayAt(history, kit::DateFormatter("yyyy-MM-dd").stringFromDate(kit::Date::now()));
        for (const auto& uid : uids) {
            // An id is kept once per day, but may appear again under a later day, which extends
            // the time it is left out.
            if (std::find(today.begin(), today.end(), uid) == today.end())
                today.push_back(uid);
        }
        write(root);
    }

private:
    // The dictionary under "zmMSUL"; nothing when the file is missing or cannot be decoded.
    std::optional<kit::Value> readRoot() const
    {
        auto archive = kit::Archive::read(m_path);
        if (!archive)
            return std::nullopt;
        const kit::Value* root = kit::findValue(*archive, kHistoryRootKey);
        if (!root || !root->is_object())
            return std::nullopt;
        // Returns a copy, so changes reach the file only through write().
        return *root;
    }

    void write(const kit::Value& root) const
    {
        auto written = kit::Archive::write(m_path, kit::Value { { kHistoryRootKey, root } });
        // A failed write is logged and not reported to the caller; the ids then stay unrecorded
        // and a later filter can return them again.
        if (written.isError())
            kit::log::warning("greeting history: " + written.error().message);
    }

    // A day that does not parse cannot be placed in the window, so it is dropped with the old ones.
    bool dropDaysOutsideWindow(kit::Value& history) const
    {
        kit::DateFormatter dayFormatter("yyyy-MM-dd");
        kit::Date now = kit::Date::now();
        // Collected first and erased afterwards, because erasing during the loop would invalidate
        // its iterator.
        std::vector<std::string> stale;
        for (const auto& [day, ids] : history.items()) {
            auto date = dayFormatter.dateFromString(day);
            // A day counts from its start, not from the time of the greeting: with the 2 day
            // window, ids saved late on the 1st are free again once the 3rd has begun. The
            // absolute value also drops days too far ahead, as after the clock was set back.
            if (!date || std::fabs(date->timeIntervalSince(now)) > m_window)
                stale.push_back(day);
        }
        for (const auto& day : stale)
            history.erase(day);
        return !stale.empty();
    }

    static std::vector<std::string> withoutGreeted(const std::vector<std::string>& uids, const kit::Value& history)
    {
        // Holds the greeted ids first, then also those already put in the result.
        std::set<std::string> skip;
        for (const auto& ids : history) {
            // Entries of another type are passed over, so one odd value does not spoil the rest of
            // the history.
            if (!ids.is_array())
                continue;
            for (const auto& id : ids) {
                if (id.is_string())
                    skip.insert(id.get<std::string>());
            }
        }
        // The order of the input is kept: 5, 7, 5 with 7 already greeted gives 5.
        std::vector<std::string> result;
        for (const auto& uid : uids) {
            if (skip.insert(uid).second) // Also drops repeats of an id.
                result.push_back(uid);
        }
        return result;
    }

    static kit::Value& objectAt(kit::Value& dictionary, std::string_view key)
    {
        // Indexing adds a missing key, and a value of another type is replaced, so the caller gets
        // an object it can fill in place.
        kit::Value& entry = dictionary[std::string(key)];
        if (!entry.is_object())
            entry = kit::Value::object();
        return entry;
    }

    static kit::Value& arrayAt(kit::Value& dictionary, const std::string& key)
    {
        // Works as in objectAt(), with an empty array for a missing or mistyped entry.
        kit::Value& entry = dictionary[key];
        if (!entry.is_array())
            entry = kit::Value::array();
        return entry;
    }

    ZelmoraLocalData::Path m_path;
    double m_window;
};

std::vector<std::string> firstOf(std::vector<std::string> uids, size_t limit)
{
    // Checked first because resize() would pad a shorter list with empty strings.
    if (uids.size() > limit)
        uids.resize(limit);
    return uids;
}

} // namespace

bool ZelmoraLocalData::createPathIfNecessary(const Path& path)
{
    // The path helpers below ignore this result and return their path anyway, so a failure shows
    // up there as a log line and later when the file is used.
    auto created = kit::FileManager::createDirectory(path);
    if (created.isError())
        kit::log::warning("local data: cannot create a folder: " + created.error().message);
    return !created.isError();
}

ZelmoraLocalData::Path ZelmoraLocalData::documentDirectoryPathWithName(std::string_view name)
{
    Path path = documents() / name;
    (void)createPathIfNecessary(path);
    return path;
}

ZelmoraLocalData::Path ZelmoraLocalData::cacheDirectoryPathWithName(std::string_view name)
{
    Path path = kit::Paths::caches() / name;
    (void)createPathIfNecessary(path);
    return path;
}

ZelmoraLocalData::Path ZelmoraLocalData::getCurrentUserStoreageDirectory()
{
    Path path = currentUserDirectory();
    (void)createPathIfNecessary(path);
    return path;
}

ZelmoraLocalData::Path ZelmoraLocalData::getCurrentUserStoreagePath(std::string_view fileName)
{
    // Creates the user's folder on the way, but not the file.
    return getCurrentUserStoreageDirectory() / fileName;
}

ZelmoraLocalData::Path ZelmoraLocalData::getCurrentUserStoreageSubDirectory(std::string_view name)
{
    // The user's folder is created first, then the one inside it.
    Path path = getCurrentUserStoreageDirectory() / name;
    (void)createPathIfNecessary(path);
    return path;
}

// These first six lie directly in the documents folder, so they are shared by all users of the app
// and create nothing. The last two depend on the current uid and create the user's folder.
ZelmoraLocalData::Path ZelmoraLocalData::loginArchivePath() { return documents() / "zmlogin.dat"; }
ZelmoraLocalData::Path ZelmoraLocalData::mailTemplateArchivePath() { return documents() / "zmmailTemplate.dat"; }
ZelmoraLocalData::Path ZelmoraLocalData::searchArchivePath() { return documents() / "zmsearch.dat"; }
ZelmoraLocalData::Path ZelmoraLocalData::chooseConditionArchivePath() { return documents() / "zmchoosen.dat"; }
ZelmoraLocalData::Path ZelmoraLocalData::configArchivePath() { return documents() / "zmconfig.dat"; }
ZelmoraLocalData::Path ZelmoraLocalData::transactionArchivePath() { return documents() / "zmtransation.dat"; }
ZelmoraLocalData::Path ZelmoraLocalData::userConfigArchivePath() { return getCurrentUserStoreagePath("config.dat"); }
ZelmoraLocalData::Path ZelmoraLocalData::matchSettingPath() { return getCurrentUserStoreagePath("fateSet.dat"); }

std::optional<ZelmoraLocalData::Path> ZelmoraLocalData::safeFilePath(const Path& folder, std::string_view fileName)
{
    // The length is given because the last character is a NUL, where a plain string literal would
    // end.
    constexpr std::string_view separatorsAndNul("/\\\0", 3);
    // Two dots are refused anywhere, so "a..b" fails while "a.b" passes. An empty name or "."
    // would point at the folder itself.
    bool unsafe = fileName.empty() || fileName == "." || fileName.find_first_of(separatorsAndNul) != std::string_view::npos
        || fileName.find("..") != std::string_view::npos;
    if (unsafe)
        return std::nullopt;
    return folder / fileName;
}

std::vector<std::string> ZelmoraLocalData::filterUsers(const std::vector<std::string>& uids, std::string_view historyKey)
{
    // Cut after filtering, so greeted ids do not use up places: 80 ids with 20 greeted leave 60,
    // of which the first 50 are returned.
    return firstOf(GreetingHistory(kGroupSentFile, kGroupWindow).filter(uids, historyKey), kGroupLimit);
}

std::vector<std::string> ZelmoraLocalData::starFacefilterUsers(const std::vector<std::string>& uids, std::string_view historyKey)
{
    return GreetingHistory(kStarFaceSentFile, kStarFaceWindow).filter(uids, historyKey);
}

void ZelmoraLocalData::saveSentUsers(const std::vector<std::string>& uids, std::string_view historyKey)
{
    // The window plays no part in saving; old days are removed when the history is next filtered.
    GreetingHistory(kGroupSentFile, kGroupWindow).save(uids, historyKey);
}

void ZelmoraLocalData::starFacesaveSentUsers(const std::vector<std::string>& uids, std::string_view historyKey)
{
    GreetingHistory(kStarFaceSentFile, kStarFaceWindow).save(uids, historyKey);
}

} // namespace zelmora
