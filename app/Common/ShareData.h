#pragma once

// The one process-wide state that every screen and service reads to know who is signed in and how
// to talk about a member: the signed-in member (`curUserInfo`, uid 0 while nobody is), the device
// and login record, the device id kept in the keychain, the two code dictionaries of the bundle
// and their look-ups, the member's match settings and greeting state, and the intercept products.
//
// The code dictionaries (Modal/CodeDictionaries.h) and the intercept products
// (Modal/InterceptProducts.h) live below, where the member model reads them too; the operations
// here are the shared state's names for them.
//
// Main thread only, with two exceptions that the accessors below make safe: creation (the install
// report may be the first to ask, from its own thread), and reading the signed-in member and the
// device id from another thread (the install report and the cache clearing).

#include "Modal/CodeDictionaries.h"
#include "Modal/DeviceInfo.h"
#include "Modal/InterceptProducts.h"
#include "Modal/ProductInfo.h"
#include "Modal/UserInfo.h"
#include "kit/foundation/Value.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

class ShareData {
public:
    using ProductList = InterceptProducts::ProductList;

    static ShareData& sharedInstance();
    // Drops the instance so that the next sharedInstance() builds a new one (tests only; nothing
    // else may hold a reference across it).
    static void resetSharedInstance();

    void reloadResourceData();

    // Look-ups in the code dictionaries (CodeDictionaries).
    std::string getUserinfoDesFor(const kit::Value& valueCode, std::string_view property) const
    {
        return codes().getUserinfoDesFor(valueCode, property);
    }
    std::string quickGetUserinfoDesFor(const kit::Value& valueCode, std::string_view property,
        std::string_view fallback) const
    {
        return codes().quickGetUserinfoDesFor(valueCode, property, fallback);
    }
    std::optional<std::string> getUserinfoIndexFor(const kit::Value& text, std::string_view property, int index) const
    {
        return codes().getUserinfoIndexFor(text, property, index);
    }
    std::string getDesForProperty(std::string_view property, const kit::Value& userDic) const
    {
        return codes().getDesForProperty(property, userDic);
    }

    static bool isRangeType(std::string_view property) { return CodeDictionaries::isRangeType(property); }
    static bool isLocationType(std::string_view property) { return CodeDictionaries::isLocationType(property); }
    static bool isSubLocationType(std::string_view property) { return CodeDictionaries::isSubLocationType(property); }
    static bool isAnyLocationType(std::string_view property) { return CodeDictionaries::isAnyLocationType(property); }
    static bool isMatchType(std::string_view property) { return CodeDictionaries::isMatchType(property); }
    static bool isValueType(std::string_view property) { return CodeDictionaries::isValueType(property); }

    // Whether a screen addressed by the jump code may open; a visitor may only search and see the
    // welcome page.
    bool canUseTheModel(uint32_t jumpCode) const;

    std::string createDeviceID();
    std::string deviceID() const;
    void setDeviceID(std::string deviceID);
    // The MAC-address based device identifier (lower-case hex MD5), sent as `mac`.
    std::string deviceMAC() const;

    void loadCurrentUserConfig();
    void clearCurrentUserConfig();
    bool getMatchSetting() const { return m_systemSetting; }
    std::optional<std::string> getMatchSettingContent() const { return m_matchSettingContent; }
    void setSystemSetting(bool systemSetting) { m_systemSetting = systemSetting; }
    void setMatchSettingContent(std::optional<std::string> content) { m_matchSettingContent = std::move(content); }

    void addFateUser(uint32_t uid);
    bool isFateUsers(uint32_t uid) const;

    bool isNeedCheckAttachStampInfo() const;
    void doNotNotifyTodayForAttachStamp() { m_isSlientForAlertOnAttachStamp = true; }
    void setIsSlientForAlertOnAttachStamp(bool silent) { m_isSlientForAlertOnAttachStamp = silent; }
    std::optional<kit::Value> getSlientDateForAttachStampOnFate() const;

    bool isNeedSplashScreen() const;

    std::shared_ptr<UserInfo> curUserInfo() const;
    void setCurUserInfo(std::shared_ptr<UserInfo> userInfo);
    // The signed-in member's id, 0 while nobody is signed in; safe from any thread.
    uint32_t currentUid() const;
    bool isSignedIn() const { return currentUid() != 0; }
    const std::shared_ptr<DeviceInfo>& deviceInfo() const { return m_deviceInfo; }

    const std::optional<kit::Value>& userDictionary() const { return codes().userDictionary(); }
    const std::optional<kit::Value>& propertyDictionary() const { return codes().propertyDictionary(); }

    // Product kind ("fate", "mail", "wholookme", ...) -> the products offered when an action is
    // refused for lack of a service (InterceptProducts); empty after sign-out.
    const std::map<std::string, ProductList>& interceptProDict() const { return intercepts().interceptProDict(); }
    void setInterceptProDict(std::map<std::string, ProductList> products)
    {
        intercepts().setInterceptProDict(std::move(products));
    }
    bool hasInterceptProducts(const std::string& kind) const { return intercepts().hasInterceptProducts(kind); }
    void setInterceptTipDict(kit::Value tips) { intercepts().setInterceptTipDict(std::move(tips)); }

private:
    ShareData();

    static CodeDictionaries& codes() { return CodeDictionaries::shared(); }
    static InterceptProducts& intercepts() { return InterceptProducts::shared(); }
    void migrateLegacyMatchSetting(uint32_t uid);

    mutable std::mutex m_sharedMutex; // Guards the two values other threads read.
    std::shared_ptr<UserInfo> m_curUserInfo;
    std::string m_deviceID;

    std::shared_ptr<DeviceInfo> m_deviceInfo;
    std::optional<std::string> m_matchSettingContent;
    std::optional<std::set<uint32_t>> m_fateUsers;
    bool m_systemSetting = false;
    bool m_isSlientForAlertOnAttachStamp = false;
};

} // namespace zelmora
