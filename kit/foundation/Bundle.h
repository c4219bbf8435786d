#pragma once

// The application bundle: the resources/ folder of the source tree ($ZELMORA_RESOURCES when set,
// as ctest sets it, else the folder the build was configured with). The version and identifier
// come from one place, resources/Info.json, under the platform's Info.plist keys.

#include "kit/foundation/Value.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class Bundle {
public:
    static Bundle& main();

    std::filesystem::path resourcesDirectory() const;
    // `name.type` in the resources folder, else in its en.lproj folder; nothing when neither has it.
    // An empty type takes `name` as the whole file name.
    std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view type) const;

    // CFBundleShortVersionString and CFBundleIdentifier of Info.json.
    std::string version() const;
    std::string identifier() const;
    // Any key of Info.json (e.g. "CFBundleVersion"); null when absent.
    Value objectForInfoDictionaryKey(std::string_view key) const;

private:
    Bundle() = default;
    Value infoDictionary() const;

    mutable std::mutex m_mutex;
    mutable std::filesystem::path m_infoSource; // The folder the cached dictionary was read from.
    mutable Value m_info;
};

} // namespace kit
