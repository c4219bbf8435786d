#pragma once

// The activity feed of the members a member follows, on the second API host:
//
//   /app.php action=attentionNew  fun=dynamicinfo: page `p` of `page_size` activities, newest
//                                 first, as `dynamic` with `next_flag` 1 while a further page exists
//
// The activities are made up from the followed members (RelationStore) in turn: new album photos,
// a new avatar, changed profile fields and wanted-partner ranges, a bought service, a used
// feature, a coming birthday, a sign-in and place changes near and far. Their times count back
// from now in steps of a few hours, so the first are today's and yesterday's.

#include "tools/devservice/AlbumStore.h"
#include "tools/devservice/HostServer.h"
#include "tools/devservice/RelationStore.h"
#include "tools/devservice/ServiceContext.h"

#include "kit/foundation/Value.h"

#include <cstdint>

namespace devservice {

struct Member;

class ActivityHandlers {
public:
    static constexpr int ROUNDS = 2; // Activities per followed member.
    static constexpr std::int64_t STEP_SECONDS = 3 * 3600 + 17 * 60;

    ActivityHandlers(ServiceContext& context, RelationStore& relations)
        : m_context(context)
        , m_relations(relations)
        , m_albums(context.filesDirectory)
    {
    }

    void install(HostServer& geo);

private:
    void dynamicInfo(Exchange& exchange);
    kit::Value activity(const Member& member, int index, std::int64_t when);
    kit::Value photos(const Member& member);
    std::string timeText(std::int64_t when) const;

    ServiceContext& m_context;
    RelationStore& m_relations;
    AlbumStore m_albums;
};

} // namespace devservice
