/*
 * Reads the visitor list into UserInfo objects, with the visit time already formatted and the age
 * worked out from the birth date. The current date is passed in, so all visitors of one reply are
 * aged against the same moment.
 */
#include "Relations/WhoLookMeReply.h"

#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/TimeZone.h"
#include "kit/foundation/Value.h"

#include <algorithm>
#include <cmath>

namespace zelmora {

namespace {

std::shared_ptr<UserInfo> visitor(const kit::Value& item, kit::Date today)
{
    auto member = std::make_shared<UserInfo>();
    member->uid = uint32_t(std::max(getIntValueForKey(item, "0", 0), 0));
    if (const kit::Value* time = kit::findValue(item, "1"))
        member->extData = WhoLookMeReply::visitTime(*time);
    // The uid and the visit time stand on the entry itself, the profile one level deeper. A
    // missing "info" becomes an empty dictionary, so the visitor is still listed, with the
    // fallback values.
    auto info = getDictionaryValueForKey(item, "info", kit::Value::object());
    member->nickName = getStringValueForKey(info, "3", "");
    member->sex = getWholeStringValueForKey(info, "2", "");
    member->location = getWholeStringValueForKey(info, "100", "");
    member->subLocation = getWholeStringValueForKey(info, "101", "");
    member->degree = getWholeStringValueForKey(info, "104", "");
    member->marriage = getWholeStringValueForKey(info, "105", "");
    member->salary = getWholeStringValueForKey(info, "114", "");
    member->avatarURL = getWholeStringValueForKey(info, "221", "");
    if (const kit::Value* services = kit::findValue(info, "232"))
        member->arrayService = *services;
    member->height = uint32_t(std::max(getIntValueForKey(info, "112", 0), 0));
    member->birthday_year = getWholeStringValueForKey(info, "6", "");
    member->birthday = getWholeStringValueForKey(info, "5", "");
    // Key "6" is read twice: above as text to keep, here as a number to reckon with.
    member->age = WhoLookMeReply::ageOn(today, getIntValueForKey(info, "6", 0), member->birthday);
    return member;
}

} // namespace

WhoLookMeReply WhoLookMeReply::read(const kit::Value& reply, kit::Date today)
{
    WhoLookMeReply result;
    result.retcode = getIntValueForKey(reply, "retcode", 0);
    // Other results come back with no visitors; the caller tells them apart by retcode.
    if (result.retcode != OK)
        return result;
    for (const auto& item : getArrayValueForKey(reply, "wholookme", kit::Value::array())) {
        if (item.is_object())
            result.visitors.push_back(visitor(item, today));
    }
    return result;
}

std::string WhoLookMeReply::visitTime(const kit::Value& value)
{
    if (!value.is_number() && !value.is_string())
        return {};
    auto seconds = kit::doubleValue(value);
    // Infinity and NaN name no moment in time, so they are dropped before a date is made of them.
    if (!seconds || !std::isfinite(*seconds))
        return {};
    return kit::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(kit::Date(*seconds));
}

uint32_t WhoLookMeReply::ageOn(kit::Date today, int birthYear, const std::string& birthday)
{
    if (birthYear <= 0)
        return 0;
    auto now = kit::TimeZone::process().components(today);
    // Two digits each make text order equal date order. On 5 March 2024 this is "0305"; for birth
    // year 1990 and birthday "0410" it sorts lower, so the age is 2024 - 1990 - 1 = 33. On the
    // birthday itself the texts are equal and nothing is taken off, nor is it for an empty
    // birthday.
    std::string monthAndDay = kit::format("%.2d%.2d", now.month, now.day);
    int years = now.year - birthYear - (monthAndDay < birthday ? 1 : 0);
    // A birth year after the current one would give a negative age, which the cast would turn into
    // a huge number.
    return uint32_t(std::max(years, 0));
}

} // namespace zelmora
