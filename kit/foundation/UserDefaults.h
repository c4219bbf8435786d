#pragma once

// The platform's user defaults: a small dictionary of settings kept in
// Library/Preferences/defaults.json under the storage root. A change is in memory at once; the file
// (rewritten atomically and flushed to the disk) follows once per burst: the first unsaved change
// schedules one write kBurstSeconds later on the main run loop, and every change until then goes
// with it. synchronize() writes what is unsaved at once, as the platform's does, so what it
// reported saved survives a crash right after it; a caller that makes many changes in a row
// synchronizes once, after the last. Whatever is unsaved when the process ends (exit(),
// quick_exit() or a return from main) is written then. Reads convert like the platform's (a text
// "1" reads as YES, a number reads as text). Safe from any thread.

#include "kit/foundation/Value.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class UserDefaults {
public:
    // How long a burst of changes gathers before the file is written.
    static constexpr double kBurstSeconds = 1.0;

    static UserDefaults& standard();
    // Writes what is unsaved to the file it came from, then forgets what is held; the next access
    // reads the file under the current storage root (tests, as the next process would).
    static void resetStandard();

    bool boolForKey(std::string_view key) const;
    int integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    // A text as it is, a number or boolean as its text; nothing for arrays, dictionaries or no value.
    std::optional<std::string> stringForKey(std::string_view key) const;
    // Null when absent. "AppleLanguages" falls back to preferredLanguages(), as the platform's
    // global domain answers it.
    Value objectForKey(std::string_view key) const;
    // The first of "AppleLanguages" ("zh-Hans", say); the empty text when there is none.
    std::string firstPreferredLanguage() const;

    void setBool(std::string_view key, bool value);
    void setInteger(std::string_view key, long long value);
    void setDouble(std::string_view key, double value);
    void setString(std::string_view key, std::string value);
    // A null removes the key; a tree holding a null elsewhere is refused, as property lists hold none.
    void setObject(std::string_view key, Value value);
    void removeObjectForKey(std::string_view key);
    // Writes the unsaved changes now; answers whether the file holds them (true when there were
    // none). After a failed write they stay unsaved, for the next synchronize() or burst.
    bool synchronize();

    static std::filesystem::path storePath();

private:
    UserDefaults() = default;
    Value& values() const; // Loads on first use; the caller holds m_mutex.
    void store(std::string_view key, Value value);
    // The callers of these three hold m_mutex.
    void changed();
    void scheduleWrite();
    void persist();
    void writeBurst(); // Takes m_mutex itself.

    mutable std::mutex m_mutex;
    mutable std::optional<Value> m_values;
    mutable std::filesystem::path m_file;
    bool m_dirty = false;
    std::optional<std::uint64_t> m_scheduledWrite; // The main run loop's task of the burst.
};

} // namespace kit
