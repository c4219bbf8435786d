#include "kit/foundation/Archive.h"

#include "kit/foundation/FileManager.h"

#include <algorithm>
#include <vector>

namespace kit {

namespace {

// Rebuilt rather than erased one by one: erasing from an ordered object shifts every later member.
std::size_t removeNullMembers(Value::object_t& members)
{
    auto isNull = [](const auto& member) { return member.second.is_null(); };
    auto count = static_cast<std::size_t>(std::count_if(members.begin(), members.end(), isNull));
    if (count == 0)
        return 0;
    Value::object_t kept;
    kept.reserve(members.size() - count);
    for (auto& member : members) {
        if (!isNull(member))
            kept.emplace_back(member.first, std::move(member.second));
    }
    members = std::move(kept);
    return count;
}

} // namespace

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
    std::vector<const Value*> pending { &value };
    while (!pending.empty()) {
        const Value* next = pending.back();
        pending.pop_back();
        if (next->is_null())
            return true;
        if (next->is_structured()) {
            for (const Value& member : *next)
                pending.push_back(&member);
        }
    }
    return false;
}

std::size_t Archive::removeNulls(Value& value)
{
    std::size_t removed = 0;
    std::vector<Value*> pending { &value };
    while (!pending.empty()) {
        Value* next = pending.back();
        pending.pop_back();
        if (next->is_object())
            removed += removeNullMembers(next->get_ref<Value::object_t&>());
        else if (next->is_array())
            removed += std::erase_if(next->get_ref<Value::array_t&>(), [](const Value& item) { return item.is_null(); });
        if (next->is_structured()) {
            for (Value& member : *next)
                pending.push_back(&member);
        }
    }
    return removed;
}

} // namespace kit
