#pragma once

// Today's fate search. The server is asked once for the member's fate of the day while a search
// icon circles for at least three seconds; then one of four outcomes shows: a falling heart that
// opens the found member, a recommended member instead, a broken heart when nobody was found, or
// the notice that today's search was already used. The server keeps the daily limit; its
// already-used answer is remembered in the user defaults for the rest of the day and member, so the
// screen does not ask again. Pushed by the find-fate entry with the navigation bar hidden, which
// comes back when an outcome lets the member leave.

#include "Parent/ATViewController.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit::media {
class AudioPlayer;
}

namespace kit::ui {
class ImageView;
}

namespace zelmora {

class EmptyContentView;
class HurtView;

class FindFateSearchController final : public ATViewController {
public:
    static constexpr double kMinimumSearchSeconds = 3.0;
    static constexpr double kFadeSeconds = 0.3;
    static constexpr double kLapSeconds = 2.0;
    static constexpr double kHeartFallSeconds = 0.8;
    static constexpr double kBrokenHeartSeconds = 0.6;
    static constexpr double kNoticeSeconds = 0.5;
    static constexpr const char* kFateTimesOutKey = "FateTimesOut";
    static constexpr const char* kHeartJumpAnimation = "kHeartJumpAnimiation";

    static std::shared_ptr<FindFateSearchController> create();
    FindFateSearchController();
    ~FindFateSearchController() override;

    void viewDidLoad() override;

    // "yyyy-MM-dd+uid" for today in the system's zone and the signed-in member.
    static std::string getFateDate();

    void beginAnimation();
    void animationStopOrNotStop();
    void goSearch();
    void searchSucessReturn(const kit::Value& value);
    void searchFailReturn(const std::string& error);
    void processSucessDic();
    void showFindFateJumpView();
    void beginAnimatingLayer();
    void endAnimatingLayer();
    void tapJumpHeart();
    void showHertView();
    void clickOnAbandonFate();
    void freshViewWithConnectError(bool connectError);
    void applicationWillEnterForeground();
    void applicationDidEnterBackground();

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void cancelAllActions() override;

private:
    std::shared_ptr<kit::ui::ImageView> layGround(const char* image, double alpha);
    void circleSearchIcon();
    void fadeOutSearchIconAndProcess();
    void removeSearchIcon();
    void showAlreadyUsedNotice();
    void showNavigationBar();
    double fallenHeartY();
    void dropHeart(std::shared_ptr<kit::ui::ImageView>& heartView, const char* image, kit::ui::Size size,
        double seconds, std::function<void()> landed);

    std::optional<kit::Value> m_findFateDic;
    bool m_processed = false;
    std::shared_ptr<kit::ui::ImageView> m_groundView;
    std::shared_ptr<kit::ui::ImageView> m_searchAniView;
    bool m_isAnimateEnd = false;
    bool m_isBeginAnimate = false;
    std::shared_ptr<kit::ui::ImageView> m_finffateJumpView;
    std::shared_ptr<kit::ui::ImageView> m_hurtHeartView;
    std::shared_ptr<HurtView> m_hurtView;
    std::shared_ptr<EmptyContentView> m_noContentView;
    std::shared_ptr<kit::media::AudioPlayer> m_heartBitPlayer;
    std::optional<kit::RunLoop::TaskId> m_minimumCheck;
};

} // namespace zelmora
