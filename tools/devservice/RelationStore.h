#pragma once

// Who follows, blocks or asked to be told of the coming online of whom, kept in memory for the
// run. A member's lists start with demo members of the other sex the first time they are read or
// changed: 14 followed (two pages of the client's 13, the last holding the top service 999), 3
// reminders among them and 2 blocked members. The first two members of the other sex are left out,
// so that they start unrelated.

#include "tools/devservice/ServiceContext.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace devservice {

class RelationStore {
public:
    enum class Kind { Follows, Reminders, Blocks };

    static constexpr int TOP_SERVICE = 999;

    explicit RelationStore(ServiceContext& context)
        : m_context(context)
    {
    }

    bool contains(Kind kind, std::int64_t viewer, std::int64_t member);
    // Adds or removes the pair; answers whether that changed anything.
    bool relate(Kind kind, std::int64_t viewer, std::int64_t member, bool add);
    // In the order related.
    std::vector<std::int64_t> members(Kind kind, std::int64_t viewer);
    bool holdsTopService(std::int64_t member);

private:
    struct Lists {
        std::vector<std::int64_t> follows;
        std::vector<std::int64_t> reminders;
        std::vector<std::int64_t> blocks;
    };

    // The viewer's lists, seeded on first use; the caller holds the lock.
    Lists& listsOf(std::int64_t viewer);
    std::vector<std::int64_t>& list(Kind kind, std::int64_t viewer);
    void seed(Lists& lists, std::int64_t viewer);

    ServiceContext& m_context;
    std::mutex m_mutex; // Requests come on several threads.
    std::map<std::int64_t, Lists> m_lists;
    std::set<std::int64_t> m_topService;
};

} // namespace devservice
