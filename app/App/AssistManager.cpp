#include "App/AssistManager.h"

#include "App/AssistRequests.h"
#include "App/EmoticonPackArchive.h"
#include "App/InstallReport.h"
#include "App/PlaceCodeLookup.h"
#include "App/SplashInfo.h"
#include "Common/AppSettings.h"
#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/FileDownload.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/NamedEvents.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TabBarItem.h"

#include <utility>

namespace zelmora {

namespace {

using R = AssistRequests;

constexpr int kVersionAlertTag = 1;
constexpr int kStampOfferAlertTag = 2;
constexpr int kStampTakenAlertTag = 3;
constexpr uint32_t kAvatarTag = 0;
constexpr uint32_t kFirstSplashImageTag = 100;
// The tab of the member's own page, which the new-feature badge marks.
constexpr std::size_t kOwnPageTab = 4;

DeviceInfo& assistDevice()
{
    return *ShareData::sharedInstance().deviceInfo();
}
bool isSignedIn()
{
    return ShareData::sharedInstance().currentUid() != 0;
}

kit::Value memberConfig()
{
    return kit::Archive::read(ZelmoraLocalData::userConfigArchivePath()).value_or(kit::Value());
}

// Sharing is the member's choice on every path that uploads; absent counts as on.
bool mayUploadLocation(const AssistRequester& requester)
{
    return requester.uid != 0 && assistDevice().locationed && getBoolValueForKey(memberConfig(), "shareloc", true);
}

// A file, so not through documentDirectoryPathWithName, which makes a folder of the name.
std::filesystem::path readMailStampMarker() { return kit::Paths::documents() / "stamp_readmail_get"; }

void storeCode(kit::UserDefaults& defaults, const char* key, const std::optional<std::string>& code)
{
    if (code)
        defaults.setString(key, *code);
    else
        defaults.removeObjectForKey(key);
}

ShareData::ProductList productsOf(const kit::Value& list)
{
    ShareData::ProductList products;
    if (!list.is_array())
        return products;
    for (const auto& entry : list) {
        if (!entry.is_object())
            break;
        auto product = std::make_shared<ProductInfo>();
        product->setAttributeWithDictionary(entry);
        products.push_back(std::move(product));
    }
    return products;
}

} // namespace

std::shared_ptr<AssistManager> AssistManager::create()
{
    auto manager = std::make_shared<AssistManager>(Private {});
    manager->wire();
    return manager;
}

AssistManager::AssistManager(Private) { }

void AssistManager::wire()
{
    m_locationUpdater = LocationUpdater::create(
        [weak = weakSelf<AssistManager>()](const std::string& location, const std::string& subLocation) {
            if (auto self = weak.lock())
                self->saveLocation(location, subLocation);
        });
}

AssistManager::~AssistManager()
{
    m_transactionObserver.reset();
    m_actionQueue.stopAllActions();
    if (m_timer)
        m_timer->invalidate();
    cancelImageDownloadActions();
    m_locationUpdater.reset();
    if (m_reportThread.joinable())
        m_reportThread.join();
}

// Life cycle

void AssistManager::stratWork()
{
    startInstallReport();
    getSplashInfoFromNet();
    checkNewVersion();
    getEmPackList();
    getLocation();
    startLocationManager();
    m_timer = kit::Timer::scheduled(kTimerInterval, true, kit::bindWeak(this, &AssistManager::timeEvent));
    m_transactionObserver = kit::NotificationCenter::defaultCenter().addObserver(kInAppPurchaseManagerTransactionFinishedNotification,
        kit::bindWeak(this, &AssistManager::processTranctionEvent));
}

void AssistManager::startInstallReport()
{
    auto report = InstallReport::prepare();
    if (!report || m_reportThread.joinable())
        return;
    m_reportThread = std::thread([report = std::move(*report)] { (void)report.reportAppOpenToAdMob(); });
}

void AssistManager::lazyInitWork()
{
    downloadAvatar();
    getInterceptProduct();
    afterDelay(2.0, &AssistManager::uploadCurLocation2);
    afterDelay(3.0, &AssistManager::getUnreadMailCount);
    afterDelay(4.0, &AssistManager::uploadDeviceToken);
}

void AssistManager::afterDelay(double seconds, void (AssistManager::*step)())
{
    kit::RunLoop::main().postAfter(seconds, [weak = weakSelf<AssistManager>(), step] {
        if (auto self = weak.lock())
            ((*self).*step)();
    });
}

void AssistManager::timeEvent()
{
    startLocationManager();
    getUnreadMailCount();
}

void AssistManager::cancelAllActions()
{
    m_actionQueue.stopAllActions();
    m_packsToFetch.clear();
    m_packsFetching.clear();
    cancelImageDownloadActions();
}

void AssistManager::cancelImageDownloadActions()
{
    auto downloads = std::move(m_imageDownloadsInProgress);
    m_imageDownloadsInProgress.clear();
    for (auto& [tag, downloader] : downloads)
        downloader->cancelDownload();
}

void AssistManager::processTranctionEvent(const kit::Notification& notification)
{
    // 3: the service has confirmed a store purchase, so the products on offer may have changed.
    if (getIntValueForKey(notification.userInfo, "retcode", 0) == 3)
        getInterceptProduct();
}

void AssistManager::send(const AssistRequest& request)
{
    (void)m_actionQueue.addTAction(request.action(sharedSelf<AssistManager>()));
}

void AssistManager::tHttpAsyncActionFailed(uint32_t catalog, const std::string&)
{
    m_actionQueue.removeFinishedAction(catalog);
}

void AssistManager::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    auto keepAlive = sharedSelf<AssistManager>();
    m_actionQueue.removeFinishedAction(catalog);
    switch (catalog) {
    case R::CATALOG_UNREAD_MAIL: return getUnreadMailCountReturn(value);
    case R::CATALOG_VERSION: return checkNewVersionReturn(value);
    case R::CATALOG_TAKE_READ_MAIL_STAMP: return getReadMailStampReturn(value);
    case R::CATALOG_QUERY_READ_MAIL_STAMP: return queryIfGotReadMailStampReturn(value);
    case R::CATALOG_INTERCEPT_PRODUCTS: return getInterceptProductReturn(value);
    case R::CATALOG_SPLASH: return getSplashInfoFromNetReturn(value);
    case R::CATALOG_EMOTICON_PACKS: return getEmPackListReturn(value);
    default: return; // Uploads and records: their replies are not read.
    }
}

