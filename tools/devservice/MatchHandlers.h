#pragma once

// The match home's deck and the cupid arrow.
//
// `/geo/fast_getid_cached.php` (signed in, with `uid` and `token`) and `/geo/fast_getid_search.php`
// (visitors, with `deviceid`) page through the demo members by a cursor: `offset` members (at most
// 50) from position `cursor`, answered as `code` 0, `size`, `node` and the next `cursor`, which goes
// back to 0 after the last member so the deck never runs dry. A signed-in member sees the other
// sex, a visitor everyone. Each card carries the fields of `userinfotypes` ([2,3,300,126,206]): the
// card photo (300) is the member's first album photo, whose large form ("d") the client fetches on
// Wi-Fi; and `dis`, the demo distance.
//
// `/msg/fatesend.php` greets up to CUPID_GREETINGS members of the other sex at once, once in any
// 24 hours: free for women, CUPID_STAMPS stamps for men (1102 without them). Answers `retcode` 1,
// or 0 with `error`: 1100 the token's member is not `uid`, 1101 used already, 1102 not enough
// stamps, 1107 nobody to greet. The cupid's greetings do not count against the free ones.

#include "tools/devservice/AlbumStore.h"
#include "tools/devservice/GreetingStore.h"
#include "tools/devservice/HostServer.h"
#include "tools/devservice/Member.h"
#include "tools/devservice/ServiceContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace devservice {

class MatchHandlers {
public:
    static constexpr int MAX_OFFSET = 50;
    static constexpr int CUPID_GREETINGS = 40;
    static constexpr int CUPID_STAMPS = 5;
    static constexpr int NOT_SIGNED_IN = 1100;
    static constexpr int USED_TODAY = 1101;
    static constexpr int NOT_ENOUGH_STAMPS = 1102;
    static constexpr int NOBODY_TO_GREET = 1107;
    static constexpr const char* CUPID_TEXT = "Cupid's arrow brought us together. Hello!";

    MatchHandlers(ServiceContext& context, GreetingStore& greetings)
        : m_context(context)
        , m_greetings(greetings)
        , m_albums(context.filesDirectory)
    {
    }

    void install(HostServer& api, HostServer& geo);

private:
    void memberDeck(Exchange& exchange);
    void visitorDeck(Exchange& exchange);
    void replyDeck(Exchange& exchange, std::int64_t viewer);
    // The members the viewer is shown, in a fixed order; the other sex for a member with one.
    std::vector<Member> deckOf(std::int64_t viewer);
    kit::Value cardNode(const Member& member);
    std::string cardPhotoUrl(std::int64_t uid);
    void cupid(Exchange& exchange);
    kit::Value shootCupid(const Member& shooter);

    ServiceContext& m_context;
    GreetingStore& m_greetings;
    AlbumStore m_albums;
};

} // namespace devservice
