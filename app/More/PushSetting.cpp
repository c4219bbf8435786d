/*
 * Carries the push switches between the local archive, the request text for the service and the
 * service's reply. Loading starts from a default-constructed setting, and saving merges the same
 * four keys back, so both ends must agree on key names and value form. The two device switches
 * bypass the struct and go straight to the user defaults.
 */
#include "More/PushSetting.h"

#include "Connect/ParameterText.h"
#include "Extends/NSDictionary+Additions.h"
#include "More/UserConfigArchive.h"

#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/Value.h"

namespace zelmora {

PushSetting PushSetting::loadLocalSetting()
{
    const kit::Value config = UserConfigArchive::load();
    PushSetting setting;
    // The freshly built struct supplies each fallback, so changing a member initialiser in the
    // header also changes what a missing key loads as.
    setting.isPushOn = getBoolValueForKey(config, kPushOn, setting.isPushOn);
    setting.isPushFull = getBoolValueForKey(config, kPushFull, setting.isPushFull);
    setting.isPushSleep = getIntValueForKey(config, kPushSleep, setting.isPushSleep) != 0;
    setting.isPushInstant = getIntValueForKey(config, kPushInstant, setting.isPushInstant) != 0;
    return setting;
}

kit::Status PushSetting::saveLocalSetting() const
{
    return UserConfigArchive::merge({
        { kPushOn, UserConfigArchive::flagText(isPushOn) },
        { kPushFull, UserConfigArchive::flagText(isPushFull) },
        { kPushSleep, UserConfigArchive::flagText(isPushSleep) },
        { kPushInstant, UserConfigArchive::flagText(isPushInstant) },
    });
}

std::string PushSetting::commitParameters(uint32_t uid, std::string_view pushToken, std::string_view token,
    std::string_view lang) const
{
    // Values fill the format by position, so the arguments must keep its order. With sleep off and
    // instant on the text ends in `timetype=2`.
    return formatParameters(
        "uid=%d&pushid=%@&token=%@&clientid=%d&type=%d&lang=%@&switch=%d&viewflag=%d&timetype=%d", uid,
        pushToken, token, 11, 0, lang, isPushOn ? 1 : 0, isPushFull ? 1 : 0, timetype());
}

std::string PushSetting::getParameters(uint32_t uid, std::string_view pushToken, std::string_view token)
{
    return formatParameters("uid=%d&pushid=%@&type=%d&token=%@", uid, pushToken, 0, token);
}

bool PushSetting::getPushSettingReturn(const kit::Value& reply)
{
    if (getIntValueForKey(reply, "retcode", 0) != 1)
        return false;
    // A reply without this key turns the switch off, whereas an archive without its key leaves it
    // on.
    isPushOn = getIntValueForKey(reply, "switch", 0) != 0;
    isPushFull = getIntValueForKey(reply, "view_flag", 0) != 0;
    // The fallback of -1 fails the range check, so a missing `time_type` is treated like an
    // invalid one.
    const int timeType = getIntValueForKey(reply, "time_type", -1);
    if (timeType >= 0 && timeType <= 3) {
        // Undoes the folding of `timetype()`: 2 gives sleep off and instant on, 3 gives both on.
        isPushSleep = (timeType & 1) != 0;
        isPushInstant = (timeType & 2) != 0;
    }
    return true;
}

bool PushSetting::deviceSwitch(std::string_view key)
{
    return kit::UserDefaults::standard().boolForKey(key);
}

void PushSetting::setDeviceSwitch(std::string_view key, bool on)
{
    auto& defaults = kit::UserDefaults::standard();
    defaults.setBool(key, on);
    (void)defaults.synchronize(); // A failed write is logged by the defaults themselves.
}

} // namespace zelmora