// Version check

void AssistManager::checkNewVersion()
{
    // The platform's week-based year, as the stored day has always been written.
    std::string today = kit::DateFormatter("YYYY-MM-dd").stringFromDate(kit::Date::now());
    auto& defaults = kit::UserDefaults::standard();
    if (defaults.stringForKey("CheckNewVersionDate") == today)
        return;
    // Stored before asking, so a failed check is not repeated the same day.
    defaults.setString("CheckNewVersionDate", today);
    send(R::checkNewVersion(AssistRequester::current(), AppSettings::shared().versionCheckWord));
}

void AssistManager::checkNewVersionReturn(const kit::Value& reply)
{
    m_mustUpdate = false;
    assistDevice().hasNewVersion = false;
    const auto read = AssistReply::read(reply);
    if (read.retcode == 3)
        assistDevice().hasNewVersion = true;
    if (read.retcode != 1 && read.retcode != 2)
        return;
    assistDevice().hasNewVersion = true;
    m_mustUpdate = read.retcode == 2;
    m_appUpdateURL = read.url;
    const std::string& message = read.msg;
    if (m_mustUpdate)
        showAlert(kVersionAlertTag, kit::localized("update_app_2"), message, kit::localized("update_app_exit"),
            kit::localized("update_app_OK"));
    else
        showAlert(kVersionAlertTag, kit::localized("update_app_1"), message, kit::localized("update_later"),
            kit::localized("update_now"));
}

