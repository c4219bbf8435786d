/*
 * Finds the application's resource files and answers questions from its Info.json. Everything
 * starts from resourcesDirectory(), which reads the environment on each call; the parsed
 * dictionary is cached with the folder it came from, and version() and identifier() look their
 * keys up in it.
 */
#include "kit/foundation/Bundle.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Log.h"

#include <cstdlib>

namespace kit {

namespace fs = std::filesystem;

Bundle& Bundle::main()
{
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static Bundle* bundle = new Bundle;
    return *bundle;
}

fs::path Bundle::resourcesDirectory() const
{
    const char* configured = std::getenv("ZELMORA_RESOURCES");
    // A variable set to empty text counts as unset.
    if (configured && *configured)
        return configured;
    return ZELMORA_RESOURCES_DIR;
}

std::optional<fs::path> Bundle::pathForResource(std::string_view name, std::string_view type) const
{
    std::string file(name);
    if (!type.empty()) {
        // Appended piece by piece: gcc 12 warns falsely (-Wrestrict) about "." + string at -O2.
        file += '.';
        file += type;
    }
    fs::path folder = resourcesDirectory();
    // The folder itself comes before en.lproj, so a file present in both is taken from the top.
    for (const fs::path& candidate : { folder / file, folder / "en.lproj" / file }) {
        if (FileManager::fileExists(candidate) && !FileManager::isDirectory(candidate))
            return candidate;
    }
    return std::nullopt;
}

Value Bundle::infoDictionary() const
{
    fs::path folder = resourcesDirectory();
    std::lock_guard lock(m_mutex);
    // Read again only when the folder changes. A failed read is stored as an empty object, not
    // null, so it is logged once rather than at every call.
    if (m_infoSource != folder || m_info.is_null()) {
        auto info = Archive::read(folder / "Info.json");
        if (!info || !info->is_object())
            log::error("bundle: no readable Info.json in " + folder.string());
        m_info = info && info->is_object() ? std::move(*info) : Value::object();
        m_infoSource = folder;
    }
    return m_info;
}

Value Bundle::objectForInfoDictionaryKey(std::string_view key) const
{
    // This copy must outlive found, which points into it.
    Value info = infoDictionary();
    const Value* found = findValue(info, key);
    return found ? *found : Value();
}

std::string Bundle::version() const
{
    return stringValue(objectForInfoDictionaryKey("CFBundleShortVersionString")).value_or("");
}

std::string Bundle::identifier() const
{
    return stringValue(objectForInfoDictionaryKey("CFBundleIdentifier")).value_or("");
}

} // namespace kit
