#pragma once

// The member's location settings: whether the device's location is shared with the service,
// whether an alert comes when another member is near, and the radius of that alert. They are kept
// in `config.dat` as `shareloc`, `disalert` and `alertdis` only after the location service has
// accepted the radius, so the archive always holds a combination the service knows.
//
// Radius choices: 0 is 2 km, 1 is 1 km, 2 is 0.5 km (for members who hold a paid service); any
// other choice, or sharing or the alert off, sends -1 (no alert).

#include "kit/foundation/Result.h"
#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zelmora {

struct LocationSetting {
    static constexpr const char* kShareLoc = "shareloc";
    static constexpr const char* kDisAlert = "disalert";
    static constexpr const char* kAlertDis = "alertdis";
    static constexpr int32_t kPaidRadius = 2;

    enum class PaidService { Held, NotHeld, CheckFailed };

    // A key the archive lacks keeps its initial value.
    static LocationSetting loadLocalSetting();
    // Writes the three keys, keeping the archive's other keys.
    [[nodiscard]] kit::Status saveLocalSetting() const;

    double maxDis() const;
    // The smallest radius is asked about first, and only while it would be sent.
    bool needsPaidServiceCheck() const { return shareLoc && disAlert && alertDis == kPaidRadius; }
    // The parameter text of `/geo/userDis.php` on the second API host.
    std::string uploadParameters(uint32_t uid, std::string_view token) const;
    // The location service accepted the radius: its reply carries a `code` of 0. Any other code is
    // a refusal; a reply without `code` is an error page or no answer at all, not an acceptance.
    static bool uploadLocationNotifyDistanceAccepted(const kit::Value& reply);

    // The parameter text of `/cc/ccquery.php` (no login token).
    static std::string checkIsVIPParameters(uint32_t uid);
    static PaidService checkIsVIPReturn(const kit::Value& reply);

    bool shareLoc = true;
    bool disAlert = true;
    int32_t alertDis = 0;
};

} // namespace zelmora