void AssistManager::clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex)
{
    auto& application = kit::ui::Application::sharedApplication();
    int alertTag = alertView.tag();
    if (alertTag == kVersionAlertTag) {
        if (buttonIndex == 1 && !m_appUpdateURL.empty())
            application.openURL(m_appUpdateURL);
        // A forced update leaves no way past it.
        if (m_mustUpdate)
            application.exitApplication(0);
    } else if (alertTag == kStampOfferAlertTag && buttonIndex == 1) {
        getReadMailStamp();
    }
}

// Unread mail, push token, intercept products, avatar

void AssistManager::getUnreadMailCount()
{
    if (!isSignedIn())
        return;
    send(R::getUnreadMailCount(AssistRequester::current()));
}

void AssistManager::getUnreadMailCountReturn(const kit::Value& reply)
{
    const auto read = AssistReply::read(reply);
    if (read.retcode != 1)
        return;
    const int count = read.count;
    assistDevice().bangeNumber = count;
    kit::NotificationCenter::defaultCenter().post(ZelmoraNewMail, nullptr, kit::Value { { "Number", count } });
}

void AssistManager::uploadDeviceToken()
{
    auto requester = AssistRequester::current();
    if (requester.deviceToken.empty())
        return;
    std::optional<PushSettings> settings;
    if (requester.uid != 0)
        settings = PushSettings::fromConfig(memberConfig());
    send(R::uploadDeviceToken(requester, settings));
}

void AssistManager::getInterceptProduct()
{
    send(R::getInterceptProduct(AssistRequester::current()));
}

void AssistManager::getInterceptProductReturn(const kit::Value& reply)
{
    const auto read = AssistReply::read(reply);
    if (read.retcode != 1)
        return;
    auto& share = ShareData::sharedInstance();
    share.setInterceptTipDict(read.tips);
    if (read.info.is_null())
        return;
    std::map<std::string, ShareData::ProductList> products;
    for (const auto& [key, list] : read.info.items())
        products[key] = productsOf(list);
    share.setInterceptProDict(std::move(products));
}

void AssistManager::downloadAvatar()
{
    auto member = ShareData::sharedInstance().curUserInfo();
    if (!member || member->avatarURL.empty() || member->avatarImage || m_imageDownloadsInProgress.contains(kAvatarTag))
        return;
    m_avatarAddress = member->avatarURL;
    startImageDownload(m_avatarAddress, kAvatarTag);
}

void AssistManager::startImageDownload(const std::string& url, uint32_t tag)
{
    auto downloader = ImageDownloader::create();
    downloader->setTag(tag);
    downloader->setDelegate(std::weak_ptr<ImageDownloaderDelegate>(sharedSelf<AssistManager>()));
    m_imageDownloadsInProgress[tag] = downloader;
    downloader->startDownload(url);
}

void AssistManager::appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag)
{
    m_imageDownloadsInProgress.erase(tag);
    auto member = tag == kAvatarTag ? ShareData::sharedInstance().curUserInfo() : nullptr;
    if (!member)
        return;
    // The member took another avatar (an upload) while the old one loaded: that one is loaded instead.
    if (member->avatarURL != m_avatarAddress)
        return downloadAvatar();
    member->avatarImage = image;
}

// Records

void AssistManager::recordPushWithDictionary(const kit::Value& zm, int pushState)
{
    send(R::recordPushWithDictionary(AssistRequester::current(), zm, pushState));
}

void AssistManager::discardFindFate(std::string query)
{
    send(R::discardFindFate(std::move(query)));
}

void AssistManager::meetUserProcess(std::string query, uint32_t tag)
{
    // Each answer takes the next key of the meet range rather than its card index: the cards of a
    // saved or later batch count from 0 again, and the same key would drop an answer while the
    // earlier one is still on its way.
    uint32_t key = m_meetAnswerKey;
    m_meetAnswerKey = (m_meetAnswerKey + 1) % R::CATALOG_RANGE_SIZE;
    if (auto request = R::meetUserProcess(std::move(query), key))
        return send(*request);
    kit::log::warning("assistant: meet decision of card " + std::to_string(tag) + " not sent");
}

