/*
 * Makes random device identifiers once, keeps them in a JSON file and returns the stored ones
 * afterwards. Public calls take the mutex and go through storedValue(), which reads the file each
 * time and writes it when the requested identifier is missing. The MAC-based identifier is not
 * stored but derived from the stored address.
 */
#include "kit/services/DeviceIdentifier.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Random.h"
#include "kit/foundation/Value.h"

#include <mutex>

namespace kit::services {

namespace {

constexpr const char* FILE_NAME = "DeviceIdentifiers.json";
constexpr const char* SHARED_KEY = "sharedIdentifier";
constexpr const char* MAC_KEY = "macAddress";

// Guards g_directory and the whole read, make and write of the file, so two threads cannot each
// make a different identifier.
std::mutex g_mutex;
std::filesystem::path g_directory;

std::string randomBytes(std::size_t count)
{
    auto bytes = Random::bytes(count);
    return std::string(bytes.begin(), bytes.end());
}

std::string newMacAddress()
{
    auto bytes = randomBytes(6);
    // A first byte of 0x35 becomes 0x37 with the bit set, then 0x36 with the lowest bit cleared.
    bytes[0] = static_cast<char>((static_cast<unsigned char>(bytes[0]) | 0x02) & 0xFE); // Locally administered, unicast.
    return digest::hex(bytes, digest::HexCase::Upper);
}

// Call with g_mutex held, as it reads g_directory.
std::filesystem::path pathLocked() { return (g_directory.empty() ? Paths::library() : g_directory) / FILE_NAME; }

std::string newSharedIdentifier()
{
    return digest::sha1Hex(randomBytes(32));
}

struct Identifier {
    const char* key;
    std::string (*make)();
};

// A key passed to storedValue() must be listed here, since listed keys alone are filled in before
// the value is read back.
constexpr Identifier IDENTIFIERS[] = { { SHARED_KEY, newSharedIdentifier }, { MAC_KEY, newMacAddress } };

// A value that is empty or not a string counts as missing and is replaced.
bool isStored(const Value& stored, const char* key)
{
    auto found = findValue(stored, key);
    return found && found->is_string() && !found->get<std::string>().empty();
}

// The stored value under `key`. Whatever is missing is made and stored first, every identifier in
// one write: the first start asks for each, and each synced write holds that start up.
// Called with g_mutex held.
std::string storedValue(const char* key)
{
    auto path = pathLocked();
    // A file that cannot be read, or holds something other than an object, is treated as empty.
    auto stored = Archive::read(path).value_or(Value::object());
    if (!stored.is_object())
        stored = Value::object();
    if (isStored(stored, key))
        return stored[key].get<std::string>();
    for (const auto& identifier : IDENTIFIERS) {
        if (!isStored(stored, identifier.key))
            stored[identifier.key] = identifier.make();
    }
    // A failed write is logged and the new value still returned, but the next call finds nothing
    // stored and makes another.
    if (Archive::write(path, stored).isError())
        kit::log::warning("device identifier: cannot store " + path.string() + "; it will change on the next run");
    return stored[key].get<std::string>();
}

} // namespace

std::string DeviceIdentifier::sharedIdentifier()
{
    std::lock_guard lock(g_mutex);
    return storedValue(SHARED_KEY);
}

std::string DeviceIdentifier::macAddress()
{
    std::lock_guard lock(g_mutex);
    return storedValue(MAC_KEY);
}

// Takes no lock here: macAddress() locks g_mutex itself, and a std::mutex must not be locked twice
// by one thread.
std::string DeviceIdentifier::macBasedIdentifier() { return digest::md5Hex(macAddress()); }

void DeviceIdentifier::setStorageDirectory(std::filesystem::path directory)
{
    std::lock_guard lock(g_mutex);
    g_directory = std::move(directory);
}

std::filesystem::path DeviceIdentifier::storagePath()
{
    std::lock_guard lock(g_mutex);
    return pathLocked();
}

} // namespace kit::services
