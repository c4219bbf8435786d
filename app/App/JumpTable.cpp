/*
 * Decides what a jump code does without doing it. actionForCode() tries dismissal, tabs, message
 * codes, the welcome page, the plain screens and then the special screens, and the first match
 * becomes a JumpAction. The helpers for special screens check the parameter, fill a ScreenRequest
 * and pass it through the local present(), which adds the code. What they need besides code and
 * parameter comes in a JumpContext, so the same inputs give the same action. A code without a
 * screen, or with an unusable id or address, is logged and gives Nothing.
 */
#include "App/JumpTable.h"

#include "Common/JumpCodes.h"
#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Handoff/EntranceCodes.h"
#include "Parent/PurchaseHandoffs.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Notice.h"
#include "kit/foundation/Value.h"
#include "kit/net/UrlEscaping.h"

#include <map>

namespace zelmora {

namespace {

using Parameter = std::optional<std::string>;

// Screens that take nothing from the jump.
const std::map<uint32_t, const char*> kPlainScreens = {
    { JumpCode::ChatHome, "ChatHomeViewController" },
    { JumpCode::AccountCentre, "AccountViewController" },
    { JumpCode::Focus, "FocusViewController" },
    { JumpCode::FindFate, "FindFateController" },
    { JumpCode::OnlineAlert, "OnlineAlterViewController" },
    { JumpCode::Authentication, "AuthenticateListViewController" },
    { JumpCode::Map, "MapViewController" },
    { JumpCode::WhoLookedAtMe, "WhoLookMeViewController_iPhone" },
    { JumpCode::Shake, "SquareShakeViewController" },
    { JumpCode::Nearby, "NearViewController" },
    { JumpCode::Intimate, "IntimateViewController" },
    { JumpCode::CupidArrow, "CupidArrowViewController" },
    { JumpCode::Impress, "ImpressViewController" },
    { JumpCode::Meet, "MeetViewController" },
    { JumpCode::Broadcast, "BroadcastViewController" },
    { JumpCode::Appearance, "AppearanceViewController" },
    { JumpCode::TogetherSearch, "TogetherSearchViewController" },
    { JumpCode::LifePhotos, "LifephotosViewController" },
};

constexpr const char* kPayPageId = "action=pay&pid=";

// Puts the jump code into the request, so a screen knows which code opened it even when several
// codes share one screen.
JumpAction present(ScreenRequest request, uint32_t code)
{
    request.jumpCode = int(code);
    return JumpAction::present(std::move(request));
}

// Ends a jump that can't be followed: the reason goes to the log and the router does nothing.
JumpAction nothing(uint32_t code, const std::string& why)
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
    // The range is tested on the wide value, before it is narrowed. "2147483647" passes, while
    // "2147483648", "0" and "-5" give nothing.
    if (value <= 0 || value > INT32_MAX)
        return std::nullopt;
    return uint32_t(value);
}

// Builds the pay page's id from the product: "12" gives "action=pay&pid=12", and a missing
// parameter leaves the pid empty. Escaping keeps outside text within the one value.
std::string payPageId(const Parameter& parameter)
{
    return kPayPageId + kit::url::escapeParameterValue(parameter.value_or(""));
}

JumpAction buyCentre(uint32_t code, const Parameter& parameter, const JumpContext& context)
{
    // The channel decides where buying happens: a store channel gets the purchase screen, any
    // other the service centre opened at its pay page.
    if (!PurchaseHandoffs::isStoreChannel(context.channelID)) {
        ScreenRequest request("ServiceCenterViewController");
        request.fileModal = payPageId(parameter);
        return present(std::move(request), code);
    }
    ScreenRequest request("PurchaseViewController");
    // The code doubles as the purchase type, which tells the screen which of the buy codes was
    // asked for.
    request.adType = int(code);
    // An empty parameter is treated like a missing one, and detailType keeps its default.
    if (parameter && !parameter->empty())
        request.detailType = *parameter;
    return present(std::move(request), code);
}

// Shared by the screens that show something of one member. Without a usable id no screen is
// requested; only MemberPage also records where the visit came from.
JumpAction memberScreen(uint32_t code, const char* screen, const Parameter& parameter)
{
    auto uid = idOf(parameter);
    if (!uid)
        return nothing(code, "no member id");
    ScreenRequest request(screen);
    request.memberId = uid;
    if (code == JumpCode::MemberPage)
        request.comeFrom = ComeFrom::MemberByJump;
    return present(std::move(request), code);
}

JumpAction giftPack(uint32_t code, const Parameter& parameter)
{
    auto pid = idOf(parameter);
    if (!pid)
        return nothing(code, "no product id");
    ScreenRequest request("GiftPackViewController");
    // The conversion can't overflow, since idOf() lets nothing above INT32_MAX through.
    request.productId = int32_t(*pid);
    return present(std::move(request), code);
}

// Expects an address that is already settled: for WebPage it comes from ownAddress(), for
// ActivityPage it is built on the web host. An empty optional means the parameter was missing or
// refused.
JumpAction webPage(uint32_t code, const std::optional<std::string>& address)
{
    if (!address)
        return nothing(code, "no page address on the service's hosts");
    ScreenRequest request("ZMAdMobWebViewController");
    request.url = *address;
    return present(std::move(request), code);
}

// Hands the parameter over as it came, even when it is absent, without the pay page prefix that
// serviceCentre() adds.
JumpAction serviceExchange(uint32_t code, const Parameter& parameter)
{
    ScreenRequest request("ServiceExchangeViewController");
    request.fileModal = parameter;
    return present(std::move(request), code);
}

JumpAction serviceCentre(uint32_t code, const Parameter& parameter)
{
    ScreenRequest request("ServiceCenterViewController");
    // Without a parameter the centre opens with no page chosen; buyCentre() by contrast sets a pay
    // page even then.
    if (parameter && !parameter->empty())
        request.fileModal = payPageId(parameter);
    return present(std::move(request), code);
}

// Lets one screen serve two codes that differ only in the opening segment: GiftsReceived opens
// MyGiftViewController at 0 and GiftsGiven opens it at 1.
JumpAction segmented(uint32_t code, const char* screen, unsigned index)
{
    ScreenRequest request(screen);
    request.gotoIndex = index;
    return present(std::move(request), code);
}

JumpAction signIn(uint32_t code)
{
    ScreenRequest request("LoginViewController");
    request.comeFrom = ComeFrom::SignInByJump;
    return present(std::move(request), code);
}

JumpAction profileManager(uint32_t code)
{
    ScreenRequest request("ProfileManagerViewController");
    request.groupedStyle = true;
    return present(std::move(request), code);
}

// Passes on the address that the hosts accept as their own, or nothing. An empty text isn't put to
// them at all.
std::optional<std::string> ownAddress(const Parameter& parameter, const JumpContext& context)
{
    if (!parameter || parameter->empty())
        return std::nullopt;
    return context.hosts.ownServiceAddress(*parameter);
}

// Codes whose screen takes something from the jump or the device.
std::optional<JumpAction> specialScreen(uint32_t code, const Parameter& parameter, const JumpContext& context)
{
    // The buy codes are matched as an inclusive range, ahead of the switch. A code placed between
    // BuyStamps and BuyMailRead would therefore open the buying screens, whatever cases follow.
    if (code == JumpCode::BuyCentre || (code >= JumpCode::BuyStamps && code <= JumpCode::BuyMailRead))
        return buyCentre(code, parameter, context);
    switch (code) {
    case JumpCode::MemberPage:
        return memberScreen(code, "UserInfoViewController", parameter);
    case JumpCode::SignIn:
        return signIn(code);
    case JumpCode::WebPage:
        return webPage(code, ownAddress(parameter, context));
    case JumpCode::ServiceExchange:
        return serviceExchange(code, parameter);
    case JumpCode::ServiceCentre:
        return serviceCentre(code, parameter);
    case JumpCode::ProfileManager:
        return profileManager(code);
    case JumpCode::ActivityPage:
        return webPage(code, JumpTable::activityPageAddress(context));
    case JumpCode::GiftsReceived:
        return segmented(code, "MyGiftViewController", 0);
    case JumpCode::GiftsGiven:
        return segmented(code, "MyGiftViewController", 1);
    case JumpCode::GiftAccount:
        return memberScreen(code, "GiftAccountViewController", parameter);
    case JumpCode::GiftStore:
        return memberScreen(code, "GiftStoreViewController", parameter);
    case JumpCode::Trust:
        return memberScreen(code, "TrustViewController", parameter);
    case JumpCode::GiftPack:
        return giftPack(code, parameter);
    case JumpCode::ChatFriends:
        return segmented(code, "ChatHomeViewController", 0);
    case JumpCode::ChatContacts:
        return segmented(code, "ChatHomeViewController", 1);
    }
    // No value means that the code is unknown here. That differs from a Nothing action, which
    // means the code is known but its parameter was refused.
    return std::nullopt;
}

// The first four codes equal their tab index and are returned as they are; SquareTab is the
// exception and needs the constant.
std::optional<int> tabOfCode(uint32_t code)
{
    switch (code) {
    case JumpCode::MatchTab:
    case JumpCode::MailTab:
    case JumpCode::SearchTab:
    case JumpCode::OwnPageTab:
        return int(code);
    case JumpCode::SquareTab:
        return int(JumpTable::kSquareTabIndex);
    }
    return std::nullopt;
}

bool isMessageCode(uint32_t code)
{
    return code == JumpCode::MailUnread || code == JumpCode::MailInbox || code == JumpCode::MailOutbox
        || code == JumpCode::Conversations;
}

} // namespace

