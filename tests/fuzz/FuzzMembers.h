#pragma once

// What a member read from a reply meets afterwards: every text a member row or page draws, and
// the texts the member is shown within their cap.

#include "Extends/ShownText.h"
#include "Modal/UserInfo.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

inline void describeMember(const zelmora::UserInfo& member)
{
    fuzz::require(member.nickName.size() <= zelmora::ShownText::kMaxBytes, "a member's name is within the cap");
    fuzz::require(member.shortNote.size() <= zelmora::ShownText::kMaxBytes, "an introduction is within the cap");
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
