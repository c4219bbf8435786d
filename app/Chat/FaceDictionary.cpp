/*
 * Loads the emoticon table from the bundle into a map that callers can share but not change.
 */
#include "Chat/FaceDictionary.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"

namespace zelmora {

std::shared_ptr<const FaceDictionary> loadFaceDictionary()
{
    auto table = std::make_shared<FaceDictionary>();
    auto path = kit::Bundle::main().pathForResource("emoticon", "plist");
    auto dictionary = path ? kit::Archive::read(*path) : std::nullopt;
    // Even on failure the caller gets a table and not null, so lookups simply find nothing.
    if (!dictionary || !dictionary->is_object()) {
        kit::log::warning("bundle: cannot read the emoticon table");
        return table;
    }
    for (const auto& [code, name] : dictionary->items()) {
        if (name.is_string())
            table->emplace(code, name.get<std::string>());
    }
    return table;
}

} // namespace zelmora
