#include "kit/foundation/Archive.h"

#include "kit/foundation/FileManager.h"

#include <algorithm>

namespace kit {

std::optional<Value> Archive::read(const std::filesystem::path& path)
{
    auto bytes = FileManager::readFile(path);
    if (bytes.isError())
        return std::nullopt;
    return parseJson(bytes.value());
}

Status Archive::write(const std::filesystem::path& path, const Value& value)
{
    if (containsNull(value))
        return makeError("cannot archive a null value into " + path.string());
    return FileManager::writeFileAtomically(path, toJsonText(value));
}

bool Archive::containsNull(const Value& value)
{
    if (value.is_null())
        return true;
    if (!value.is_structured())
        return false;
    return std::any_of(value.begin(), value.end(), [](const Value& member) { return containsNull(member); });
}

} // namespace kit
