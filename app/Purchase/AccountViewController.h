#pragma once

// The account centre: the member's services, stamps and other paid items as the service lays them
// out, in titled sections of drawn rows. A tap on a row folds out its description under it (the
// table keeps still until the folder closes); a row's button buys its product, or for the special
// items (flag -1) opens the buy centre ("stamp"), takes the free read-mail stamp ("stampread") or
// opens the gift store ("gift"). The right bar button leads to the service exchange page; after a
// failed load with nothing to show it becomes a refresh button. Reloads after every completed
// purchase.

#include "Common/JumpCodes.h"
#include "Connect/ImageDownloader.h"
#include "Parent/ATViewController.h"
#include "Purchase/AccountCellViewDelegate.h"
#include "Purchase/AccountSectionModel.h"
#include "Purchase/PictureDownloads.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>
#include <vector>

namespace kit::ui {
class FolderTableView;
}

namespace zelmora {

class EmptyContentView;
class ServiceDetailView;
struct PurchaseRequest;

class AccountViewController final : public ATViewController, public kit::ui::TableViewDataSource,
                                    public kit::ui::TableViewDelegate, public ImageDownloaderDelegate,
                                    public AccountCellViewDelegate, public kit::ui::AlertViewDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int32_t kScreenCode = JumpCode::AccountCentre;

    static std::shared_ptr<AccountViewController> create();
    explicit AccountViewController(Private);
    ~AccountViewController() override;

    void viewDidLoad() override;

    void getAccountData();
    void getReadMailStamp();
    void accountCellViewGo(AccountCellView& cellView) override;
    void freshViewWithConnectError(bool error);

    void cancelAllActions() override;
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex) override;

    int numberOfSectionsInTableView(kit::ui::TableView&) override { return int(m_entries.size()); }
    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override;
    double heightForHeaderInSection(kit::ui::TableView&, int) override;
    std::shared_ptr<kit::ui::View> viewForHeaderInSection(kit::ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView&, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView&) override;
    void appImageDidLoadWithIndexPath(const std::shared_ptr<kit::ui::Image>& image, kit::ui::IndexPath indexPath) override;
    void appImageLoadFailedWithIndexPath(const std::string& error, kit::ui::IndexPath indexPath) override;

private:
    void buildTable();
    void getAccountDataReturn(const kit::Value& value);
    void getAccountDataFailed(const std::string& error);
    void getReadMailStampReturn(const kit::Value& value);
    void setExchangeButton();
    void setRefreshButton();
    void showPlaceholder(const char* textKey, const char* image);
    const AccountRowModel* rowAt(kit::ui::IndexPath indexPath) const;
    void startIconDownload(const AccountRowModel& row, kit::ui::IndexPath indexPath);
    void loadImagesForOneScreenRows();
    void send(const PurchaseRequest& request);
    bool isLoading() const;

    std::vector<AccountSectionModel> m_entries;
    std::shared_ptr<kit::ui::FolderTableView> m_tableView;
    std::shared_ptr<EmptyContentView> m_noContentView;
    std::shared_ptr<ServiceDetailView> m_serviceDetailView;
    PictureDownloads m_imageDownloadsInProgress;
    kit::ObserverToken m_successObserver;
};

} // namespace zelmora
