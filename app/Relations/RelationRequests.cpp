/*
 * Builds the URL, the parameter text and the catalog number of each relation request. A caller
 * takes a snapshot of the signed-in member with RelationRequester::current(), hands it to a
 * builder, and turns the result into a network action with action(). The catalog is what a
 * screen's reply handlers tell requests apart by. Lists, removals and details share numbers (1,
 * 100 and 101 each serve several requests), so a number identifies a request only within the
 * screen that sent it.
 */
#include "Relations/RelationRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Modal/ClientId.h"
#include "Modal/DeviceInfo.h"

#include "kit/foundation/Localized.h"

namespace zelmora {

namespace {

constexpr int kOrderByFollowTime = 1;
constexpr int kGroupGreetingSource = 2;

// The separator is left out while the result is still empty, so {"7", "8"} gives "7,8" and an
// empty list gives an empty text.
std::string joined(const std::vector<std::string>& texts, const char* separator)
{
    std::string result;
    for (const auto& text : texts)
        result += (result.empty() ? "" : separator) + text;
    return result;
}

} // namespace

RelationRequester RelationRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    const auto& device = *share.deviceInfo();
    auto languages = kit::preferredLanguages();
    // The values are matched to the fields of RelationRequester by position. Several neighbours
    // are strings, so a swapped pair would still compile and send the wrong text; keep both orders
    // in step. The language list is tested because front() on an empty vector is undefined.
    return { share.currentUid(), device.token, device.appVer, share.getMatchSetting(), share.getMatchSettingContent(),
        device.appLang, languages.empty() ? std::string() : languages.front() };
}

// The delegate is handed on as a weak pointer, so this call does not make the request an owner of
// the screen.
std::shared_ptr<THttpAsyncAction> RelationRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    return THttpAsyncAction::create(url, "GET", parameters, catalog, std::move(delegate));
}

// The numbers in userinfotypes are exactly the keys WhoLookMeReply reads under "info"; change the
// two together.
RelationRequest RelationRequests::whoLookMe(const RelationRequester& requester)
{
    return { ServiceHosts::apiUrl("/relation/get_wholookme_info.php"),
        formatParameters("uid=%d&token=%@&userinfotypes=[2,3,5,6,104,105,100,101,114,112,221,232]&clientid=%d",
            requester.uid, requester.token, kClientId),
        CATALOG_LIST };
}

// The position in the vector becomes the key, and an empty vector gives "{}". Quotes and braces
// stay plain here because the whole text later goes out as one parameter value and is escaped
// there.
std::string RelationRequests::recipientList(const std::vector<std::string>& uids)
{
    std::string list = "{";
    for (size_t index = 0; index < uids.size(); ++index)
        list += kit::format(index ? ",%d:'%@'" : "%d:'%@'", int(index), uids[index]);
    return list + "}";
}

RelationRequest RelationRequests::groupGreeting(const RelationRequester& requester,
    const std::vector<std::string>& uids)
{
    // The two forms differ in more than the text: the service's greeting is asked for with
    // withtype=1, the member's own goes out as subject and content. An own greeting that was never
    // set is sent as empty content.
    auto to = recipientList(uids);
    std::string parameters = requester.systemGreeting
        ? formatParameters("from=%d&to=%@&withtype=1&token=%@&clientid=%d&src=%d", requester.uid, to, requester.token,
            kClientId, kGroupGreetingSource)
        : formatParameters("from=%d&to=%@&subject=sent_from_iphone&content=%@&token=%@&clientid=%d&src=%d",
            requester.uid, to, requester.greeting.value_or(""), requester.token, kClientId, kGroupGreetingSource);
    return { ServiceHosts::apiUrl("/msg/dosend_more.php"), std::move(parameters), CATALOG_GROUP_GREETING };
}

// The usertype numbers cover every numbered key that readCommon() in the members reply reads: 2,
// 3, 21, 100, 101, 104, 105, 112, 114 and 221. Removing one here would leave that field
// unrequested.
RelationRequest RelationRequests::focusPage(const RelationRequester& requester, int page)
{
    return { ServiceHosts::apiUrl("/app.php"),
        formatParameters("action=attention&uid=%d&token=%@&fun=list&p=%d&page_size=%d"
                         "&usertype=[2,3,5,6,21,100,101,104,105,112,114,221]&ver=%@&clientid=%d&order=%d",
            requester.uid, requester.token, page, FOCUS_PAGE_SIZE, requester.appVer, kClientId, kOrderByFollowTime),
        CATALOG_LIST };
}

