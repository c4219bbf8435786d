/*
 * Keeps a dictionary in one archive file; a merge loads the whole, lays the new entries over it
 * and writes it back.
 */
#include "More/UserConfigArchive.h"

#include "Common/ZelmoraLocalData.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Value.h"

namespace zelmora {

kit::Value UserConfigArchive::load()
{
    auto stored = kit::Archive::read(ZelmoraLocalData::userConfigArchivePath());
    if (!stored || !stored->is_object())
        return kit::Value::object();
    return std::move(*stored);
}

kit::Status UserConfigArchive::merge(const kit::Value& entries)
{
    // load() turns an unreadable file into an empty dictionary, so `entries` alone are then
    // written.
    kit::Value config = load();
    for (const auto& [key, value] : entries.items())
        config[key] = value;
    return kit::Archive::write(ZelmoraLocalData::userConfigArchivePath(), config);
}

} // namespace zelmora
