#pragma once

// The member's push settings: how the service should push to this device (kept in `config.dat`
// once the service has accepted them, and sent again by the background assistant whenever it
// registers the push token), and the two device switches that take effect at once (a sound and a
// vibration when a push or chat message arrives, kept in the user defaults).
//
// `timetype` folds the two time switches into one number: 1 for sleep plus 2 for instant.

#include "kit/foundation/Result.h"
#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zelmora {

struct PushSetting {
    static constexpr const char* kPushOn = "push_on";
    static constexpr const char* kPushFull = "push_full";
    static constexpr const char* kPushSleep = "push_sleep";
    static constexpr const char* kPushInstant = "push_instant";
    static constexpr const char* kPushSoundActivate = "PushSoundActivate";
    static constexpr const char* kPushShakeActivate = "PushShakeActivate";

    // Every switch on when the archive lacks its key.
    static PushSetting loadLocalSetting();
    // Writes the four keys, keeping the archive's other keys.
    [[nodiscard]] kit::Status saveLocalSetting() const;

    int timetype() const { return (isPushSleep ? 1 : 0) + (isPushInstant ? 2 : 0); }
    // The parameter text of `/mobile/record_pushid.php`.
    std::string commitParameters(uint32_t uid, std::string_view pushToken, std::string_view token,
        std::string_view lang) const;
    // The parameter text of `/mobile/get_pushid.php`.
    static std::string getParameters(uint32_t uid, std::string_view pushToken, std::string_view token);
    // Takes the settings of a `get_pushid` reply; answers NO and changes nothing unless its
    // `retcode` is 1. A `time_type` outside 0 to 3 leaves the two time switches as they were.
    bool getPushSettingReturn(const kit::Value& reply);

    // The device switches (absent = NO); each change is written at once.
    static bool deviceSwitch(std::string_view key);
    static void setDeviceSwitch(std::string_view key, bool on);

    bool isPushOn = true;
    bool isPushFull = true;
    bool isPushSleep = true;
    bool isPushInstant = true;
};

} // namespace zelmora