void AssistManager::didClickAd(const std::string& adId, int position)
{
    if (auto request = R::didClickAd(AssistRequester::current(), adId, position))
        return send(*request);
    kit::log::warning("assistant: ad click at position " + std::to_string(position) + " not sent: no such position");
}

// New-feature marks

void AssistManager::checkNewFeatures()
{
    kit::Value features = kit::UserDefaults::standard().objectForKey("newFeatures");
    if (features.is_object() && getWholeStringValueForKey(features, "appVer", "") == assistDevice().appVer)
        setBadgeValueForNewFeatures(features);
}

void AssistManager::setBadgeValueForNewFeatures(const kit::Value& features)
{
    auto tabBarController = mainTabBarController ? mainTabBarController() : nullptr;
    if (!tabBarController || tabBarController->viewControllers().size() <= kOwnPageTab)
        return;
    bool anyNew = features.is_object()
        && std::any_of(features.begin(), features.end(), [](const kit::Value& mark) { return mark == "1"; });
    tabBarController->viewControllers()[kOwnPageTab]->tabBarItem()->setBadgeValue(anyNew ? "new" : "");
}

void AssistManager::deleteNewFeature(int feature)
{
    auto& defaults = kit::UserDefaults::standard();
    kit::Value features = defaults.objectForKey("newFeatures");
    std::string key = std::to_string(feature);
    if (!features.is_object() || features.value(key, kit::Value()) != "1")
        return;
    features[key] = "0";
    setBadgeValueForNewFeatures(features);
    defaults.setObject("newFeatures", std::move(features));
    (void)defaults.synchronize();
}

bool AssistManager::isNewFeature(int feature) const
{
    kit::Value features = kit::UserDefaults::standard().objectForKey("newFeatures");
    return features.is_object() && features.value(std::to_string(feature), kit::Value()) == "1";
}

// Free read-mail stamp

void AssistManager::checkAndGetTheReadMailStamp()
{
    if (!isGotTheReadMailStamp())
        queryIfGotReadMailStamp();
}

bool AssistManager::isGotTheReadMailStamp()
{
    return kit::FileManager::fileExists(readMailStampMarker());
}

void AssistManager::queryIfGotReadMailStamp()
{
    if (isSignedIn())
        send(R::queryIfGotReadMailStamp(AssistRequester::current()));
}

void AssistManager::queryIfGotReadMailStampReturn(const kit::Value& reply)
{
    const int retcode = AssistReply::read(reply).retcode;
    if (retcode == -1)
        notifyToGetStamp();
    else if (retcode == 1)
        recordHasGotTheReadMailStamp();
}

void AssistManager::notifyToGetStamp()
{
    showAlert(kStampOfferAlertTag, "", kit::localized("account_get_stamp_tip"), kit::localized("cancel"),
        kit::localized("account_get_stamp_tip_action"));
}

void AssistManager::getReadMailStamp()
{
    if (isSignedIn())
        send(R::getReadMailStamp(AssistRequester::current()));
}

void AssistManager::getReadMailStampReturn(const kit::Value& reply)
{
    const int retcode = AssistReply::read(reply).retcode;
    if (retcode != -1 && retcode != 1)
        return;
    recordHasGotTheReadMailStamp();
    if (retcode == 1)
        showAlert(kStampTakenAlertTag, "", kit::localized("account_get_stamp_sucess"), kit::localized("ok"), "");
}

void AssistManager::recordHasGotTheReadMailStamp()
{
    auto marked = kit::FileManager::writeFileAtomically(readMailStampMarker(), "");
    if (marked.isError())
        kit::log::warning("assistant: the read-mail stamp marker could not be written: " + marked.error().message);
}

// Location

void AssistManager::getLocation() { m_locationUpdater->getLocation(); }
void AssistManager::startLocationManager() { m_locationUpdater->startLocationManager(); }
void AssistManager::stopLocationManager() { m_locationUpdater->stopLocationManager(); }

