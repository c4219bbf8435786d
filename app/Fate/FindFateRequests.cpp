/*
 * Builds the find-fate requests for /app.php, told apart by their "fun" parameter, and turns the
 * replies into structs and member records. Finding and listing come as complete requests with a
 * catalog, while discarding comes as parameter text alone and leaves the sending to the caller.
 * The week's reply maps uids to records; reading it fills each member from its record and then
 * adds the date, which the shared record reader does not set.
 */
#include "Fate/FindFateRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/DeviceInfo.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Date.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Value.h"

#include <algorithm>

namespace zelmora {

namespace {

uint32_t fateUnsignedValue(const kit::Value& record, const char* key)
{
    // Negative numbers become 0 before the cast; without this, -5 would turn into 4294967291.
    return uint32_t(std::max(getIntValueForKey(record, key, 0), 0));
}

} // namespace

FindFateRequester FindFateRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    return { share.currentUid(), share.deviceInfo()->token };
}

std::shared_ptr<THttpAsyncAction> FindFateRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    return THttpAsyncAction::create(url, "GET", parameters, catalog, std::move(delegate));
}

// The uid is passed in because it is not read from the record: in the week's list it is the key
// the record stands under. Missing fields become empty text or 0, so the result is a usable member
// even for an empty record.
std::shared_ptr<UserInfo> FateMemberRecord::read(const kit::Value& record, uint32_t uid)
{
    auto member = std::make_shared<UserInfo>();
    member->uid = uid;
    member->sex = getWholeStringValueForKey(record, "2", "");
    member->nickName = getStringValueForKey(record, "3", "");
    member->birthday = getWholeStringValueForKey(record, "5", "");
    member->age = fateUnsignedValue(record, "6");
    member->location = getWholeStringValueForKey(record, "100", "");
    member->subLocation = getWholeStringValueForKey(record, "101", "");
    member->degree = getWholeStringValueForKey(record, "104", "");
    member->marriage = getWholeStringValueForKey(record, "105", "");
    member->height = fateUnsignedValue(record, "112");
    member->salary = getWholeStringValueForKey(record, "114", "");
    member->status = fateUnsignedValue(record, "206");
    member->avatarURL = getWholeStringValueForKey(record, "221", "");
    return member;
}

std::string FateMemberRecord::fateDate(int64_t palTime)
{
    // 0 stands for a missing time and gives an empty text instead of a formatted date.
    if (palTime == 0)
        return {};
    return kit::DateFormatter("yyyy-MM-dd hh:mm").stringFromDate(kit::Date(double(palTime)));
}

FindFateReply FindFateReply::read(const kit::Value& reply)
{
    // Missing fields read -1, which keeps them apart from an answer of 0.
    return { getIntValueForKey(reply, "seven", -1), getIntValueForKey(reply, "retcode", -1) };
}

WeekFateReply WeekFateReply::read(const kit::Value& reply)
{
    WeekFateReply result;
    result.retcode = getIntValueForKey(reply, "retcode", 0);
    // With another code the member list stays empty and the caller has the retcode to go by.
    if (result.retcode != LISTED)
        return result;
    const kit::Value* uids = kit::findValue(reply, "uids");
    // A listed reply whose "uids" is missing or is not an object keeps its LISTED code with no
    // members, so callers must expect an empty list there too.
    if (!uids || !uids->is_object())
        return result;
    for (auto entry = uids->begin(); entry != uids->end(); ++entry) {
        // A record that is not an object, such as null, is read as an empty one, so the member is
        // still listed with its uid and blank fields.
        const kit::Value record = entry.value().is_object() ? entry.value() : kit::Value::object();
        // The key is text: "123" gives uid 123, and a negative number gives 0 instead of wrapping
        // to a large uid.
        auto member = FateMemberRecord::read(record, uint32_t(std::max(kit::longLongValueOfText(entry.key()), 0LL)));
        member->fateDate = FateMemberRecord::fateDate(getLongLongValueValueForKey(record, "pal_time", 0));
        result.members.push_back(std::move(member));
    }
    return result;
}

FindFateRequest FindFateRequests::findFate(const FindFateRequester& requester)
{
    return { ServiceHosts::apiUrl("/app.php"),
        formatParameters("action=fateFindBack&fun=findfate&uid=%d&token=%@", requester.uid, requester.token),
        CATALOG_FIND };
}

FindFateRequest FindFateRequests::listFate(const FindFateRequester& requester)
{
    return { ServiceHosts::apiUrl("/app.php"),
        formatParameters("action=fateFindBack&fun=listfate&uid=%d&token=%@", requester.uid, requester.token),
        CATALOG_WEEK };
}

// Two uids go out: "uid" is the signed-in member who discards, "discarduid" the member being given
// up. Swapping the arguments would still compile.
std::string FindFateRequests::discardFate(const FindFateRequester& requester, uint32_t discardUid)
{
    return formatParameters("action=fateFindBack&fun=discardfate&uid=%d&discarduid=%d&token=%@", requester.uid,
        discardUid, requester.token);
}

} // namespace zelmora
