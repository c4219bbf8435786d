#pragma once

// The home page a visitor sees on the welcome page: a three-by-three grid of featured members'
// photos, each fetched from the photo watermark service at twice its tile's size (and cached under
// the photo's own address, so a cached photo is not asked for again). A tap on a photo opens that
// member's profile; a visitor's bar offers sign-in and registration. The grid loads once when the
// page is built and again only from the refresh button, which a failed load shows.

#include "Connect/ImageDownloader.h"
#include "Fate/RecommendRequests.h"
#include "Handoff/FeaturedPage.h"
#include "Parent/ATViewController.h"

#include <map>
#include <memory>
#include <vector>

namespace kit::ui {
class Button;
}

namespace zelmora {

class ChoiceCell;

class RecommendViewController final : public ATViewController, public FeaturedPage, public ImageDownloaderDelegate {
public:
    static constexpr int32_t kAdTag = 10;
    static constexpr size_t kCellCount = 9;
    // The grid's aspect ratio (104 : 121), which the watermark service is asked to keep.
    static constexpr double kOutFitRatio = 0.8595041;

    static std::shared_ptr<RecommendViewController> create();
    RecommendViewController();
    ~RecommendViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void setNavigationBar() override;
    // The grid reloads only from its refresh button, whatever the welcome page asks.
    void setNeedFresh(bool) override { }

    // The smallest size of the grid's aspect ratio that covers `destSize`.
    static kit::ui::Size calculateOutFitSizeWithDestSize(kit::ui::Size destSize);
    // The tile size in a grid that fills `applicationFrame` under the bars.
    static kit::ui::Size cellSizeFor(kit::ui::Rect applicationFrame);

    void loadRecommendUsers();
    void clickRefreshBtn();
    void contactButtonPressed(int tag);
    void doLogin();
    void doRegister();
    void cancelImageDownloadActions();
    void cancelAllActions() override;

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;
    void appImageLoadFailedWithTag(const std::string&, uint32_t) override { }

private:
    void setupChoicesView();
    void addRefreshButton();
    void loadRecommendUsersReturn(const kit::Value& value);
    void downloadPhotos();
    void downloadPhoto(size_t index);

    std::vector<std::shared_ptr<ChoiceCell>> m_btnsArray;
    std::shared_ptr<kit::ui::Button> m_refreshBtn;
    std::vector<FeaturedEntry> m_entries;
    std::map<size_t, std::shared_ptr<ImageDownloader>> m_imageDownloadsInProgress;
    kit::ui::Size m_waterMarkSize;
};

} // namespace zelmora
