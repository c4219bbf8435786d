/*
 * Keeps settings as one object in a file, loaded on first use and answered from memory. Changes go
 * through store() or removeObjectForKey(), which mark the values dirty and post one delayed write
 * for the burst; synchronize() and resetStandard() write sooner. m_mutex guards the values, the
 * dirty mark and the pending write, and values(), changed(), scheduleWrite() and persist() expect
 * it to be held.
 */
#include "kit/foundation/UserDefaults.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"

#include <cstdlib>

namespace kit {

UserDefaults& UserDefaults::standard()
{
    static UserDefaults* defaults = new UserDefaults; // Never destroyed: other threads may still read.
    return *defaults;
}

void UserDefaults::resetStandard()
{
    UserDefaults& defaults = standard();
    std::lock_guard lock(defaults.m_mutex);
    // Written before the values are dropped, and to the file they were loaded for; the next access
    // then loads from storePath() afresh.
    if (defaults.m_dirty)
        defaults.persist();
    if (defaults.m_scheduledWrite)
        RunLoop::main().cancel(*defaults.m_scheduledWrite);
    defaults.m_scheduledWrite.reset();
    defaults.m_values.reset();
    defaults.m_dirty = false;
}

std::filesystem::path UserDefaults::storePath()
{
    return Paths::library() / "Preferences" / "defaults.json";
}

Value& UserDefaults::values() const
{
    if (!m_values) {
        // The path is fixed at load, so persist() writes back to the same file even if storePath()
        // changes meanwhile. Stored content that is not an object is replaced by an empty one.
        m_file = storePath();
        auto stored = Archive::read(m_file);
        m_values = stored && stored->is_object() ? std::move(*stored) : Value::object();
    }
    return *m_values;
}

bool UserDefaults::boolForKey(std::string_view key) const
{
    return boolValue(objectForKey(key)).value_or(false);
}

int UserDefaults::integerForKey(std::string_view key) const
{
    return intValue(objectForKey(key)).value_or(0);
}

double UserDefaults::doubleForKey(std::string_view key) const
{
    return doubleValue(objectForKey(key)).value_or(0.0);
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const
{
    return stringValue(objectForKey(key));
}

Value UserDefaults::objectForKey(std::string_view key) const
{
    {
        std::lock_guard lock(m_mutex);
        // Copied out under the lock, as a later change could invalidate the pointer.
        if (const Value* found = findValue(values(), key))
            return *found;
    }
    // Reached only when nothing is stored, so a stored list wins; the lock is already released
    // when the preferred languages are asked for.
    if (key == "AppleLanguages")
        return Value(preferredLanguages());
    return nullptr;
}

std::string UserDefaults::firstPreferredLanguage() const
{
    Value languages = objectForKey("AppleLanguages");
    if (!languages.is_array() || languages.empty())
        return {};
    return stringValue(languages.front()).value_or("");
}

void UserDefaults::setBool(std::string_view key, bool value)
{
    store(key, value);
}

void UserDefaults::setInteger(std::string_view key, long long value)
{
    store(key, value);
}

void UserDefaults::setDouble(std::string_view key, double value)
{
    store(key, value);
}

void UserDefaults::setString(std::string_view key, std::string value)
{
    store(key, std::move(value));
}

void UserDefaults::setObject(std::string_view key, Value value)
{
    // A null on its own means removal; one nested inside is refused and the old value stays.
    if (value.is_null())
        return removeObjectForKey(key);
    if (Archive::containsNull(value)) {
        log::warning("user defaults: refused a value holding a null for key " + std::string(key));
        return;
    }
    store(key, std::move(value));
}

void UserDefaults::removeObjectForKey(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    // Removing a key that is not there causes no write.
    if (values().erase(std::string(key)) > 0)
        changed();
}

void UserDefaults::store(std::string_view key, Value value)
{
    std::lock_guard lock(m_mutex);
    values()[std::string(key)] = std::move(value);
    changed();
}

void UserDefaults::changed()
{
    m_dirty = true;
    scheduleWrite();
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    if (m_dirty)
        persist();
    return !m_dirty;
}

// Rewriting and flushing the whole file for each change made a burst of changes (an emoticon pack
// list recorded after each of its archives) cost seconds of the main thread. The burst's write
// finds nothing to do when synchronize() wrote first.
void UserDefaults::scheduleWrite()
{
    static std::once_flag atExit;
    std::call_once(atExit, [] {
        // exit and quick_exit keep separate handler lists, so a burst still waiting is written in
        // either case.
        std::atexit([] { standard().writeBurst(); });
        std::at_quick_exit([] { standard().writeBurst(); });
    });
    // Later changes join the write already pending and do not push it back.
    if (!m_scheduledWrite)
        m_scheduledWrite = RunLoop::main().postAfter(kBurstSeconds, [] { standard().writeBurst(); });
}

void UserDefaults::writeBurst()
{
    std::lock_guard lock(m_mutex);
    // Cleared first, so the next change posts a new task.
    m_scheduledWrite.reset();
    if (m_dirty)
        persist();
}

void UserDefaults::persist()
{
    auto written = Archive::write(m_file, values());
    // A failure leaves m_dirty set, so synchronize() answers false and a later write tries again.
    if (written.isError())
        return log::warning("user defaults not saved: " + written.error().message);
    m_dirty = false;
}

} // namespace kit
