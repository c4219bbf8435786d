#pragma once

// One of the two my-gifts lists, the gifts received or the gifts given, ten a page with a load-more
// row while the service says more follow ("datafinish" 0) and a pull-down that starts again from
// page 1. A failed page is asked again by the next load-more. Avatars and gift pictures load for
// the rows on screen while the list is at rest, once per row; a memory warning drops them all.
// From a received gift the member opens the giver's page, gives a gift back or writes a mail.

#include "Connect/GifImageDownloader.h"
#include "Connect/IconDownloader.h"
#include "Parent/RefreshTableViewController.h"

#include <map>
#include <memory>
#include <vector>

namespace kit::ui {
class Button;
}

namespace zelmora {

class EmptyContentView;
class LoadMoreCell;
class MyGiftViewController;
class UserGiftInfo;

class PersonGiftListViewController final : public RefreshTableViewController,
                                           public IconDownloaderDelegate,
                                           public GifImageDownloaderDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kRowHeight = 92;
    static constexpr double kMoreRowHeight = 44;
    static constexpr int32_t kReceivedAvatarEntrance = 410;
    static constexpr int32_t kSentAvatarEntrance = 411;

    static std::shared_ptr<PersonGiftListViewController> create(bool received,
        std::weak_ptr<MyGiftViewController> parent);
    PersonGiftListViewController(Private, bool received);
    ~PersonGiftListViewController() override;

    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;

    void getReciveGift();
    void freshViewWithConnectError(bool connectError);
    void avatarBtnDown(kit::ui::Button& button);
    void sendGift(kit::ui::Button& button);
    void sendMail(kit::ui::Button& button);
    void getSendMailPermissions();
    void loadImagesForOnscreenRows();
    void cancelAllActions() override;
    void cancelImageDownloadActions();

    void reloadTableViewDataSource() override;
    void loadMoreTableViewDataSource() override;
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView& view) override;
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;
    void gifImageDidLoadWithTag(const ImageList& images, double duration, uint32_t tag) override;
    void gifImageLoadFailedWithTag(const std::string& error, uint32_t tag) override;

    int numberOfRowsInSection(kit::ui::TableView&, int) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView&) override { loadImagesForOnscreenRows(); }
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;

private:
    void getReceiveGiftsReturn(const kit::Value& reply);
    void getReceiveGiftsFailed(const std::string& error);
    void getSendMailPermissionsReturn(const kit::Value& reply);
    void startIconDownload(const std::shared_ptr<UserGiftInfo>& record, kit::ui::IndexPath indexPath);
    void startGifDownload(const std::string& url, kit::ui::IndexPath indexPath);
    void startMissingImages(int row);
    void openProfile(const std::shared_ptr<UserGiftInfo>& record, int32_t entrance);
    bool isLoading() const;

    bool m_received;
    std::weak_ptr<MyGiftViewController> m_parentHomeViewCtr;
    std::vector<std::shared_ptr<UserGiftInfo>> m_dataSource;
    std::map<int, std::shared_ptr<IconDownloader>> m_downloadProgress;
    std::map<int, std::shared_ptr<GifImageDownloader>> m_downloadGifProgress;
    int m_pageIndex = 1;
    std::shared_ptr<EmptyContentView> m_noContentView;
    std::shared_ptr<LoadMoreCell> m_moreCell;
    bool m_showLoadMore = false;
    std::shared_ptr<UserGiftInfo> m_whriteToUser;
};

} // namespace zelmora
