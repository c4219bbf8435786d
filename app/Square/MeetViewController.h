#pragma once

// Meet: one card at a time from a batch of members the service picked. Each card gets an answer,
// no-feel or get-fate, and a card left unanswered for five ticks of a loaded picture counts as
// no-feel. Answers go to the background assistant, so they reach the service after the screen has
// closed. When the batch is used up a two-hour countdown (MeetExpiredView) covers the screen and a
// new batch is fetched when it runs out. The cards not yet seen and the time of the next chance
// are kept in the member's meet archive (MeetArchive) between visits. A member without an avatar
// is asked for one first; the right bar button opens the past meets (MeetListViewController).
//
// Pictures load at most five cards ahead of the one shown; the two picture views of the other
// card take turns, the lower one waiting with the next picture while the upper one flies off.
//
// Ownership: the screen owns its views, downloads, tick and overlay; downloads, the tick, the
// overlay and the animations hold it weakly.

#include "Connect/ImageDownloader.h"
#include "Parent/ATViewController.h"
#include "Square/MeetReply.h"

#include "kit/foundation/Date.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/AlertView.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kit::ui {
class Button;
class ImageView;
class Label;
} // namespace kit::ui

namespace zelmora {

class EmptyContentView;
class MeetExpiredView;
class TimerManager;

class MeetViewController final : public ATViewController,
                                 public ImageDownloaderDelegate,
                                 public kit::ui::AlertViewDelegate {
public:
    static constexpr int32_t kMeetAdTag = 510;
    static constexpr uint32_t kSecondsPerCard = 5;
    static constexpr uint32_t kLoadAhead = 5;
    static constexpr double kNextChanceSeconds = 7200;
    static constexpr double kFlightSeconds = 0.5;
    static constexpr double kCardTurn = 0.1308997; // 7.5 degrees.
    static constexpr int kAvatarAlertTag = 10;

    static std::shared_ptr<MeetViewController> create();
    MeetViewController();
    ~MeetViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void getMeetData();
    void getMeetReturnSucess(const kit::Value& value);
    void getMeetReturnFailed(const std::string& error);
    void getMeetDataFromDisk(const std::vector<MeetCard>& cards);
    void startIconDownload();
    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;
    void appImageLoadFailedWithTag(const std::string& error, uint32_t tag) override;
    void reStartTimer();
    void countDownTimer();
    // The sender is the button, none when the countdown answers.
    void nofeelBtnDown(kit::ui::Button* sender);
    void getFateBtnDown(kit::ui::Button* sender);
    void processLeavesData();
    void reWriteExpireDate();
    void dateExpried();
    void notifyNoPhoto();
    void clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex) override;
    void selectAvatar();
    void uploadAvatar();
    void uploadAvatarReturn(const kit::Value& value);
    void uploadAvatarFailed(const std::string& error);
    void rightButtonDown();
    void freshViewWithConnectError(bool connectError);
    void applicationDidEnterBackgroun();

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void cancelAllActions() override;

    std::optional<kit::Date> noDataDate() const { return m_noDataDate; }

private:
    void initViews();
    void buildCards(double scale);
    void buildButtons(double scale, double height);
    void readArchive();
    void showExpiredView();
    void takeBatch(std::vector<MeetCard> cards);
    void showCountTitle();
    void answer(uint32_t control, kit::ui::Rect target, bool fromButton);
    void flyOff(kit::ui::Rect target, bool lastCard);
    void flightEnded(const std::shared_ptr<kit::ui::ImageView>& moved, bool lastCard);
    void avatarPickingEnded();
    std::shared_ptr<kit::ui::ImageView> otherLowerImageView() const;
    void showLeaveTime();
    bool batchLoaded() const { return !m_dataSourceArray.empty(); }

    std::shared_ptr<kit::ui::Image> m_myAvatarImage;
    std::shared_ptr<kit::ui::ImageView> m_groundView;
    std::shared_ptr<kit::ui::ImageView> m_myAvatarView;
    std::shared_ptr<kit::ui::ImageView> m_otherImageView;
    std::shared_ptr<kit::ui::ImageView> m_otherAvatarImageView;
    std::shared_ptr<kit::ui::ImageView> m_otherCopyImageView;
    std::shared_ptr<kit::ui::ImageView> m_otherTopImageView; // One of the two above.
    std::shared_ptr<kit::ui::ImageView> m_timerImageView;
    std::shared_ptr<kit::ui::Label> m_countDownLable;
    std::shared_ptr<EmptyContentView> m_noContentView;
    std::shared_ptr<kit::ui::Button> m_nofeelBtn;
    std::shared_ptr<kit::ui::Button> m_getFateBtn;
    kit::ui::Rect m_otherOriginRect;
    kit::ui::Rect m_nofeelRect;
    kit::ui::Rect m_getFateRect;
    kit::Value m_meetDataDic;
    std::map<uint32_t, std::shared_ptr<ImageDownloader>> m_iconDownloadDic;
    std::vector<MeetCard> m_dataSourceArray;
    std::map<uint32_t, std::shared_ptr<kit::ui::Image>> m_workImageDic;
    uint32_t m_currentLoadIndex = 0;
    uint32_t m_currentPageIndex = 0;
    std::shared_ptr<TimerManager> m_meetTimerManager;
    uint32_t m_currentLeaveTime = kSecondsPerCard;
    std::optional<kit::Date> m_noDataDate;
    std::shared_ptr<MeetExpiredView> m_expriedView;
    bool m_isAnimation = false;
    bool m_rightButtonDown = false;
    bool m_selectAvatarPhoto = false;
    kit::ObserverToken m_backgroundObserver; // Last: removed first.
};

} // namespace zelmora
