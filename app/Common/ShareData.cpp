/*
 * Creates and holds the process-wide state: construction reloads the code dictionaries, empties
 * the intercept products and settles the device id. Afterwards the signed-in member and the device
 * id are read and replaced under m_sharedMutex, while the other fields have no lock.
 * loadCurrentUserConfig works with the uid of the current member, so setCurUserInfo has to come
 * first; clearCurrentUserConfig drops the custom match setting and the fate users again. Match
 * settings live in an archive file, which is created with defaults or filled from a legacy file
 * before it is read.
 */
#include "Common/ShareData.h"

#include "Common/JumpCodes.h"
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
// Non-owning copy of s_instance for the lock-free path, set only once construction has finished.
std::atomic<ShareData*> s_published { nullptr };

} // namespace

// The acquire load pairs with the release store, so a thread that sees the pointer also sees the
// finished object. Threads that find null queue on the mutex, and the second check keeps the later
// ones from building another instance. The constructor runs with that mutex held, so nothing it
// calls may come back here: std::mutex is not recursive and the thread could deadlock.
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
    // Unpublished before destruction, so that a later call on the fast path does not pick up a
    // pointer to a dead object.
    s_published.store(nullptr, std::memory_order_release);
    s_instance.reset();
}

ShareData::ShareData()
    : m_curUserInfo(std::make_shared<UserInfo>())
    , m_deviceInfo(std::make_shared<DeviceInfo>())
{
    reloadResourceData();
    intercepts().clear(); // A new shared state starts without the last one's offers.
    m_fateUsers.emplace();
    createDeviceID();
}

void ShareData::reloadResourceData()
{
    codes().reload();
}

// Hands out a shared pointer copied under the lock, so a reader keeps its member alive even if
// setCurUserInfo swaps it meanwhile. The lock covers the pointer, not the fields behind it.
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

bool ShareData::canUseTheModel(uint32_t jumpCode) const
{
    if (currentUid() != 0)
        return true;
    return jumpCode == JumpCode::SearchTab || jumpCode == JumpCode::WelcomePage;
}

void ShareData::loadCurrentUserConfig()
{
    uint32_t uid = currentUid();
    auto path = ZelmoraLocalData::matchSettingPath();
    if (!kit::FileManager::fileExists(path)) {
        // Written before the migration, whose archive replaces this default when there is a legacy
        // file to take over.
        auto written = kit::Archive::write(path, kit::Value { { "SystemSetting", true }, { "CustomSetting", "" } });
        if (written.isError())
            kit::log::warning("match settings: " + written.error().message);
    }
    migrateLegacyMatchSetting(uid);
    // An unreadable archive becomes an empty object, giving switch off and no custom text, whereas
    // a freshly written default gives switch on and an empty text.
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
    // Having one of the three services is enough to make the check unnecessary.
    return !member->hasService(40) && !member->hasService(85) && !member->hasService(41);
}

std::optional<kit::Value> ShareData::getSlientDateForAttachStampOnFate() const
{
    auto config = kit::Archive::read(ZelmoraLocalData::userConfigArchivePath());
    if (!config)
        return std::nullopt;
    const kit::Value* date = kit::findValue(*config, "SilentForAttachStampOnFate");
    // Copies the value out, since date points into config, which ends with this function.
    return date ? std::optional(*date) : std::nullopt;
}

// Both ends count, in any year: 9 and 24 February give true, 8 and 25 February give false.
bool ShareData::isNeedSplashScreen() const
{
    auto today = kit::TimeZone::process().components(kit::Date::now());
    return today.month == 2 && today.day >= 9 && today.day <= 24;
}

} // namespace zelmora