void AssistManager::saveLocation(const std::string& location, const std::string& subLocation)
{
    auto lookup = PlaceCodeLookup::withShareData(AssistRequester::current().language);
    auto& defaults = kit::UserDefaults::standard();
    std::string locationCode;
    if (!location.empty()) {
        auto code = lookup.locationCode(location);
        storeCode(defaults, "Location", code);
        locationCode = code.value_or("");
    }
    if (!subLocation.empty())
        storeCode(defaults, "SubLocation", lookup.subLocationCode(subLocation, locationCode));
    if (!defaults.synchronize())
        kit::log::warning("location: the codes could not be kept in the user defaults");
    uploadCurLocation2();
}

void AssistManager::uploadCurLocation2()
{
    auto requester = AssistRequester::current();
    if (!mayUploadLocation(requester))
        return;
    auto& defaults = kit::UserDefaults::standard();
    send(R::uploadCurLocation2(requester, assistDevice().longitude, assistDevice().latitude,
        defaults.stringForKey("Location").value_or(""), defaults.stringForKey("SubLocation").value_or("")));
}

void AssistManager::uploadCurLocation()
{
    auto requester = AssistRequester::current();
    if (!mayUploadLocation(requester))
        return;
    send(R::uploadCurLocation(requester, assistDevice().longitude, assistDevice().latitude));
}

// Splash information

void AssistManager::getSplashInfoFromNet()
{
    auto& screen = kit::ui::Screen::mainScreen();
    auto size = screen.bounds().size;
    send(R::getSplashInfoFromNet(AssistRequester::current(), size.width * screen.scale(), size.height * screen.scale()));
}

void AssistManager::getSplashInfoFromNetReturn(const kit::Value& reply)
{
    const auto read = AssistReply::read(reply, -1);
    if (read.retcode == 0)
        return SplashInfo::remove();
    if (read.retcode != 1)
        return;
    auto written = SplashInfo::write(reply); // Kept whole: the splash screen reads it at the next start.
    if (written.isError())
        kit::log::warning("splash: the information could not be stored: " + written.error().message);
    for (std::size_t index = 0; index < read.images.size(); ++index) {
        if (read.images[index].is_string())
            downloadSplashImage(read.images[index].get<std::string>(),
                kFirstSplashImageTag + static_cast<uint32_t>(index));
    }
}

void AssistManager::downloadSplashImage(const std::string& url, uint32_t tag)
{
    if (!m_imageDownloadsInProgress.contains(tag))
        startImageDownload(url, tag);
}

bool AssistManager::isNeedFreshSplashInfo() { return SplashInfo::isNeedFreshSplashInfo(); }

// Emoticon packs

void AssistManager::getEmPackList()
{
    send(R::getEmPackList());
}

void AssistManager::getEmPackListReturn(const kit::Value& reply)
{
    auto read = AssistReply::read(reply);
    if (read.retcode != 1 || read.packs.empty())
        return;
    kit::Value newest = std::move(read.packs);
    m_packList = EmoticonPackList(kit::UserDefaults::standard().objectForKey("eminfo"), std::move(newest));
    const auto& packs = m_packList.packsToDownload();
    m_packsToFetch.assign(packs.begin(), packs.end());
    fetchNextPacks();
}

void AssistManager::fetchNextPacks()
{
    while (m_packsFetching.size() < kPackDownloadsAtOnce && !m_packsToFetch.empty()) {
        auto pack = std::move(m_packsToFetch.front());
        m_packsToFetch.pop_front();
        downEmPackZip(pack.url, pack.id);
    }
}

void AssistManager::downEmPackZip(const std::string& url, const std::string& emPackId)
{
    auto download = FileDownload::create(url, kit::Value(), kit::Value(emPackId),
        std::weak_ptr<TFHttpAsyncActionDelegate>(sharedSelf<AssistManager>()));
    download->setMustGet(true);
    download->setReplyKind(RequestLimits::Kind::Pack);
    // Counted before it starts, so that an end reported at once is counted too. A refused add is
    // the same pack still on its way, whose archive answers for both.
    bool counted = m_packsFetching.insert(emPackId).second;
    if (!m_actionQueue.addTFAction(std::move(download)) && counted)
        m_packsFetching.erase(emPackId);
}

