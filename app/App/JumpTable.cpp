#include "App/JumpTable.h"

#include "Common/ShareData.h"
#include "Connect/NSURL+MQAdditions.h"
#include "Connect/ParameterText.h"
#include "Handoff/EntranceCodes.h"
#include "Parent/PurchaseHandoffs.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Notice.h"
#include "kit/foundation/Value.h"
#include "kit/net/UrlEscaping.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace zelmora {

namespace {

using Parameter = std::optional<std::string>;

// Screens that take nothing from the jump.
const std::map<int, const char*> kPlainScreens = {
    { 7, "ChatHomeViewController" },
    { 302, "AccountViewController" },
    { 401, "FocusViewController" },
    { 408, "FindFateController" },
    { 413, "OnlineAlterViewController" },
    { 414, "AuthenticateListViewController" },
    { 501, "MapViewController" },
    { 502, "WhoLookMeViewController_iPhone" },
    { 503, "SquareShakeViewController" },
    { 505, "NearViewController" },
    { 506, "IntimateViewController" },
    { 508, "CupidArrowViewController" },
    { 509, "ImpressViewController" },
    { 510, "MeetViewController" },
    { 511, "BroadcastViewController" },
    { 514, "AppearanceViewController" },
    { 515, "TogetherSearchViewController" },
    { 602, "LifephotosViewController" },
};

constexpr const char* kPayPageId = "action=pay&pid=";

JumpAction present(ScreenRequest request, int code)
{
    request.jumpCode = code;
    return JumpAction::present(std::move(request));
}

JumpAction nothing(int code, const std::string& why)
{
    kit::log::notice("jump " + std::to_string(code) + " opens nothing: " + why);
    return JumpAction::nothing();
}

// A member or product id out of a parameter: its integer value, when that is a usable id.
std::optional<uint32_t> idOf(const Parameter& parameter)
{
    if (!parameter)
        return std::nullopt;
    long long value = kit::longLongValueOfText(*parameter);
    if (value <= 0 || value > INT32_MAX)
        return std::nullopt;
    return uint32_t(value);
}

std::string payPageId(const Parameter& parameter)
{
    return kPayPageId + kit::url::escapeParameterValue(parameter.value_or(""));
}

JumpAction buyCentre(int code, const Parameter& parameter, const JumpContext& context)
{
    if (!PurchaseHandoffs::isStoreChannel(context.channelID)) {
        ScreenRequest request("ServiceCenterViewController");
        request.fileModal = payPageId(parameter);
        return present(std::move(request), code);
    }
    ScreenRequest request("PurchaseViewController");
    request.adType = code;
    if (parameter && !parameter->empty())
        request.detailType = *parameter;
    return present(std::move(request), code);
}

JumpAction memberScreen(int code, const char* screen, const Parameter& parameter)
{
    auto uid = idOf(parameter);
    if (!uid)
        return nothing(code, "no member id");
    ScreenRequest request(screen);
    request.memberId = uid;
    if (code == 6)
        request.comeFrom = ComeFrom::MemberByJump;
    return present(std::move(request), code);
}

JumpAction giftPack(int code, const Parameter& parameter)
{
    auto pid = idOf(parameter);
    if (!pid)
        return nothing(code, "no product id");
    ScreenRequest request("GiftPackViewController");
    request.productId = int32_t(*pid);
    return present(std::move(request), code);
}

JumpAction webPage(int code, const std::optional<std::string>& address)
{
    if (!address)
        return nothing(code, "no page address on the service's hosts");
    ScreenRequest request("ZMAdMobWebViewController");
    request.url = *address;
    return present(std::move(request), code);
}

JumpAction serviceExchange(int code, const Parameter& parameter)
{
    ScreenRequest request("ServiceExchangeViewController");
    request.fileModal = parameter;
    return present(std::move(request), code);
}

JumpAction serviceCentre(int code, const Parameter& parameter)
{
    ScreenRequest request("ServiceCenterViewController");
    if (parameter && !parameter->empty())
        request.fileModal = payPageId(parameter);
    return present(std::move(request), code);
}

JumpAction segmented(int code, const char* screen, unsigned index)
{
    ScreenRequest request(screen);
    request.gotoIndex = index;
    return present(std::move(request), code);
}

JumpAction signIn(int code)
{
    ScreenRequest request("LoginViewController");
    request.comeFrom = ComeFrom::SignInByJump;
    return present(std::move(request), code);
}

JumpAction profileManager(int code)
{
    ScreenRequest request("ProfileManagerViewController");
    request.groupedStyle = true;
    return present(std::move(request), code);
}

std::optional<std::string> ownAddress(const Parameter& parameter, const JumpContext& context)
{
    if (!parameter || parameter->empty())
        return std::nullopt;
    return JumpTable::ownServiceAddress(*parameter, context.hosts);
}

// Codes whose screen takes something from the jump or the device.
std::optional<JumpAction> specialScreen(int code, const Parameter& parameter, const JumpContext& context)
{
    switch (code) {
    case 3: case 304: case 305: case 306: case 307: case 308:
        return buyCentre(code, parameter, context);
    case 6: return memberScreen(code, "UserInfoViewController", parameter);
    case 9: return signIn(code);
    case 11: return webPage(code, ownAddress(parameter, context));
    case 301: return serviceExchange(code, parameter);
    case 303: return serviceCentre(code, parameter);
    case 405: return profileManager(code);
    case 409: return webPage(code, JumpTable::activityPageAddress(context));
    case 410: return segmented(code, "MyGiftViewController", 0);
    case 411: return segmented(code, "MyGiftViewController", 1);
    case 412: return memberScreen(code, "GiftAccountViewController", parameter);
    case 604: return memberScreen(code, "GiftStoreViewController", parameter);
    case 605: return memberScreen(code, "TrustViewController", parameter);
    case 606: return giftPack(code, parameter);
    case 703: return segmented(code, "ChatHomeViewController", 0);
    case 705: return segmented(code, "ChatHomeViewController", 1);
    }
    return std::nullopt;
}

std::optional<int> tabOfCode(int code)
{
    switch (code) {
    case 0: case 1: case 2: case 4: return code;
    case 5: return 3;
    }
    return std::nullopt;
}

bool isMessageCode(int code)
{
    return code == 101 || code == 102 || code == 103 || code == 704;
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool sameHost(const kit::Url& address, const std::string& hostUrl)
{
    auto host = kit::Url::parse(hostUrl);
    return host && lowerCase(host->host()) == lowerCase(address.host()) && host->effectivePort() == address.effectivePort();
}

} // namespace

JumpAction JumpAction::tab(int index)
{
    JumpAction action = make(Kind::Tab);
    action.tabIndex = index;
    return action;
}

JumpAction JumpAction::messageCenter(unsigned code)
{
    JumpAction action = make(Kind::MessageCenter);
    action.messageCode = code;
    return action;
}

JumpAction JumpAction::present(ScreenRequest request)
{
    JumpAction action = make(Kind::Present);
    action.screen = std::move(request);
    return action;
}

JumpContext JumpContext::current()
{
    auto& shareData = ShareData::sharedInstance();
    const auto& device = *shareData.deviceInfo();
    JumpContext context;
    context.channelID = device.channelID;
    context.clientID = device.clientID;
    context.uid = shareData.currentUid();
    if (auto member = shareData.curUserInfo())
        context.sex = member->sex;
    context.appVer = device.appVer;
    context.appLang = device.appLang;
    context.hosts = ServiceHosts::shared();
    return context;
}

JumpAction JumpTable::actionForCode(int code, const std::optional<std::string>& parameter, const JumpContext& context)
{
    if (code < 0)
        return JumpAction::dismiss();
    if (auto tab = tabOfCode(code))
        return JumpAction::tab(*tab);
    if (isMessageCode(code))
        return JumpAction::messageCenter(unsigned(code));
    if (code == 10)
        return JumpAction::welcome();
    if (auto plain = kPlainScreens.find(code); plain != kPlainScreens.end())
        return present(ScreenRequest(plain->second), code);
    if (auto special = specialScreen(code, parameter, context))
        return *special;
    return nothing(code, "no screen has this code");
}

unsigned JumpTable::tranlateTabbarIndexToAdIndex(unsigned index)
{
    if (index == 3)
        return 5;
    return index > 4 ? 0 : index;
}

unsigned JumpTable::tranlateAdIndexToTabbarIndexOrOtherIndex(unsigned index)
{
    return index == 5 || index == 7 ? 3 : index;
}

std::string JumpTable::activityPageAddress(const JumpContext& context)
{
    return context.hosts.webHost + "/w/appm15/iphone/hdzq.jsp?"
        + formatParameters("uid=%u&sex=%@&clientid=%u&channelid=%u&ver=%@&lang=%@", context.uid, context.sex,
            context.clientID, context.channelID, context.appVer, context.appLang);
}

std::optional<std::string> JumpTable::ownServiceAddress(const std::string& address, const ServiceHosts& hosts)
{
    auto url = smartURLForMyString(address);
    if (!url)
        return std::nullopt;
    for (const std::string* host : { &hosts.apiHost, &hosts.apiHost2, &hosts.webHost, &hosts.mobileWebHost,
             &hosts.markerHost, &hosts.adHost, &hosts.storeHost }) {
        if (sameHost(*url, *host))
            return url->absoluteString();
    }
    return std::nullopt;
}

} // namespace zelmora
