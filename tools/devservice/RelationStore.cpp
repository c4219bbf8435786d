/*
 * Holds the relation lists of the viewers in memory and fills them with demo data the first time a
 * viewer's lists are touched. The public methods take the mutex and then reach a list through the
 * private helpers, which take no lock and rely on the caller to hold it. Even a plain read can
 * seed, and so write, which is why reads lock as well.
 */
#include "tools/devservice/RelationStore.h"

#include <algorithm>

namespace devservice {

namespace {

constexpr size_t UNRELATED_AT_START = 2;
constexpr size_t FOLLOWED = 14;
constexpr size_t REMINDED = 3;
constexpr size_t BLOCKED = 2;

} // namespace

bool RelationStore::contains(Kind kind, std::int64_t viewer, std::int64_t member)
{
    std::lock_guard lock(m_mutex);
    const auto& members = list(kind, viewer);
    return std::find(members.begin(), members.end(), member) != members.end();
}

bool RelationStore::relate(Kind kind, std::int64_t viewer, std::int64_t member, bool add)
{
    std::lock_guard lock(m_mutex);
    auto& members = list(kind, viewer);
    auto found = std::find(members.begin(), members.end(), member);
    // True when the list already is in the wanted state, so nothing is entered twice and `found`
    // is valid when erase gets it.
    if ((found != members.end()) == add)
        return false;
    if (add)
        members.push_back(member);
    else
        members.erase(found);
    return true;
}

std::vector<std::int64_t> RelationStore::members(Kind kind, std::int64_t viewer)
{
    std::lock_guard lock(m_mutex);
    // Returns a copy, so callers can walk it after the lock is gone while others change the list.
    return list(kind, viewer);
}

bool RelationStore::holdsTopService(std::int64_t member)
{
    std::lock_guard lock(m_mutex);
    // The set grows as viewers are seeded, so the answer for a member can change once another
    // viewer's lists are first used.
    return m_topService.contains(member);
}

RelationStore::Lists& RelationStore::listsOf(std::int64_t viewer)
{
    // `added` is true just for the first access, so later changes by the viewer are not
    // overwritten by the demo data.
    auto [found, added] = m_lists.try_emplace(viewer);
    if (added)
        seed(found->second, viewer);
    return found->second;
}

std::vector<std::int64_t>& RelationStore::list(Kind kind, std::int64_t viewer)
{
    auto& lists = listsOf(viewer);
    switch (kind) {
    case Kind::Follows:
        return lists.follows;
    case Kind::Reminders:
        return lists.reminders;
    case Kind::Blocks:
        break;
    }
    return lists.blocks;
}

void RelationStore::seed(Lists& lists, std::int64_t viewer)
{
    auto self = m_context.members.find(viewer);
    if (!self)
        return;
    auto uids = m_context.members.uids();
    std::sort(uids.begin(), uids.end());
    std::vector<std::int64_t> others;
    for (auto uid : uids) {
        auto member = uid == viewer ? std::nullopt : m_context.members.find(uid);
        if (member && member->sex != self->sex)
            others.push_back(uid);
    }
    // With 20 others, indexes 0 and 1 stay unrelated, 2 to 15 are followed, 2 to 4 also have
    // reminders, and 16 and 17 are blocked. With 10, follows end at index 9 and nobody is blocked;
    // the min calls keep the ranges inside the list.
    auto start = std::min(others.size(), UNRELATED_AT_START);
    auto followedEnd = std::min(others.size(), start + FOLLOWED);
    lists.follows.assign(others.begin() + long(start), others.begin() + long(followedEnd));
    lists.reminders.assign(lists.follows.begin(),
        lists.follows.begin() + long(std::min(lists.follows.size(), REMINDED)));
    lists.blocks.assign(others.begin() + long(followedEnd),
        others.begin() + long(std::min(others.size(), followedEnd + BLOCKED)));
    // back() needs a list that is not empty; in the example with 20 this marks index 15.
    if (!lists.follows.empty())
        m_topService.insert(lists.follows.back());
}

} // namespace devservice
