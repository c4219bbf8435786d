#pragma once

// The cards of the match home, 30 members a page from a cursor, GET on the second API host:
//
//   signed in   /geo/fast_getid_cached.php  uid, cursor, offset=30, flag=yjzq, [loc], token,
//                                           userinfotypes, changearray=1
//   visitor     /geo/fast_getid_search.php  cursor, offset=30, [loc], deviceid, userinfotypes,
//                                           changearray=1
//
// `loc` ({"lng":..,"lat":..} with six decimals) is sent only while a location is known;
// `userinfotypes` asks for sex, nickname, card photo, short note and status ([2,3,300,126,206]).
// The reply is read once into MatchReply: `code`, `size`, `cursor` and one member per `node`.

#include "Fate/FateRequests.h"

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class UserInfo;

// Who asks and from where, read once from the shared state.
struct MatchRequester {
    uint32_t uid = 0; // 0 for a visitor.
    std::string token;
    std::string deviceId;
    bool locationed = false;
    double longitude = 0;
    double latitude = 0;

    static MatchRequester current();
};

struct MatchReply {
    int code = 0;
    int size = 0;
    uint32_t cursor = 0;
    std::vector<std::shared_ptr<UserInfo>> members;

    // Whether the page holds cards: code 0, a size and at least one member.
    bool hasCards() const { return code == 0 && size != 0 && !members.empty(); }

    // `isGreeted` tells which members were greeted earlier in this sign-in.
    static MatchReply read(const kit::Value& reply, const std::function<bool(uint32_t)>& isGreeted);
};

class MatchRequests {
public:
    static constexpr uint32_t CATALOG_MATCH_USERS = 1;
    static constexpr int PAGE_SIZE = 30;
    static constexpr const char* USER_INFO_TYPES = "[2,3,300,126,206]";

    static FateRequest loadMatchUsers(const MatchRequester& requester, uint32_t cursor);
    // The large form of a card photo's address: the size letter before the extension (or before
    // "_iphone") becomes "d". An address without "." has no size letter and comes back unchanged.
    static std::string getLargeFrom(const std::string& url);
};

} // namespace zelmora
