#include "Common/ShareData.h"

#include "Common/KeychainItemWrapper.h"
#include "Common/ZelmoraLocalData.h"
#include "Extends/NSDictionary+Additions.h"
#include "kit/foundation/Archive.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/TimeZone.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/services/DeviceIdentifier.h"

#include <atomic>

namespace zelmora {

namespace {

constexpr const char* kDeviceIdIdentifier = "zelmora.deviceid";

std::mutex s_instanceMutex;
std::unique_ptr<ShareData> s_instance;
std::atomic<ShareData*> s_published { nullptr };

bool isOneOf(std::string_view property, std::initializer_list<std::string_view> codes)
{
    return std::find(codes.begin(), codes.end(), property) != codes.end();
}

// The code after a pair's first code: "127" -> "128".
std::string nextCode(std::string_view property)
{
    return std::to_string(kit::intValueOfText(property) + 1);
}

const kit::Value& entryOf(const kit::Value& dictionary, const std::string& key)
{
    static const kit::Value absent;
    const kit::Value* entry = kit::findValue(dictionary, key);
    return entry ? *entry : absent;
}

std::optional<kit::Value> loadBundleDictionary(const char* name)
{
    auto path = kit::Bundle::main().pathForResource(name, "plist");
    if (!path)
        return std::nullopt;
    auto dictionary = kit::Archive::read(*path);
    if (!dictionary || !dictionary->is_object()) {
        kit::log::warning(std::string("bundle: cannot read the code dictionary ") + name);
        return std::nullopt;
    }
    return dictionary;
}

} // namespace

ShareData& ShareData::sharedInstance()
{
    if (ShareData* instance = s_published.load(std::memory_order_acquire))
        return *instance;
    std::lock_guard lock(s_instanceMutex);
    if (!s_instance) {
        s_instance.reset(new ShareData());
        s_published.store(s_instance.get(), std::memory_order_release);
    }
    return *s_instance;
}

void ShareData::resetSharedInstance()
{
    std::lock_guard lock(s_instanceMutex);
    s_published.store(nullptr, std::memory_order_release);
    s_instance.reset();
}

ShareData::ShareData()
    : m_curUserInfo(std::make_shared<UserInfo>())
    , m_deviceInfo(std::make_shared<DeviceInfo>())
{
    reloadResourceData();
    m_fateUsers.emplace();
    createDeviceID();
}

void ShareData::reloadResourceData()
{
    m_userDictionary = loadBundleDictionary("zmdic");
    m_propertyDictionary = loadBundleDictionary("zmProDic");
}

std::shared_ptr<UserInfo> ShareData::curUserInfo() const
{
    std::lock_guard lock(m_sharedMutex);
    return m_curUserInfo;
}

void ShareData::setCurUserInfo(std::shared_ptr<UserInfo> userInfo)
{
    if (!userInfo)
        userInfo = std::make_shared<UserInfo>(); // Signed out is an empty member, never no member.
    std::lock_guard lock(m_sharedMutex);
    m_curUserInfo = std::move(userInfo);
}

uint32_t ShareData::currentUid() const
{
    std::lock_guard lock(m_sharedMutex);
    return m_curUserInfo->uid;
}

std::string ShareData::deviceID() const
{
    std::lock_guard lock(m_sharedMutex);
    return m_deviceID;
}

void ShareData::setDeviceID(std::string deviceID)
{
    std::lock_guard lock(m_sharedMutex);
    m_deviceID = std::move(deviceID);
}

// The id outlives reinstalls and sign-ins because it is kept in the keychain; it is made only when
// the keychain has none.
std::string ShareData::createDeviceID()
{
    KeychainItemWrapper wrapper(kDeviceIdIdentifier, std::nullopt);
    std::string deviceID = wrapper.objectForKey(kSecValueData);
    if (deviceID.empty()) {
        deviceID = kit::services::DeviceIdentifier::sharedIdentifier();
        wrapper.setObject(deviceID, kSecValueData);
    }
    setDeviceID(deviceID);
    return deviceID;
}

std::string ShareData::deviceMAC() const
{
    return kit::services::DeviceIdentifier::macBasedIdentifier();
}

bool ShareData::isRangeType(std::string_view property)
{
    return isOneOf(property, { "127", "129" });
}

bool ShareData::isLocationType(std::string_view property)
{
    return isOneOf(property, { "100", "102", "136", "185" });
}

bool ShareData::isSubLocationType(std::string_view property)
{
    return isOneOf(property, { "101", "103", "137", "186" });
}

bool ShareData::isAnyLocationType(std::string_view property)
{
    return isLocationType(property) || isSubLocationType(property);
}

bool ShareData::isMatchType(std::string_view property)
{
    int code = kit::intValueOfText(property);
    return code >= 127 && code <= 138;
}

bool ShareData::isValueType(std::string_view property)
{
    return isOneOf(property, { "112", "113" });
}

const kit::Value* ShareData::codeDictionary(std::string_view property) const
{
    if (!m_userDictionary)
        return nullptr;
    const kit::Value* dictionary = kit::findValue(*m_userDictionary, property);
    return dictionary && dictionary->is_object() ? dictionary : nullptr;
}

std::string ShareData::getUserinfoDesFor(const kit::Value& valueCode, std::string_view property) const
{
    if (!valueCode.is_string())
        return {};
    std::string_view dictionaryCode = isSubLocationType(property) ? "101" : isLocationType(property) ? "100" : property;
    return quickGetUserinfoDesFor(valueCode, dictionaryCode, "");
}

std::string ShareData::quickGetUserinfoDesFor(const kit::Value& valueCode, std::string_view property,
    std::string_view fallback) const
{
    const kit::Value* dictionary = codeDictionary(property);
    if (!valueCode.is_string() || !dictionary)
        return std::string(fallback);
    const kit::Value* text = kit::findValue(*dictionary, valueCode.get_ref<const std::string&>());
    if (!text)
        return std::string(fallback);
    return kit::stringValue(*text).value_or(std::string(fallback));
}

std::optional<std::string> ShareData::getUserinfoIndexFor(const kit::Value& text, std::string_view property, int index) const
{
    if (!text.is_string())
        return std::nullopt;
    std::string_view dictionaryCode = isSubLocationType(property) ? "101" : isLocationType(property) ? "100" : property;
    const kit::Value* dictionary = codeDictionary(dictionaryCode);
    if (!dictionary)
        return std::nullopt;
    std::vector<std::string> matches;
    for (const auto& [code, display] : dictionary->items()) {
        if (display == text)
            matches.push_back(code);
    }
    if (index < 0 || static_cast<size_t>(index) >= matches.size())
        return std::nullopt;
    return matches[static_cast<size_t>(index)];
}

std::string ShareData::getDesForProperty(std::string_view property, const kit::Value& userDic) const
{
    std::string code(property);
    if (isRangeType(property))
        return rangeDescription(property, userDic);
    if (isLocationType(property))
        return locationDescription(property, userDic);
    if (isMatchType(property))
        return quickGetUserinfoDesFor(entryOf(userDic, code), property, kit::localized("unlimited_desc"));
    if (isValueType(property))
        return valueDescription(property, userDic);
    return quickGetUserinfoDesFor(entryOf(userDic, code), property, kit::localized("unfilled"));
}

// A missing side, or one whose integer value is 0, is open ("unlimited").
std::string ShareData::rangeDescription(std::string_view property, const kit::Value& userDic) const
{
    std::string unit = kit::localized(property == "127" ? "age_desc" : "cm_desc");
    auto side = [&](const kit::Value& value) -> std::optional<std::string> {
        auto text = kit::stringValue(value);
        if (!text || kit::intValue(value).value_or(0) == 0)
            return std::nullopt;
        return kit::format("%@%@", *text, unit);
    };
    auto low = side(entryOf(userDic, std::string(property)));
    auto high = side(entryOf(userDic, nextCode(property)));
    std::string unlimited = kit::localized("unlimited_desc");
    if (!low && !high)
        return unlimited;
    return kit::format("%@-%@", low.value_or(unlimited), high.value_or(unlimited));
}

std::string ShareData::locationDescription(std::string_view property, const kit::Value& userDic) const
{
    std::string province = quickGetUserinfoDesFor(entryOf(userDic, std::string(property)), "100", "");
    std::string city = quickGetUserinfoDesFor(entryOf(userDic, nextCode(property)), "101", "");
    std::string whole = kit::format("%@%@", province, city);
    if (!whole.empty())
        return whole;
    return kit::localized(property == "136" ? "unlimited_desc" : "unfilled");
}

std::string ShareData::valueDescription(std::string_view property, const kit::Value& userDic) const
{
    const kit::Value& value = entryOf(userDic, std::string(property));
    if (kit::intValue(value).value_or(0) <= 0)
        return kit::localized("unfilled");
    std::string unit = kit::localized(property == "112" ? "cm_desc" : "kg");
    return kit::format("%@%@", kit::stringValue(value).value_or(""), unit);
}

bool ShareData::canUseTheModel(uint32_t jumpCode) const
{
    if (currentUid() != 0)
        return true;
    return jumpCode == 2 || jumpCode == 10;
}

void ShareData::loadCurrentUserConfig()
{
    uint32_t uid = currentUid();
    auto path = ZelmoraLocalData::matchSettingPath();
    if (!kit::FileManager::fileExists(path)) {
        auto written = kit::Archive::write(path, kit::Value { { "SystemSetting", true }, { "CustomSetting", "" } });
        if (written.isError())
            kit::log::warning("match settings: " + written.error().message);
    }
    migrateLegacyMatchSetting(uid);
    auto settings = kit::Archive::read(path).value_or(kit::Value::object());
    m_systemSetting = getBoolValueForKey(settings, "SystemSetting", false);
    const kit::Value* custom = kit::findValue(settings, "CustomSetting");
    m_matchSettingContent = custom && custom->is_string() ? std::optional(custom->get<std::string>()) : std::nullopt;
    m_fateUsers.emplace();
}

// Older versions kept the custom match setting in Documents/Match_<uid> and the switch in the user
// defaults; the legacy file goes only once its content is safely in fateSet.dat.
void ShareData::migrateLegacyMatchSetting(uint32_t uid)
{
    auto legacyPath = kit::Paths::documents() / ("Match_" + std::to_string(uid));
    if (!kit::FileManager::fileExists(legacyPath))
        return;
    auto custom = kit::FileManager::readFile(legacyPath);
    if (custom.isError())
        return;
    bool systemSetting = kit::UserDefaults::standard().boolForKey("SystemSetting" + std::to_string(uid));
    kit::Value settings { { "SystemSetting", systemSetting }, { "CustomSetting", custom.value() } };
    auto written = kit::Archive::write(ZelmoraLocalData::matchSettingPath(), settings);
    if (written.isError()) {
        kit::log::warning("match settings: migration postponed: " + written.error().message);
        return;
    }
    auto removed = kit::FileManager::removeItem(legacyPath);
    if (removed.isError())
        kit::log::warning("match settings: " + removed.error().message);
}

void ShareData::clearCurrentUserConfig()
{
    m_matchSettingContent.reset();
    m_fateUsers.reset();
    m_isSlientForAlertOnAttachStamp = false;
}

void ShareData::addFateUser(uint32_t uid)
{
    if (!m_fateUsers)
        m_fateUsers.emplace();
    m_fateUsers->insert(uid);
}

bool ShareData::isFateUsers(uint32_t uid) const
{
    return m_fateUsers && m_fateUsers->count(uid) > 0;
}

bool ShareData::isNeedCheckAttachStampInfo() const
{
    auto member = curUserInfo();
    if (member->uid == 0 || m_isSlientForAlertOnAttachStamp)
        return false;
    return !member->hasService(40) && !member->hasService(85) && !member->hasService(41);
}

std::optional<kit::Value> ShareData::getSlientDateForAttachStampOnFate() const
{
    auto config = kit::Archive::read(ZelmoraLocalData::userConfigArchivePath());
    if (!config)
        return std::nullopt;
    const kit::Value* date = kit::findValue(*config, "SilentForAttachStampOnFate");
    return date ? std::optional(*date) : std::nullopt;
}

bool ShareData::isNeedSplashScreen() const
{
    auto today = kit::TimeZone::process().components(kit::Date::now());
    return today.month == 2 && today.day >= 9 && today.day <= 24;
}

bool ShareData::hasInterceptProducts(const std::string& kind) const
{
    auto products = m_interceptProDict.find(kind);
    return products != m_interceptProDict.end() && !products->second.empty();
}

} // namespace zelmora
