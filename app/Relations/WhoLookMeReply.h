#pragma once

// The visitor list, read once. Result 1 carries the visitors under "wholookme", each a dictionary
// with the visitor's uid ("0"), the visit time ("1", seconds since 1970) and the profile under
// "info"; -40 means the member lacks the service that unlocks the list, -16 that the service has
// no visitors to tell.

#include "kit/foundation/Date.h"
#include "kit/foundation/ValueFwd.h"

#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class UserInfo;

struct WhoLookMeReply {
    static constexpr int OK = 1;
    static constexpr int NO_USERS = -16;
    static constexpr int LOCKED = -40;

    int retcode = 0;
    std::vector<std::shared_ptr<UserInfo>> visitors;

    // Ages are reckoned against `today`, in the device's time zone.
    static WhoLookMeReply read(const kit::Value& reply, kit::Date today);

    // The visit time as the row shows it ("yyyy-MM-dd HH:mm:ss", local time); empty for a value
    // that is no number and no numeric text.
    static std::string visitTime(const kit::Value& value);
    // Years since the birth year, one fewer while this year's birthday (MMdd) is still ahead; 0
    // for an unknown birth year.
    static uint32_t ageOn(kit::Date today, int birthYear, const std::string& birthday);
};

} // namespace zelmora
