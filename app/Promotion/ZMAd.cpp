/*
 * Turns one JSON entry into an ad: the constructor takes over the plain fields, then readTarget
 * works out the jump code and its parameter. A web target is kept whole as the link; any other
 * target is parsed as a query string from which both are drawn. The static helpers keep no state,
 * so the web page screen and the reply readers call them without an ad.
 */
#include "Promotion/ZMAd.h"

#include "Connect/NSURL+MQAdditions.h"
#include "Extends/NSDictionary+Additions.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Value.h"

#include <cctype>
#include <limits>

namespace zelmora {

namespace {

constexpr std::string_view kScreenPrefix = "iPhone_";

// Keeps a missing value apart from a present one: nothing comes back when the key is absent or its
// value has no text, which lets callers choose their own fallback.
std::optional<std::string> adTextOf(const kit::Value& dictionary, std::string_view key)
{
    const kit::Value* found = kit::findValue(dictionary, key);
    return found ? kit::stringValue(*found) : std::nullopt;
}

} // namespace

std::shared_ptr<ZMAd> ZMAd::adWithJsonDictionary(const kit::Value& dictionary)
{
    return std::make_shared<ZMAd>(dictionary);
}

ZMAd::ZMAd(const kit::Value& dictionary)
    : adId(uint32_t(getIntValueForKey(dictionary, "ad_id", 0)))
    , showType(getIntValueForKey(dictionary, "showType", kTextAd))
    , content(getStringValueForKey(dictionary, "content", ""))
    , extData(getWholeStringValueForKey(dictionary, "link_color", ""))
{
    resUrl = imageAddressOf(dictionary);
    readTarget(dictionary);
}

std::string ZMAd::imageAddressOf(const kit::Value& dictionary)
{
    return adTextOf(dictionary, "imageUrl").value_or(getWholeStringValueForKey(dictionary, "link_img", ""));
}

void ZMAd::readTarget(const kit::Value& dictionary)
{
    std::string target = getWholeStringValueForKey(dictionary, "target", "");
    if (getWholeStringValueForKey(dictionary, "actionType", "") == "www") {
        go = kWebPageJump;
        link = target;
        return;
    }
    kit::Value query = parseURLQueryString(target);
    auto action = adTextOf(query, "action");
    auto code = action ? jumpCodeOfAction(*action) : std::nullopt;
    // Without a jump code the ad keeps go at 0 and has no link.
    if (!code)
        return;
    go = *code;
    // "ext" belongs to the entry, not to the target, and goes before the target's "file".
    if ((link = adTextOf(dictionary, "ext")))
        return;
    auto file = adTextOf(query, "file");
    if (!file)
        return;
    // Both are taken out so that only the further pairs follow the file:
    // "action=iPhone_5&file=a&x=1" gives go 5 and link "a&x=1".
    query.erase("action");
    query.erase("file");
    link = *file + "&" + normalizedRequestParameters(query);
}

std::string ZMAd::normalizedRequestParameters(const kit::Value& dictionary)
{
    std::string text;
    if (!dictionary.is_object())
        return text;
    for (const auto& [key, value] : dictionary.items()) {
        if (!text.empty())
            text += "&";
        text += kit::format("%@=%@", key, kit::stringValue(value).value_or(""));
    }
    return text;
}

std::optional<uint32_t> ZMAd::jumpCodeOfAction(std::string_view action)
{
    size_t start = action.find(kScreenPrefix);
    if (start == std::string_view::npos)
        return std::nullopt;
    uint64_t code = 0;
    // Capping at every digit keeps the product within 64 bits however long the number is, and lets
    // the result fit a signed 32-bit int. "iPhone_12ab" gives 12.
    for (size_t at = start + kScreenPrefix.size(); at < action.size() && std::isdigit(uint8_t(action[at])); ++at)
        code = std::min<uint64_t>(code * 10 + uint64_t(action[at] - '0'), std::numeric_limits<int32_t>::max());
    return uint32_t(code);
}

std::string ZMAd::fileAndServiceName(const kit::Value& query)
{
    std::string parameter = adTextOf(query, "file").value_or("");
    if (auto serviceName = adTextOf(query, "service_name"))
        parameter += kit::format("&service_name=%@", *serviceName);
    return parameter;
}

} // namespace zelmora
