#pragma once

// The member's cupid arrow record, the archive "CupidDate" in the member's storage folder: whether
// the rules were shown once (`UsedCupidArrow` "YES") and the earliest moment of the next use
// (`Date`, seconds since 1970; absent until the first successful use).

#include "kit/foundation/Date.h"

#include <optional>

namespace zelmora {

struct CupidDate {
    static constexpr const char* kFileName = "CupidDate";

    bool usedCupidArrow = false;
    std::optional<kit::Date> date;

    // An absent or unreadable archive reads as a first visit.
    static CupidDate read();
    // Answers whether the archive was written.
    [[nodiscard]] bool write() const;
};

} // namespace zelmora