// Unlike its neighbours this one is built on apiHost2, and its lang is the device's first
// preferred language, not the app's.
RelationRequest RelationRequests::activityPage(const RelationRequester& requester, int page)
{
    return { ServiceHosts::shared().apiHost2 + "/app.php",
        formatParameters("action=attentionNew&fun=dynamicinfo&uid=%d&code=9&token=%@&p=%d&page_size=%d&lang=%@",
            requester.uid, requester.token, page, FOCUS_PAGE_SIZE, requester.preferredLanguage),
        CATALOG_ACTIVITY };
}

RelationRequest RelationRequests::mailPermission(const RelationRequester& requester, uint32_t toUid, unsigned src)
{
    // The format names lang twice, so appLang has to be passed twice; the values are matched by
    // position.
    return { ServiceHosts::apiUrl("/msg/send.php"),
        formatParameters("from=%d&to=%d&token=%@&clientid=%d&lang=%@&src=%d&lang=%@", requester.uid, toUid,
            requester.token, kClientId, requester.appLang, src, requester.appLang),
        CATALOG_MAIL_PERMISSION };
}

RelationRequest RelationRequests::blacklist(const RelationRequester& requester)
{
    // "fals" is what the service expects.
    return { ServiceHosts::apiUrl("/app.php"),
        formatParameters(
            "action=attention&fun=stop&uid=%d&reverse=fals&usertype=[2,3,5,6,21,100,101,104,105,112,114,221]"
            "&token=%@",
            requester.uid, requester.token),
        CATALOG_LIST };
}

// Shares its catalog with endReminder(), so one removal handler can serve both lists.
RelationRequest RelationRequests::unblock(const RelationRequester& requester, uint32_t blackUid)
{
    return { ServiceHosts::apiUrl("/relation/http_blacklist.php"),
        formatParameters("uid=%d&type=delete&black_uid=%d&mod=0&token=%@", requester.uid, blackUid, requester.token),
        CATALOG_REMOVE };
}

RelationRequest RelationRequests::reminders(const RelationRequester& requester)
{
    return { ServiceHosts::apiUrl("/app.php"),
        formatParameters("action=onlinetellme&fun=listonline&uid=%d&usertype=[2,3,5,6,21,100,101,104,105,112,114,221]"
                         "&token=%@",
            requester.uid, requester.token),
        CATALOG_LIST };
}

RelationRequest RelationRequests::endReminder(const RelationRequester& requester, uint32_t discardUid)
{
    return { ServiceHosts::apiUrl("/app.php"),
        formatParameters("action=onlinetellme&fun=discardonline&uid=%d&discarduid=%d&token=%@", requester.uid,
            discardUid, requester.token),
        CATALOG_REMOVE };
}

// Here page is the number of the page and pagenum its size, unlike the p and page_size of the
// focus list.
RelationRequest RelationRequests::contactsPage(const RelationRequester& requester, int page)
{
    return { ServiceHosts::apiUrl("/mobile/get_relation_charm.php"),
        formatParameters("uid=%d&token=%@&page=%d&pagenum=%d", requester.uid, requester.token, page,
            CONTACTS_PAGE_SIZE),
        CATALOG_CONTACTS };
}

// Nothing is split here: the caller cuts the uids into groups and numbers them. With groups of 20,
// 45 uids take three calls, under catalogs 101, 102 and 103.
RelationRequest RelationRequests::memberDetails(const RelationRequester& requester,
    const std::vector<std::string>& uids, uint32_t catalog)
{
    return { ServiceHosts::apiUrl("/uic/multiinfoquery.php"),
        formatParameters("uid=%d&token=%@&uids=[%@]&userinfotypes=[221,2,3,5,6,112,100,101,104,114]&clientid=%d",
            requester.uid, requester.token, joined(uids, ","), kClientId),
        catalog };
}

} // namespace zelmora
