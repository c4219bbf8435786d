#pragma once

// Shaking the phone finds a member nearby: a strong enough jolt along the device's x axis reports
// the last known position, the service is asked 3 seconds later for a member who shook nearby, and
// that member shows on a card whose tap opens the profile.
//
// Samples arrive on the sensor's thread. There the handler only tests the sample, closes the gate
// (one atomic test-and-clear, so one jolt starts one attempt) and reads whether an attempt runs;
// the attempt-running flag is set and cleared on the main loop, and all view work, the sound and
// the requests happen there. Every ending of an attempt, found or not, opens the gate and restarts
// the updates, so the next shake works at once.

#include "Connect/IconDownloader.h"
#include "Parent/ATViewController.h"

#include "kit/services/MotionManager.h"

#include <atomic>
#include <map>
#include <memory>
#include <optional>

namespace kit::ui {
class ActivityIndicatorView;
class Control;
class ImageView;
class Label;
} // namespace kit::ui

namespace zelmora {

class SquareShakeUserInfoView;
class UserInfo;

class SquareShakeViewController : public ATViewController, public IconDownloaderDelegate {
public:
    static constexpr int32_t kShakeAdTag = 503;
    static constexpr int kShakePictureTag = 10001;
    static constexpr int kWaitingLabelTag = 10002;
    static constexpr int kIndicatorTag = 10003;
    static constexpr float kShakeThreshold = 1.8f; // g along x.
    static constexpr double kQueryDelay = 3.0;
    static constexpr double kCardSlideSeconds = 0.8;

    static std::shared_ptr<SquareShakeViewController> create();
    SquareShakeViewController();
    ~SquareShakeViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation orientation) override;

    void motionManagerStart();
    void shakeAnimationStart();
    void uploadLocation();
    void uploadLocationReturn(const kit::Value& value);
    void getUserInfo();
    void shakeUserInfo(const kit::Value& value);
    void resetUI();
    void getInUserInfoView();
    void startIconDownload(const std::shared_ptr<UserInfo>& user, kit::ui::IndexPath forIndexPath);
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;
    void cancelImageDownloadActions();

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

private:
    void buildViews();
    // On the sensor's thread.
    void handleSample(const std::optional<kit::services::Acceleration>& sample, const std::optional<kit::Error>& error);
    // The attempt ended without a member: the text, then the gate open and the updates running.
    void attemptFailed(const std::string& text);
    void readyForNextShake();

    std::shared_ptr<SquareShakeUserInfoView> m_userInfoView;
    std::shared_ptr<kit::services::MotionManager> m_motionManager;
    std::shared_ptr<UserInfo> m_curUser;
    std::map<kit::ui::IndexPath, std::shared_ptr<IconDownloader>> m_imageDownloadsInProgress;
    unsigned m_soundID = 0;
    std::atomic<bool> m_montionAccess = false;
    std::atomic<bool> m_attemptRunning = false;
};

} // namespace zelmora
