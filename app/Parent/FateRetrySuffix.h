#pragma once

// The suffix of a greeting sent again after a purchase. When a greeting is refused for missing
// stamps or a service, the screen offers products; once the member has bought one, the screen
// starts the sender again without the stamp question and with this suffix as its extra parameters,
// naming what was bought. A failed purchase answered "-91" asks for the same resend, marked as
// delayed; any other failure sends nothing.
//
// Only the suffix is decided here. Which purchase tags a screen answers with a resend (or with a
// reload instead), and what it appends behind the suffix, differ between screens and stay theirs.

#include "Connect/ParameterList.h"

#include <optional>
#include <string_view>

namespace zelmora {

class FateRetrySuffix {
public:
    static constexpr std::string_view kDelayedPurchaseError = "-91";

    // "stamp" pays with a stamp, "preferential" and "golden" with a service; any other type adds nothing.
    static ParameterList afterPurchase(std::string_view productType);
    // The resend's suffix, or nothing when the failure asks for no resend.
    static std::optional<ParameterList> afterFailedPurchase(std::string_view productType, std::string_view error);
};

} // namespace zelmora
