#pragma once

// What the application frame asks of a screen it does not build itself: the screen (by the
// system's class name) and the values to set on it before it is shown. Jump codes, tabs, the
// welcome page and the mail compose screen all go through one ScreenRegistry with such requests,
// so a feature's screen joins the frame by registering a factory for its name.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

class Gift;
class GiftType;
class UserInfo;

struct ScreenRequest {
    ScreenRequest() = default;
    explicit ScreenRequest(std::string screenName)
        : screen(std::move(screenName))
    {
    }

    std::string screen;                  // "UserInfoViewController", "LoginViewController", ...
    int jumpCode = -1;                   // The jump code that asked for it; -1 for tab roots and the like.
    std::optional<uint32_t> comeFrom;    // `setCome_from:`
    std::optional<uint32_t> memberId;    // `setCurUser:` / `setTheUser:` (a new member with this uid), `setSendUid:`
    std::shared_ptr<UserInfo> member;    // `setCurUser:` with the whole member, from a member list
    std::vector<std::shared_ptr<UserInfo>> entries; // `setEntries:`: the members a list starts with
    std::optional<int32_t> productId;    // `setGift:` (a new gift with this `pid`)
    std::shared_ptr<Gift> gift;          // `setGift:` with the whole gift (a pack bought as a product)
    std::vector<std::shared_ptr<GiftType>> giftTypes; // `setDataSource:`: owned gifts already loaded
    std::optional<unsigned> gotoIndex;   // `setGotoIndex:`: the starting segment
    std::optional<int> sortType;         // `CharmViewController::setSortType:`
    std::optional<int> adType;           // `PurchaseViewController::setAdType:`
    std::optional<std::string> detailType; // `PurchaseViewController::setDetailType:`
    std::optional<std::string> fileModal;  // `ServiceBaseViewController::setFileModal:`: the page id
    std::optional<std::string> url;        // The address a web page screen loads.
    bool groupedStyle = false;           // Created with the grouped table style.
    bool needAddBackEntry = false;       // `RegisterTypeViewController::setNeedAddBackEntry:`
    std::string title;                   // Tab roots: the tab's title, which a placeholder shows.

    bool operator==(const ScreenRequest&) const = default;
};

} // namespace zelmora
