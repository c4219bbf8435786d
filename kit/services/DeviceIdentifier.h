#pragma once

// The two device identifiers the system sends: the identifier shared between applications of one
// maker, and the MAC-address based one. Both are made once per installation and kept in
// "DeviceIdentifiers.json" under the library folder (or a folder a test names), so they stay the
// same across runs. The MAC address is made up once, as a locally administered address: the
// machine's real hardware address is never read or sent. Safe from any thread.

#include <filesystem>
#include <string>

namespace kit::services {

class DeviceIdentifier {
public:
    // 40 lower-case hexadecimal digits.
    static std::string sharedIdentifier();
    // The lower-case hexadecimal MD5 of macAddress().
    static std::string macBasedIdentifier();
    // 12 upper-case hexadecimal digits, without separators.
    static std::string macAddress();

    // An empty path goes back to kit::Paths::library().
    static void setStorageDirectory(std::filesystem::path directory);
    static std::filesystem::path storagePath();
};

} // namespace kit::services
