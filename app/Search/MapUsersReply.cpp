/*
 * Turns a map area reply into pins, each with a member record, a coordinate and a distance from
 * the given centre. A non-zero code ends the reading early with no pins.
 */
#include "Search/MapUsersReply.h"

#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Value.h"
#include "kit/services/Location.h"

namespace zelmora {

namespace {

constexpr double kMetresPerKilometre = 1000;

std::shared_ptr<UserInfo> memberFrom(const std::string& key, const kit::Value& fields)
{
    auto member = std::make_shared<UserInfo>();
    // The number is a reading of the key; the text itself travels on in Pin::key, by which the map
    // looks members up.
    member->uid = uint32_t(kit::intValueOfText(key));
    member->nickName = getStringValueForKey(fields, "nickname", "");
    member->sex = getWholeStringValueForKey(fields, "sex", "");
    member->age = uint32_t(getIntValueForKey(fields, "age", MapUsersReply::kDefaultAge));
    member->avatarURL = getWholeStringValueForKey(fields, "avatar", "");
    member->degree = getWholeStringValueForKey(fields, "education", "");
    member->salary = getWholeStringValueForKey(fields, "income", "");
    member->house = getWholeStringValueForKey(fields, "house", "");
    member->extData = getWholeStringValueForKey(fields, "auto", "");
    return member;
}

} // namespace

MapUsersReply MapUsersReply::read(const kit::Value& reply, kit::ui::MapCoordinate centre)
{
    MapUsersReply read;
    read.code = getIntValueForKey(reply, "code", 0);
    if (read.code != 0)
        return read;
    auto node = getDictionaryValueForKey(reply, "node", kit::Value::object());
    // Code 0 with no pins: the search was answered, but there is nobody to show.
    if (!node.is_object())
        return read;
    const kit::services::Location from { { centre.latitude, centre.longitude } };
    for (const auto& [key, fields] : node.items()) {
        auto loc = getDictionaryValueForKey(fields, "loc", kit::Value::object());
        kit::ui::MapCoordinate at { getFloatValueValueForKey(loc, "lat", 0), getFloatValueValueForKey(loc, "lng", 0) };
        auto member = memberFrom(key, fields);
        // A distance of 2500 metres is stored as 2.5. Without "loc" it is measured to latitude 0,
        // longitude 0.
        member->distance = float(
            from.distanceFrom(kit::services::Location { { at.latitude, at.longitude } }) / kMetresPerKilometre);
        // The move leaves member null, so its distance has to be set before this.
        read.pins.push_back({ key, std::move(member), at });
    }
    return read;
}

} // namespace zelmora
