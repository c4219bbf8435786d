#pragma once

// One group's product page: the products with their prices under a header that shows the stamps
// left (stamps) or the member's services with the day this group's service ends (the others),
// and the group's long description in the footer. A product goes to the purchase hand-off; its row
// stays selected until the engine reports. Reloads the header after every completed purchase.

#include "Connect/ImageDownloader.h"
#include "Parent/ATViewController.h"
#include "Purchase/PictureDownloads.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class ProductFooterView;
class PurchaseHeaderView;
class PurchaseInfo;

class PurchaseDetailViewController final : public ATViewController, public kit::ui::TableViewDataSource,
                                           public kit::ui::TableViewDelegate, public ImageDownloaderDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kRowHeight = 62;
    static constexpr int kCellViewTag = 11;
    static constexpr int kFooterSection = 999;

    static std::shared_ptr<PurchaseDetailViewController> create();
    explicit PurchaseDetailViewController(Private);
    ~PurchaseDetailViewController() override;

    // type, detailTitle (the name), entries (the products), footUrl (the picture), detailDesc.
    void setGroup(const PurchaseInfo& group);

    void loadView() override;
    void viewDidLoad() override;

    void cancelAllActions() override;
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product, const std::string& error) override;

    int numberOfRowsInSection(kit::ui::TableView&, int) override { return int(m_entries.size()); }
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView&, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView&) override;
    void appImageDidLoadWithIndexPath(const std::shared_ptr<kit::ui::Image>& image, kit::ui::IndexPath indexPath) override;
    void appImageLoadFailedWithIndexPath(const std::string& error, kit::ui::IndexPath indexPath) override;

private:
    bool isStampPage() const { return m_type == "stamp"; }
    void reloadHeader();
    void getStampNum();
    void getHasService();
    void getHasServiceReturn(const kit::Value& value);
    void deselectAll();
    void startPictureDownload(kit::ui::IndexPath indexPath);
    void loadPicturesForOnscreenRows();
    void send(const struct PurchaseRequest& request);

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<PurchaseHeaderView> m_headerView;
    std::shared_ptr<ProductFooterView> m_footerView;
    std::vector<std::shared_ptr<ProductInfo>> m_entries;
    std::string m_detailTitle;
    std::string m_type;
    std::string m_detailDesc;
    std::string m_footUrl;
    PictureDownloads m_imageDownloadsInProgress;
    kit::ObserverToken m_successObserver;
};

} // namespace zelmora
