/*
 * Turns one gift entry of a service reply into a record ready to show, its send time already
 * formatted as text. The picture frames and their duration are not part of the entry and keep
 * their initial empty and zero values.
 */
#include "Gift/UserGiftInfo.h"

#include "Extends/NSDictionary+Additions.h"
#include "Modal/Gift.h"

#include "kit/foundation/Date.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/TimeZone.h"

namespace zelmora {

// The gift must exist from the start, because initWithMyGiftDictionary() writes through the
// pointer without testing it.
UserGiftInfo::UserGiftInfo()
    : gift(std::make_shared<Gift>())
{
}

std::shared_ptr<UserGiftInfo> UserGiftInfo::initWithMyGiftDictionary(const kit::Value& item)
{
    auto record = std::make_shared<UserGiftInfo>();
    record->avatarURL = getWholeStringValueForKey(item, "221", "0");
    record->sex = getWholeStringValueForKey(item, "2", "0");
    record->nickName = getStringValueForKey(item, "3", "0");
    record->uid = uint32_t(getIntValueForKey(item, "uid", 0));
    record->fromUid = uint32_t(getIntValueForKey(item, "fromid", 0));
    record->toUid = uint32_t(getIntValueForKey(item, "toid", 0));
    record->gift->value = getIntValueForKey(item, "charm", 0);
    record->gift->picurl = getWholeStringValueForKey(item, "picurl", "");
    record->gift->gifurl = getWholeStringValueForKey(item, "gifurl", "");
    record->gift->name = getStringValueForKey(item, "name", "name");
    record->changeTime = exchangeTime(getWholeStringValueForKey(item, "senddate", "0"));
    return record;
}

std::string UserGiftInfo::exchangeTime(const std::string& seconds)
{
    kit::DateFormatter formatter("MM-dd HH:mm", kit::TimeZone::process());
    // In UTC, "86400" becomes "01-02 00:00"; the pattern has no year, so dates a year apart read
    // alike.
    return formatter.stringFromDate(kit::Date(kit::doubleValueOfText(seconds)));
}

} // namespace zelmora
