/*
 * Turns the broadcast list's reply into BroadcaseUser objects that are ready for the rows. read()
 * checks the result first, then takes the paging flag and passes each usable item to readUser(),
 * which also brings the time into its display form.
 */
#include "Square/BroadcastUsersReply.h"

#include "Extends/NSDictionary+Additions.h"
#include "Square/BroadcaseUser.h"

#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Value.h"

namespace zelmora {

BroadcastUsersReply BroadcastUsersReply::read(const kit::Value& value)
{
    BroadcastUsersReply reply;
    reply.retcode = getIntValueForKey(value, "retcode", 0);
    // A reply without a retcode reads as 0 and counts as failed; it has no broadcasts and no next
    // page.
    if (!reply.succeeded())
        return reply;
    reply.nextPage = getIntValueForKey(value, "next_p", 0) == 1;
    // A successful reply without a list is still a success, only an empty one.
    if (!value.is_object() || !value.contains("info") || !value["info"].is_array())
        return reply;
    for (const auto& item : value["info"]) {
        if (item.is_object())
            reply.users.push_back(readUser(item));
    }
    return reply;
}

std::shared_ptr<BroadcaseUser> BroadcastUsersReply::readUser(const kit::Value& item)
{
    auto user = std::make_shared<BroadcaseUser>();
    user->uid = uint32_t(getIntValueForKey(item, "uid", 0));
    user->avatarURL = getWholeStringValueForKey(item, "221", "");
    user->nickName = getStringValueForKey(item, "3", "");
    user->locationDesc = getStringValueForKey(item, "addr", "");
    user->timeDesc = newTimeString(getWholeStringValueForKey(item, "time", ""));
    // Each level is checked before it is entered; if one is missing, both addresses stay unset and
    // no photo download starts.
    if (item.contains("url") && item["url"].is_object() && item["url"].contains("burl")
        && item["url"]["burl"].is_string()) {
        user->uploadImageUrl = item["url"]["burl"].get<std::string>();
        // The row and the full-screen viewer load the same address, as this reader takes just the
        // one.
        user->uploadBigImageUrl = user->uploadImageUrl;
    }
    return user;
}

std::string BroadcastUsersReply::newTimeString(const std::string& time)
{
    if (time.empty())
        return timeText(kit::Date::now());
    auto date = kit::DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString(time);
    return date ? timeText(*date) : std::string();
}

std::string BroadcastUsersReply::timeText(kit::Date date)
{
    return kit::DateFormatter("MM-dd HH:mm").stringFromDate(date);
}

} // namespace zelmora
