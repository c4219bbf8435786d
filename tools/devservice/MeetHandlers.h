#pragma once

// Meet and together on the main API host, for the member of the login `token`.
//
// `/app.php` `action=meetFindBack`:
//   `fun=findmeet` picks a batch of up to BATCH_SIZE other members, those of the other sex first,
//   starting further along the member list with every batch, as `retcode` 1 and `uids` of
//   {"221": avatar address, "uid": uid text}; every member picked is recorded as met. The client
//   sends the token followed by "=" (its text ends "token=...=&"), which is accepted.
//   `fun=controlmeet` records the answer `control` (1 get-fate, 2 no-feel) on `controluid`
//   (`retcode` 1; -1 for an unknown member or control).
//   `fun=listmeet` pages (`page` from 1, `pagenum` 1 to 50) through the members met, the latest
//   first, with their profile fields by code; `datafinish` 1 on the last page.
// `/app.php` `action=heartmeet&fun=getuidlist` names TOGETHER_SIZE other members (in turn along the
//   member list), the middle one marked `special` 1, as `retcode` 1 and `uids`; -1 when there is
//   nobody else.
// Love mails go to `/msg/dosend.php` (GreetingHandlers) and photos to `/photo/http_upload.php`.

#include "tools/devservice/Exchange.h"
#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace devservice {

class MeetHandlers {
public:
    static constexpr int REFUSED_RETCODE = -1;
    static constexpr size_t BATCH_SIZE = 8;
    static constexpr size_t TOGETHER_SIZE = 3;
    static constexpr std::int64_t MAX_PAGE_SIZE = 50;
    static constexpr size_t DEMO_MET = 3;

    explicit MeetHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& api);
    // The demo account has met DEMO_MET members before, those of the other sex first, so that its
    // list of meets shows what a member's does.
    void seedDemo();

private:
    void meetFindBack(Exchange& exchange);
    void findMeet(Exchange& exchange, std::int64_t uid);
    void controlMeet(Exchange& exchange, std::int64_t uid);
    void listMeet(Exchange& exchange, std::int64_t uid);
    void heartMeet(Exchange& exchange);
    // The other members, those of the other sex first, rotated by `turn`.
    std::vector<std::int64_t> othersFor(std::int64_t uid, size_t turn, bool otherSexFirst);
    std::optional<std::int64_t> admitMeetToken(Exchange& exchange);
    kit::Value listEntry(const Member& member) const;

    ServiceContext& m_context;
    std::mutex m_mutex;
    std::map<std::int64_t, std::vector<std::int64_t>> m_met; // Member -> members met, oldest first.
    std::map<std::int64_t, std::map<std::int64_t, int>> m_answers;
    std::map<std::int64_t, size_t> m_meetTurns;
    std::map<std::int64_t, size_t> m_togetherTurns;
};

} // namespace devservice
