#pragma once

// The first-impression page: four sample members with one impression each over the impression
// tags as coloured bubbles on horizontal pages. A sample opens that member's profile; a tag opens
// the members carrying it. The tag list is kept in the documents folder for the rest of the day,
// one file per sex and language. The page sends its two requests side by side and speaks as one:
// the waiting box closes, and a failure is told, only when neither request is left.

#include "Common/TouchScrollViewDelegate.h"
#include "Connect/IconDownloader.h"
#include "Parent/ATViewController.h"

#include "kit/foundation/Value.h"
#include "kit/ui/ScrollView.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

class ImpressPageControl;
class ImpressScrollView;
class ImpressView;
class UserInfo;

class ImpressViewController final : public ATViewController,
                                    public TouchScrollViewDelegate,
                                    public IconDownloaderDelegate,
                                    public kit::ui::ScrollViewDelegate {
public:
    static constexpr int32_t kAdTag = 509;
    static constexpr int kImpressImageCount = 4;
    static constexpr double kScrollTop = 186;
    static constexpr double kPageControlHeight = 28;

    static std::shared_ptr<ImpressViewController> create();
    ImpressViewController();
    ~ImpressViewController() override;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation orientation) override;

    // "Zelmora_impressLists_<sex>_<language>" in the documents folder; nothing for a name that
    // could leave it.
    static std::optional<std::filesystem::path> cachePath(const std::string& sex, const std::string& language);
    // The cached tags when the file was written today, by the device's calendar.
    static std::optional<kit::Value> freshCache(const std::filesystem::path& path);

    void beginHttpRequest();
    void getImpressLists();
    void initImpressScroll();
    void closeWaitingAlertView() override;
    void cancelAllActions() override;

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void touchScrollViewClicked(TouchScrollView& view) override;
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;

private:
    void buildViews();
    void samplesReturn(const kit::Value& value);
    void titlesReturn(const kit::Value& value);
    void reportFailure(const std::string& text);
    void downloadAvatarWith(const std::shared_ptr<UserInfo>& member);
    void openTag(size_t index);
    void openSample(size_t slot);
    std::optional<std::filesystem::path> ownCachePath() const;

    int m_impressImageCount = kImpressImageCount;
    std::vector<std::shared_ptr<UserInfo>> m_impressUserInfoAry;
    kit::Value m_impressAry = kit::Value::array();
    kit::Value m_impressColorAry = kit::Value::array();
    std::string m_strLanguage;
    std::map<std::string, std::shared_ptr<IconDownloader>> m_imageDownloadsInProgress;
    std::shared_ptr<ImpressView> m_impressView;
    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<ImpressScrollView> m_impressScrollView;
    std::shared_ptr<ImpressPageControl> m_impressPageControl;
};

} // namespace zelmora