// The list is synchronized once its archives have all ended, not after each: a first start's 200
// writes, each flushed to the disk, held the main thread for seconds. Meanwhile the defaults hold
// it in memory, and their own burst writes it a moment after each change.
void AssistManager::packDownloadEnded(const std::string& packId)
{
    m_packsFetching.erase(packId);
    fetchNextPacks();
    if (m_packsFetching.empty() && std::exchange(m_packListUnsynchronized, false))
        (void)kit::UserDefaults::standard().synchronize(); // A failed write is logged by the defaults.
}

std::string AssistManager::packIdOf(const TFHttpAsyncAction& action)
{
    return kit::stringValue(action.dataObject()).value_or("");
}

void AssistManager::tFHttpAsyncActionDidFinishDownloadingWithFilePath(TFHttpAsyncAction& action,
    const std::filesystem::path& path)
{
    auto keepAlive = sharedSelf<AssistManager>();
    std::string packId = packIdOf(action);
    m_actionQueue.removeTFAction(kit::Value(packId)); // `action` may be gone from here on.
    unpackPack(packId, path);
}

// Unpacking flushes every file it writes: on the main thread, the archives of a first start held it
// for seconds. One serial queue keeps the archives' order, so a later pack's files still replace an
// earlier one's; the pack is recorded back on the main thread, and only then is its download's
// place given to the next, so that no more than a few archives wait.
void AssistManager::unpackPack(const std::string& packId, const std::filesystem::path& archive)
{
    if (!m_unpackQueue)
        m_unpackQueue = kit::DispatchQueue::createSerial("emoticon packs");
    auto folder = ZelmoraLocalData::documentDirectoryPathWithName("Emoticon");
    m_unpackQueue->async([weak = weakSelf<AssistManager>(), packId, archive, folder] {
        auto unpacked = EmoticonPackArchive::unpack(archive, folder);
        auto error = unpacked.isError() ? std::optional<std::string>(unpacked.error().message) : std::nullopt;
        kit::RunLoop::main().post([weak, packId, error] {
            if (auto self = weak.lock())
                self->packDidUnpack(packId, error);
        });
    });
}

void AssistManager::packDidUnpack(const std::string& packId, const std::optional<std::string>& error)
{
    if (error)
        kit::log::warning("emoticon pack " + packId + ": " + *error);
    else
        m_packList.packDidInstall(packId);
    kit::UserDefaults::standard().setObject("eminfo", m_packList.installedList());
    m_packListUnsynchronized = true;
    packDownloadEnded(packId);
}

void AssistManager::tFHttpAsyncActionDidFinishWithInfo(TFHttpAsyncAction& action, const kit::Value&)
{
    auto keepAlive = sharedSelf<AssistManager>();
    std::string packId = packIdOf(action);
    m_actionQueue.removeTFAction(kit::Value(packId));
    packDownloadEnded(packId);
}

void AssistManager::tFHttpAsyncActionDidFailWithError(TFHttpAsyncAction& action, const std::string&)
{
    auto keepAlive = sharedSelf<AssistManager>();
    std::string packId = packIdOf(action);
    m_actionQueue.removeTFAction(kit::Value(packId));
    packDownloadEnded(packId);
}

void AssistManager::showAlert(int tag, const std::string& title, const std::string& message,
    const std::string& cancelButton, const std::string& otherButton)
{
    std::vector<std::string> others;
    if (!otherButton.empty())
        others.push_back(otherButton);
    auto alert = kit::ui::AlertView::create(title, message,
        std::weak_ptr<kit::ui::AlertViewDelegate>(sharedSelf<AssistManager>()), cancelButton, std::move(others));
    alert->setTag(tag);
    alert->show();
}

} // namespace zelmora