// make() leaves the other fields at their defaults, so two actions for the same tab compare equal
// under the defaulted operator.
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

// Copies the state of this moment. The device record must exist already, as it is dereferenced at
// once. Without a member record, sex stays empty.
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

JumpAction JumpTable::actionForCode(int signedCode, const std::optional<std::string>& parameter,
    const JumpContext& context)
{
    // Tested while the code is still signed: converted first, -1 would become 4294967295 and count
    // as an unknown code.
    if (signedCode < 0)
        return JumpAction::dismiss();
    const auto code = uint32_t(signedCode);
    if (auto tab = tabOfCode(code))
        return JumpAction::tab(*tab);
    if (isMessageCode(code))
        return JumpAction::messageCenter(code);
    if (code == JumpCode::WelcomePage)
        return JumpAction::welcome();
    // These screens drop the parameter silently, whatever it holds.
    if (auto plain = kPlainScreens.find(code); plain != kPlainScreens.end())
        return present(ScreenRequest(plain->second), code);
    // Tests whether there is an action, not its kind, so a Nothing from a refused parameter is
    // returned here and not logged again below.
    if (auto special = specialScreen(code, parameter, context))
        return *special;
    return nothing(code, "no screen has this code");
}

unsigned JumpTable::tranlateTabbarIndexToAdIndex(unsigned index)
{
    // Needed before the general rule, which would return 3 unchanged. Index 2 stays 2, 4 stays 4,
    // and 5 becomes MatchTab.
    if (index == kSquareTabIndex)
        return JumpCode::SquareTab;
    return index > kLastTabIndex ? JumpCode::MatchTab : index;
}

unsigned JumpTable::tranlateAdIndexToTabbarIndexOrOtherIndex(unsigned index)
{
    // Undoes the translation above for tabs 0 to 4: tab 3 becomes SquareTab and comes back as 3.
    // Other codes pass through, so a result above 4, such as 409, is not a tab.
    return index == JumpCode::SquareTab || index == JumpCode::ChatHome ? kSquareTabIndex : index;
}

std::string JumpTable::activityPageAddress(const JumpContext& context)
{
    // The arguments must keep the order of the placeholders, %u for numbers and %@ for text. For a
    // visitor the query starts with uid=0 and an empty sex.
    return context.hosts.webHost + "/w/appm15/iphone/hdzq.jsp?"
        + formatParameters("uid=%u&sex=%@&clientid=%u&channelid=%u&ver=%@&lang=%@", context.uid, context.sex,
            context.clientID, context.channelID, context.appVer, context.appLang);
}

} // namespace zelmora
