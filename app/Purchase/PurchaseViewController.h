#pragma once

// The buy centre: the product groups the service recommends (stamps, the mobile package, diamond
// membership, mail sending and reading), under a header with the member's stamps left and, on
// phones, the slot of an ad banner. A group opens its product page; a jump code of 304 to 308
// opens its group as soon as the list has come. The last list received is kept per member, sex,
// language and channel and shown when the service cannot be reached; the list the application
// ships is the last resort. Reloads the stamps after every completed purchase.

#include "Common/JumpCodes.h"
#include "Connect/ImageDownloader.h"
#include "Handoff/ZMAdViewDelegate.h"
#include "Parent/ATViewController.h"
#include "Purchase/PictureDownloads.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class AdBanner;
class PurchaseHeaderView;
class PurchaseInfo;

class PurchaseViewController final : public ATViewController, public kit::ui::TableViewDataSource,
                                     public kit::ui::TableViewDelegate, public ImageDownloaderDelegate,
                                     public ZMAdViewDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int32_t kScreenCode = JumpCode::BuyCentre;
    static constexpr double kRowHeight = 83;
    static constexpr int kCellViewTag = 11;

    static std::shared_ptr<PurchaseViewController> create();
    explicit PurchaseViewController(Private);
    ~PurchaseViewController() override;

    void loadView() override;
    void viewDidLoad() override;

    void setAdType(int adType) { m_adType = adType; }
    void setDetailType(std::string detailType) { m_detailType = std::move(detailType); }

    // The banner's reports: a banner that has an ad takes its row, one that has none gives it up.
    void adViewIsReadyToShow() override;
    void adViewIsReadyToQuit() override;
    // The banner's row, on phones once the advertising feature provides banners.

    // The file the member's last list is kept in, for the member's sex, language and channel.
    static std::optional<std::filesystem::path> cachedListPath();

    void cancelAllActions() override;
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    int numberOfSectionsInTableView(kit::ui::TableView&) override { return 2; }
    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView&, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView&) override;
    void appImageDidLoadWithIndexPath(const std::shared_ptr<kit::ui::Image>& image, kit::ui::IndexPath indexPath) override;
    void appImageLoadFailedWithIndexPath(const std::string& error, kit::ui::IndexPath indexPath) override;

private:
    void getStampNum();
    void getRecommendProductList();
    void getProductListReturn(const kit::Value& value);
    // The last list received for this member, else the one the application ships.
    void showKeptGroups();
    void showGroups(const kit::Value& groups);
    void gotoPurchaseDetail(const std::shared_ptr<PurchaseInfo>& group);
    void startPictureDownload(kit::ui::IndexPath indexPath);
    void loadPicturesForOnscreenRows();
    void send(const struct PurchaseRequest& request);
    void startBanner();

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<PurchaseHeaderView> m_headerView;
    std::vector<std::shared_ptr<PurchaseInfo>> m_entries;
    std::string m_detailType;
    int m_adType = kScreenCode;
    int m_numberOfAd = 0;
    std::shared_ptr<AdBanner> m_bannerView;
    PictureDownloads m_imageDownloadsInProgress;
    kit::ObserverToken m_successObserver;
};

} // namespace zelmora
