/*
 * Builds the star-face requests as plain values and reads their replies into structs. A caller
 * takes a StarFaceRequester, passes it to one of the StarFaceRequests builders and calls action()
 * on the result to get something it can queue. The catalog number travels with the action and
 * comes back to the delegate, which uses it to choose the matching read().
 */
#include "Fate/StarFaceRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Connect/TUpLoadImageAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Extends/ShownText.h"

#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

constexpr uint32_t kStarFaceClientId = 11;

// The position serves as the key and a comma precedes every entry but the first: ids 7 and 9 give
// {0:'7',1:'9'}, and an empty list gives {}.
std::string recipientList(const std::vector<std::string>& uids)
{
    std::string list = "{";
    for (size_t index = 0; index < uids.size(); ++index)
        list += kit::format(index ? ",%d:'%@'" : "%d:'%@'", int(index), uids[index]);
    return list + "}";
}

StarResult readResult(const kit::Value& item)
{
    StarResult result;
    // A negative id is raised to 0 before the cast, since -1 would otherwise wrap round to
    // 4294967295.
    result.uid = uint32_t(std::max(getIntValueForKey(item, "uid", 0), 0));
    // The id is kept as text as well, because the group greeting sends ids as strings.
    result.uidText = getWholeStringValueForKey(item, "uid", "0");
    result.url = getWholeStringValueForKey(item, "url", "");
    result.score = getFloatValueValueForKey(item, "score", 0);
    return result;
}

} // namespace

StarFaceRequester StarFaceRequester::current()
{
    // The values are copied at the time of the call, so a requester should be taken anew for each
    // request rather than stored. deviceInfo() must not be null here.
    const auto& share = ShareData::sharedInstance();
    return { share.currentUid(), share.deviceInfo()->token, share.deviceInfo()->channelID };
}

std::shared_ptr<THttpAsyncAction> StarFaceRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    // A photo alone decides the kind of request; without one the same parameters go out as a GET.
    if (uploadImage)
        return TUpLoadImageAction::create(url, parameters, uploadImage, catalog, std::move(delegate));
    return THttpAsyncAction::create(url, "GET", parameters, catalog, std::move(delegate));
}

StarSearchReply StarSearchReply::read(const kit::Value& reply)
{
    StarSearchReply result;
    result.retcode = getIntValueForKey(reply, "retcode", 0);
    const kit::Value* data = kit::findValue(reply, "data");
    // Without an array, data stays unset, which callers can tell apart from an empty array,
    // meaning a search that found nobody.
    if (!data || !data->is_array())
        return result;
    result.data.emplace();
    // An item that is not an object still takes a place as a default result with uid 0, so
    // positions match the reply.
    for (const auto& item : *data)
        result.data->push_back(item.is_object() ? readResult(item) : StarResult {});
    return result;
}

GroupGreetingReply GroupGreetingReply::read(const kit::Value& reply)
{
    return { getIntValueForKey(reply, "retcode", 0), getIntValueForKey(reply, "sucnum", 0) };
}

StarListReply StarListReply::read(const kit::Value& reply)
{
    StarListReply result;
    result.retcode = getIntValueForKey(reply, "retcode", 0);
    const kit::Value* data = kit::findValue(reply, "data");
    if (!data || !data->is_array())
        return result;
    for (const auto& element : *data) {
        // Only the first entry of an object is read, its key as the index key and its array as the
        // names. Empty objects are skipped because begin() would have no entry to read.
        if (!element.is_object() || element.empty())
            continue;
        auto first = element.begin();
        std::vector<std::string> names;
        if (first.value().is_array()) {
            for (const auto& name : first.value()) {
                if (auto text = kit::stringValue(name))
                    names.emplace_back(ShownText::within(*text));
            }
        }
        // Both lists grow together, so starNames[i] belongs to starKeys[i]; a key without an array
        // gets an empty list of names.
        result.starKeys.push_back(first.key());
        result.starNames.push_back(std::move(names));
    }
    return result;
}

StarFaceRequest StarFaceRequests::getByName(const StarFaceRequester& requester, const std::string& name, int ageType,
    int scoreType)
{
    return { ServiceHosts::apiUrl("/app.php"),
        formatParameters("action=facefind&fun=getbyname&uid=%d&token=%@&channelid=%d&clientid=%d&name=%@&num=%d"
                         "&agetype=%d&scoretype=%d",
            requester.uid, requester.token, requester.channelID, kStarFaceClientId, name, kResultCount, ageType,
            scoreType),
        CATALOG_SEARCH, nullptr };
}

StarFaceRequest StarFaceRequests::getByUpload(const StarFaceRequester& requester,
    std::shared_ptr<const kit::ui::Image> photo, int ageType, int scoreType)
{
    return { ServiceHosts::apiUrl("/app.php"),
        formatParameters(
            "action=facefind&fun=getbyupload&uid=%d&token=%@&channelid=%d&clientid=%d&num=%d&agetype=%d&scoretype=%d",
            requester.uid, requester.token, requester.channelID, kStarFaceClientId, kResultCount, ageType, scoreType),
        CATALOG_SEARCH, std::move(photo) };
}

StarFaceRequest StarFaceRequests::sendGroupMails(const StarFaceRequester& requester,
    const std::vector<std::string>& uids)
{
    return { ServiceHosts::apiUrl("/msg/dosend_more.php"),
        formatParameters("from=%d&to=%@&token=%@&clientid=%d&src=2&by=starface&src=%d", requester.uid,
            recipientList(uids), requester.token, kStarFaceClientId, kGreetingSource),
        CATALOG_GROUP_GREETING, nullptr };
}

StarFaceRequest StarFaceRequests::superStarList(const StarFaceRequester& requester)
{
    // This request carries the same catalog number as the searches, so a delegate that sends both
    // cannot tell the replies apart by catalog.
    return { ServiceHosts::apiUrl("/app.php"),
        formatParameters("action=facefind&fun=superstarlist&uid=%d&token=%@&channelid=%d&clientid=%d&findall=%d",
            requester.uid, requester.token, requester.channelID, kStarFaceClientId, 1),
        CATALOG_STAR_LIST, nullptr };
}

} // namespace zelmora
