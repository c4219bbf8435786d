#pragma once

// The platform's user defaults: a small dictionary of settings kept in
// Library/Preferences/defaults.json under the storage root. Every change is written to the file at
// once (atomically), so nothing is lost when the process ends without synchronize(). Reads convert
// like the platform's (a text "1" reads as YES, a number reads as text). Safe from any thread.

#include "kit/foundation/Value.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class UserDefaults {
public:
    static UserDefaults& standard();
    // Forgets what is held; the next access reads the file under the current storage root (tests).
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
    // Writes what an earlier failed write left unsaved; answers whether the file is up to date.
    bool synchronize();

    static std::filesystem::path storePath();

private:
    UserDefaults() = default;
    Value& values() const; // Loads on first use; the caller holds m_mutex.
    void store(std::string_view key, Value value);
    bool persist();

    mutable std::mutex m_mutex;
    mutable std::optional<Value> m_values;
    mutable std::filesystem::path m_file;
    bool m_dirty = false;
};

} // namespace kit
