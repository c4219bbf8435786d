#pragma once

// The member's meet archive "meetData" in the member's storage folder. Its root takes one of three
// forms, each written whole over what was there:
//
//   {"dataSource": [cards]}  the cards not yet seen: the next visit shows them and asks nothing
//   {"Date": seconds}        no new batch before that time (seconds since 1970)
//   {}                       fetch a new batch
//
// A file that is missing, does not parse or holds neither key reads as the empty form.

#include "Square/MeetReply.h"

#include "kit/foundation/Date.h"

#include <optional>
#include <vector>

namespace zelmora {

struct MeetArchive {
    static constexpr const char* kFileName = "meetData";

    std::optional<std::vector<MeetCard>> dataSource;
    std::optional<kit::Date> date;

    static MeetArchive read();
    static bool writeCards(const std::vector<MeetCard>& cards);
    static bool writeDate(kit::Date date);
    static bool writeEmpty();
};

} // namespace zelmora
