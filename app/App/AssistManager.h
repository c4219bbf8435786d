#pragma once

// The application's background chores, none of which has a screen of its own. The application
// delegate creates the one instance at start-up and calls stratWork() at once; after every sign-in
// it calls startLocationManager(), lazyInitWork() and checkNewFeatures(), and cancelAllActions() at
// sign-out; feature screens hand it their fire-and-forget records.
//
//  - At start: the install report (on its own thread, until one succeeds), the splash information
//    with its images, the daily version check, the emoticon packs (each archive unpacked on a queue
//    of its own, in arrival order), the stored position and a new fix.
//  - Every 600 seconds: a new fix and the unread-mail count (ZelmoraNewMail).
//  - After sign-in: the member's avatar and the intercept products, then 2, 3 and 4 seconds later
//    the location upload, the unread-mail count and the push-token registration.
//  - A forced update ends the process through the application's exit hook, whichever button the
//    member presses.
//
// Requests run in the assistant's own queue under a key per kind of request (AssistRequests); a
// failed request is dropped without notice and the next start, tick or sign-in repeats it. The
// timer, the location updates and the install report go on across sign-outs.
//
// Ownership: the delegate owns the assistant; the assistant owns its queue, timer, image downloads
// and location updater, each of which holds it weakly.

#include "App/EmoticonPackList.h"
#include "App/LocationUpdater.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/ImageDownloader.h"
#include "Connect/TFHttpAsyncActionDelegate.h"
#include "Connect/THttpAsyncActionDelegate.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Object.h"
#include "kit/foundation/Timer.h"
#include "kit/ui/AlertView.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace kit {
class DispatchQueue;
} // namespace kit

namespace kit::ui {
class TabBarController;
}

namespace zelmora {

struct AssistRequest;

class AssistManager final : public kit::Object,
                            public THttpAsyncActionDelegate,
                            public TFHttpAsyncActionDelegate,
                            public ImageDownloaderDelegate,
                            public kit::ui::AlertViewDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kTimerInterval = 600.0;
    // Pack archives fetched side by side; the others of a list wait their turn.
    static constexpr std::size_t kPackDownloadsAtOnce = 4;

    static std::shared_ptr<AssistManager> create();
    explicit AssistManager(Private);
    ~AssistManager() override;

    // Filled by the application delegate: its tab bar, which the new-feature badge marks.
    std::function<std::shared_ptr<kit::ui::TabBarController>()> mainTabBarController;

    void stratWork();
    void lazyInitWork();
    void timeEvent();
    void cancelAllActions();
    void cancelImageDownloadActions();
    void processTranctionEvent(const kit::Notification& notification);

    void checkNewVersion();
    void checkNewVersionReturn(const kit::Value& reply);
    // The version alert (tag 1) and the read-mail stamp offer (tag 2).
    void clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex) override;

    void getUnreadMailCount();
    void getUnreadMailCountReturn(const kit::Value& reply);
    void uploadDeviceToken();
    void getInterceptProduct();
    void getInterceptProductReturn(const kit::Value& reply);
    void downloadAvatar();

    // Records handed in by screens; their replies are not read.
    void recordPushWithDictionary(const kit::Value& zm, int pushState);
    void discardFindFate(std::string query);
    void meetUserProcess(std::string query, uint32_t tag);
    void didClickAd(const std::string& adId, int position);

    void checkNewFeatures();
    void setBadgeValueForNewFeatures(const kit::Value& features);
    void deleteNewFeature(int feature);
    bool isNewFeature(int feature) const;

    void checkAndGetTheReadMailStamp();
    static bool isGotTheReadMailStamp();
    void queryIfGotReadMailStamp();
    void queryIfGotReadMailStampReturn(const kit::Value& reply);
    void notifyToGetStamp();
    void getReadMailStamp();
    void getReadMailStampReturn(const kit::Value& reply);
    static void recordHasGotTheReadMailStamp();

    void getLocation();
    void startLocationManager();
    void stopLocationManager();
    void saveLocation(const std::string& location, const std::string& subLocation);
    void uploadCurLocation2();
    void uploadCurLocation();

    void getSplashInfoFromNet();
    void getSplashInfoFromNetReturn(const kit::Value& reply);
    void downloadSplashImage(const std::string& url, uint32_t tag);
    static bool isNeedFreshSplashInfo();

    void getEmPackList();
    void getEmPackListReturn(const kit::Value& reply);
    void downEmPackZip(const std::string& url, const std::string& emPackId);

    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tFHttpAsyncActionDidFailWithError(TFHttpAsyncAction& action, const std::string& error) override;
    void tFHttpAsyncActionDidFinishWithInfo(TFHttpAsyncAction& action, const kit::Value& info) override;
    void tFHttpAsyncActionDidFinishDownloadingWithFilePath(TFHttpAsyncAction& action,
        const std::filesystem::path& path) override;
    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;
    void appImageLoadFailedWithTag(const std::string&, uint32_t) override { }

private:
    void wire();
    void send(const AssistRequest& request);
    void startInstallReport();
    void afterDelay(double seconds, void (AssistManager::*step)());
    void startImageDownload(const std::string& url, uint32_t tag);
    void showAlert(int tag, const std::string& title, const std::string& message, const std::string& cancelButton,
        const std::string& otherButton);
    void fetchNextPacks();
    void unpackPack(const std::string& packId, const std::filesystem::path& archive);
    void packDidUnpack(const std::string& packId, const std::optional<std::string>& error);
    void packDownloadEnded(const std::string& packId);
    static std::string packIdOf(const TFHttpAsyncAction& action);

    HttpAsyncActionQueue m_actionQueue;
    std::string m_appUpdateURL;
    std::shared_ptr<LocationUpdater> m_locationUpdater;
    std::shared_ptr<kit::Timer> m_timer;
    bool m_mustUpdate = false;
    uint32_t m_meetAnswerKey = 0; // The next key of the meet answers' range.
    std::map<uint32_t, std::shared_ptr<ImageDownloader>> m_imageDownloadsInProgress;
    std::string m_avatarAddress; // Of the member's avatar download under tag 0.
    EmoticonPackList m_packList;
    std::deque<EmoticonPackList::Pack> m_packsToFetch;
    std::set<std::string> m_packsFetching;
    bool m_packListUnsynchronized = false;             // Recorded since the last archive of a list ended.
    std::shared_ptr<kit::DispatchQueue> m_unpackQueue; // Made with the first archive.
    std::thread m_reportThread;
    kit::ObserverToken m_transactionObserver; // Last: removed first when the assistant goes away.
};

} // namespace zelmora
