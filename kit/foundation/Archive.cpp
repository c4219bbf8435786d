#include "kit/foundation/Archive.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"

#include <algorithm>
#include <string>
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

// Calls `visit` on the tree's values, the root first, with a stack of its own rather than the
// thread's; stops as soon as `visit` answers true, and answers whether it did. A value's members
// are reached after `visit` has seen (and perhaps changed) the value itself.
template<typename Tree, typename Visit>
bool visitUntil(Tree& root, Visit&& visit)
{
    std::vector<Tree*> pending { &root };
    while (!pending.empty()) {
        Tree* next = pending.back();
        pending.pop_back();
        if (visit(*next))
            return true;
        if (next->is_structured()) {
            for (auto& member : *next)
                pending.push_back(&member);
        }
    }
    return false;
}

} // namespace

// No archive is written with a null, so one in a file is damage. Kept, it would make every
// later write of the document refuse, and its owner could never save a change again.
std::optional<Value> Archive::read(const std::filesystem::path& path)
{
    auto bytes = FileManager::readFile(path);
    if (bytes.isError())
        return std::nullopt;
    auto document = parseJson(bytes.value());
    if (!document || document->is_null())
        return std::nullopt;
    if (auto dropped = removeNulls(*document); dropped > 0)
        log::warning("archive: dropped " + std::to_string(dropped) + " null values read from " + path.string());
    return document;
}

Status Archive::write(const std::filesystem::path& path, const Value& value)
{
    if (containsNull(value))
        return makeError("cannot archive a null value into " + path.string());
    return FileManager::writeFileAtomically(path, toJsonText(value));
}

bool Archive::containsNull(const Value& value)
{
    return visitUntil(value, [](const Value& next) { return next.is_null(); });
}

std::size_t Archive::removeNulls(Value& value)
{
    std::size_t removed = 0;
    visitUntil(value, [&](Value& next) {
        if (next.is_object())
            removed += removeNullMembers(next.get_ref<Value::object_t&>());
        else if (next.is_array())
            removed += std::erase_if(next.get_ref<Value::array_t&>(), [](const Value& item) { return item.is_null(); });
        return false;
    });
    return removed;
}

} // namespace kit
