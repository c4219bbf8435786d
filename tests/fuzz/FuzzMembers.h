#pragma once

// What a member read from a reply meets afterwards: every text a member row or page draws.

#include "Modal/UserInfo.h"

namespace fuzz {

inline void describeMember(const zelmora::UserInfo& member)
{
    (void)member.ageDescription();
    (void)member.marriageDescription();
    (void)member.eduDescription();
    (void)member.heightDescription();
    (void)member.wholeLocationDescription();
    (void)member.incomeDescription();
    (void)member.zodiacDescription();
    (void)member.bornDescription();
    (void)member.birthDesc();
    (void)member.buildDescription();
    (void)member.autoDescription();
    for (int32_t layout = 1; layout <= 9; ++layout)
        (void)member.quickDesFor(layout);
    (void)member.distanceAndDirctionDesc();
    (void)member.distanceSimpleRealDesc();
    (void)member.sexDesc();
    (void)member.mostRecentDateString();
}

} // namespace fuzz
