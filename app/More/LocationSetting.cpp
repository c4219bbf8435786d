/*
 * Turns the settings into archive entries and request texts, and judges the replies; sending the
 * requests is left to the caller. The radius is stored as a choice number and becomes kilometres
 * only for the upload.
 */
#include "More/LocationSetting.h"

#include "Connect/ParameterText.h"
#include "Extends/NSDictionary+Additions.h"
#include "More/UserConfigArchive.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Value.h"

namespace zelmora {

LocationSetting LocationSetting::loadLocalSetting()
{
    const kit::Value config = UserConfigArchive::load();
    LocationSetting setting;
    setting.shareLoc = getBoolValueForKey(config, kShareLoc, setting.shareLoc);
    setting.disAlert = getBoolValueForKey(config, kDisAlert, setting.disAlert);
    setting.alertDis = getIntValueForKey(config, kAlertDis, setting.alertDis);
    return setting;
}

kit::Status LocationSetting::saveLocalSetting() const
{
    return UserConfigArchive::merge({
        { kShareLoc, UserConfigArchive::flagText(shareLoc) },
        { kDisAlert, UserConfigArchive::flagText(disAlert) },
        { kAlertDis, kit::format("%d", alertDis) },
    });
}

// With both switches on, choice 1 gives 1.0; with either off, the same choice gives -1.0. The
// stored choice itself is not changed, so it is still there when the switch comes back on.
double LocationSetting::maxDis() const
{
    if (!shareLoc || !disAlert)
        return -1.0;
    switch (alertDis) {
    case 0: return 2.0;
    case 1: return 1.0;
    case kPaidRadius: return 0.5;
    default: return -1.0;
    }
}

std::string LocationSetting::uploadParameters(uint32_t uid, std::string_view token) const
{
    return formatParameters("uid=%d&maxDis=%.1f&token=%@", uid, maxDis(), token);
}

bool LocationSetting::uploadLocationNotifyDistanceAccepted(const kit::Value& reply)
{
    const kit::Value* code = kit::findValue(reply, "code");
    if (!code)
        return false;
    auto value = kit::intValue(*code);
    return value == 0;
}

std::string LocationSetting::checkIsVIPParameters(uint32_t uid)
{
    return kit::format("oper=15&uid=%d", uid);
}

LocationSetting::PaidService LocationSetting::checkIsVIPReturn(const kit::Value& reply)
{
    // A reply without `retcode` reads as 0 and so counts as a failed check, kept apart from a
    // member who lacks the service.
    if (getIntValueForKey(reply, "retcode", 0) != 1)
        return PaidService::CheckFailed;
    return getBoolValueForKey(reply, "serviceinfo", false) ? PaidService::Held : PaidService::NotHeld;
}

} // namespace zelmora
