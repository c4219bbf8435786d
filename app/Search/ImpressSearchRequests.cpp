/*
 * Builds the request for the member list of an impression and reads its reply. condition() chooses
 * one of three sources for the search filter and returns it as JSON text, which the caller passes
 * on to impressList(). Nothing is sent from here: the caller gets a filled SearchRequest.
 * ImpressSearchReply::read() turns the answer into counters and members.
 */
#include "Search/ImpressSearchRequests.h"

#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"
#include "Search/SearchConditionText.h"

#include "kit/foundation/Format.h"

#include <algorithm>
#include <array>

namespace zelmora {

namespace {

// The codes accepted from a stored set; other entries in it are ignored.
constexpr std::array<const char*, 6> kStoredCodes { "127", "128", "129", "130", "132", "100" };
// The order matters: fromWishes() puts the values into its format by position, so "127" becomes
// min_age and "136" work_location.
constexpr std::array<const char*, 6> kWishCodes { "127", "128", "129", "130", "132", "136" };

// The fallback filter: sex "f" searches ages 22 to 35, and any other value, also an empty one, 18
// to 22. An empty province counts as "0".
std::string byOwnSex(const SearchRequester& requester)
{
    const auto location = SearchConditionText::unquoted(requester.province.empty() ? "0" : requester.province);
    if (requester.sex == "f")
        return kit::format(R"({"work_location":%@,"min_age":22,"max_age":35})", location);
    return kit::format(R"({"work_location":%@,"min_age":18,"max_age":22})", location);
}

// Renames each stored code by the reference table. With "127" stored as "25" and the reference
// naming "127" as "min_age", the pair is min_age and 25. A code without a reference name is
// dropped, and if none remains the result is "{}".
std::string fromStoredSet(const kit::Value& storedSet, const kit::Value& reference)
{
    std::string items;
    for (const auto& item : storedSet.items()) {
        // A named reference, not a structured binding: clang before 16 cannot capture those.
        const std::string& code = item.key();
        const bool wanted =
            std::any_of(kStoredCodes.begin(), kStoredCodes.end(), [&](const char* c) { return code == c; });
        const std::string key = getWholeStringValueForKey(reference, code, "");
        if (!wanted || key.empty())
            continue;
        items += (items.empty() ? "" : ",") + SearchConditionText::quoted(key) + ":"
            + SearchConditionText::quoted(getWholeStringValueForKey(storedSet, code, ""));
    }
    return "{" + items + "}";
}

std::string fromWishes(const kit::Value& infoDic)
{
    std::array<std::string, 6> values;
    // A wish the member has not filled in goes out as "0", so all six fields are present.
    for (size_t i = 0; i < kWishCodes.size(); ++i)
        values[i] = SearchConditionText::unquoted(getWholeStringValueForKey(infoDic, kWishCodes[i], "0"));
    return kit::format(
        R"({"min_age":%@,"max_age":%@,"min_height":%@,"max_height":%@,"marriage":%@,"work_location":%@})", values[0],
        values[1], values[2], values[3], values[4], values[5]);
}

std::shared_ptr<UserInfo> carrier(const kit::Value& item)
{
    auto member = std::make_shared<UserInfo>();
    member->uid = uint32_t(getIntValueForKey(item, "uid", 0));
    member->nickName = getStringValueForKey(item, "3", "");
    member->sex = getWholeStringValueForKey(item, "2", "");
    member->birthday = getWholeStringValueForKey(item, "5", "");
    member->birthday_year = getWholeStringValueForKey(item, "6", "");
    member->degree = getWholeStringValueForKey(item, "104", "");
    member->salary = getWholeStringValueForKey(item, "114", "");
    // A negative height becomes 0 before the cast, which would otherwise wrap it to a huge number.
    member->height = uint32_t(std::max(0, getIntValueForKey(item, "112", 0)));
    member->avatarURL = getWholeStringValueForKey(item, "221", "");
    member->location = getWholeStringValueForKey(item, "100", "");
    member->subLocation = getWholeStringValueForKey(item, "101", "");
    member->marriage = getWholeStringValueForKey(item, "105", "");
    if (auto tags = item.find("dyyx"); tags != item.end())
        member->arrayImpress = *tags;
    // Comes after the birthday fields are filled, so that the age can be worked out from them.
    member->generateAge();
    return member;
}

} // namespace

ImpressSearchReply ImpressSearchReply::read(const kit::Value& reply)
{
    ImpressSearchReply read;
    read.retcode = getIntValueForKey(reply, "retcode", 0);
    read.num = getIntValueForKey(reply, "num", 0);
    read.p = getIntValueForKey(reply, "p", 0);
    // A missing list gives no members, and entries that are not objects are skipped, so the
    // members can be fewer than the reply's "num".
    for (const auto& item : getArrayValueForKey(reply, "list", kit::Value::array())) {
        if (item.is_object())
            read.members.push_back(carrier(item));
    }
    return read;
}

std::string ImpressSearchRequests::condition(const SearchRequester& requester,
    const std::optional<kit::Value>& storedSet, const kit::Value& reference)
{
    // A stored set wins whenever it is an object, even an empty one, which gives "{}". Next come
    // the wishes of a requester with a non-zero uid, and last the defaults by sex.
    if (storedSet && storedSet->is_object())
        return fromStoredSet(*storedSet, reference);
    if (requester.uid != 0)
        return fromWishes(requester.infoDic);
    return byOwnSex(requester);
}

SearchRequest ImpressSearchRequests::impressList(const SearchRequester& requester, const std::string& lang,
    int impressId, int page, const std::string& condition)
{
    SearchRequest request;
    request.url = ServiceHosts::shared().apiHost + "/app.php";
    request.httpMethod = "GET";
    // The arguments fill the placeholders strictly in order, so a new parameter needs its
    // placeholder and its argument at the same position.
    request.parameters =
        formatParameters("action=impress&fun=list&lang=%@&uid=%d&token=%@&impid=%d&p=%d&condition=%@&count=%d", lang,
            requester.uid, requester.token, impressId, page, condition, kPageSize);
    request.catalog = CATALOG_IMPRESS_LIST;
    return request;
}

} // namespace zelmora
