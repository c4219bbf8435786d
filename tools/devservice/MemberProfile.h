#pragma once

// A member's profile as replies carry it: a dictionary keyed by profile field codes written as
// texts ("2" sex, "3" nickname, "221" avatar address ...), with each value in the type the client
// reads it as (texts for codes and names, numbers for heights and times, booleans for flags).

#include "tools/devservice/Member.h"

#include "kit/foundation/Value.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace devservice {

class MemberProfile {
public:
    struct Viewer {
        bool isSelf = false;     // The account name (code "1") goes only to the member itself.
        std::int64_t now = 0;    // For the age (code "21").
        std::string avatarUrl;   // Empty without an avatar.
    };

    // The codes asked for, as the client writes them: "[1,2,3]". Unknown codes are left out of
    // the reply; an empty or unreadable list asks for every code the service knows.
    static std::vector<int> parseCodeList(std::string_view text);
    static kit::Value userInfo(const Member& member, const std::vector<int>& codes, const Viewer& viewer);
    // The zodiac sign's code, "1" (Aries) to "12", of a birthday written MMdd.
    static std::string zodiacOf(std::string_view birthday);
    static int ageOf(const Member& member, std::int64_t now);
};

} // namespace devservice
