#pragma once

// Photos that members near the signed-in member have posted, ten per page in the service's order:
// the poster's avatar (opens the profile), nickname, place and time, and the photo (opens the
// full-screen viewer). The chat button opens a chat with the poster and is disabled on the member's
// own posts. The bar button posts a photo of one's own, which heads the list at once.
//
// Avatars and photos load only for rows on screen while the table stands still, once per broadcast
// until the next pull-to-refresh. Loads are keyed by the broadcast, not by its row, so a load that
// finishes after an own post has moved the rows down lands on its own broadcast.
//
// Ownership: the screen owns its broadcasts, its downloaders (which report back weakly) and the
// viewer, which it lays on the application's first window and takes off again when it goes.

#include "Common/JumpCodes.h"
#include "Connect/IconDownloader.h"
#include "Connect/ImageDownloader.h"
#include "Parent/RefreshTableViewController.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Control;
class Image;
} // namespace kit::ui

namespace zelmora {

class BigImageViewer;
class BroadcaseUser;
class EmptyContentView;
class LoadMoreCell;

class BroadcastViewController final : public RefreshTableViewController,
                                      public IconDownloaderDelegate,
                                      public ImageDownloaderDelegate {
public:
    static constexpr int32_t kBroadcastAdTag = JumpCode::Broadcast;
    static constexpr double kRowHeight = 228;
    static constexpr double kLoadMoreHeight = 44;
    static constexpr int kChatTagBase = 9000;
    static constexpr float kTopInSet7 = 64;
    static constexpr double kNavigationBarBottom = 64;

    static std::shared_ptr<BroadcastViewController> create();
    BroadcastViewController();
    ~BroadcastViewController() override;

    void viewDidLoad() override;

    // The list.
    void getBroadcastUsers();
    void getBroadcastUsersReturn(const kit::Value& value);
    void getBroadcastUsersFail(const std::string& error);
    void freshViewWithConnectError(bool connectError);
    void reloadTableViewDataSource() override;
    void loadMoreTableViewDataSource() override;
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView& view) override;
    void cancelAllActions() override;
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    // Posting a photo.
    void uploadPhotoActionSheet();
    void uploadBroadcastPhoto(std::shared_ptr<kit::ui::Image> image);
    void uploadBroadcastPhotoReturn(const kit::Value& value);
    void uploadBroadcastPhotoFailed(const std::string& error);

    // Rows.
    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void avatarBtnDown(kit::ui::Control& sender);
    void chatBtnDown(kit::ui::Control& sender);
    // The photo of a row, grown from its place on the screen.
    void showBigImage(const std::shared_ptr<BroadcaseUser>& user);

    // Downloads.
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;
    void loadImagesForOnscreenRows();
    void startIconDownload(const std::shared_ptr<BroadcaseUser>& user);
    void startImageDownload(const std::shared_ptr<BroadcaseUser>& user);
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;
    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;
    void appImageLoadFailedWithTag(const std::string& error, uint32_t tag) override;
    void cancelImageDownloadActions();

private:
    using Broadcast = std::shared_ptr<BroadcaseUser>;

    void addBigImageViewer();
    void setUploadButtonEnabled(bool enabled);
    void stepPageBack();
    bool tableStandsStill() const;
    // The broadcast of a row button's tag, if it still names one.
    Broadcast broadcastAt(long row) const;
    // Redraws the broadcast's row when it is on screen.
    void redrawRowOf(const Broadcast& user);
    std::weak_ptr<BroadcastViewController> weakScreen() { return weakSelf<BroadcastViewController>(); }

    std::vector<Broadcast> m_userInfos;
    bool m_showLoadMore = false;
    std::shared_ptr<LoadMoreCell> m_moreCell;
    std::map<Broadcast, std::shared_ptr<IconDownloader>> m_downloadProgress;
    unsigned m_pageIndex = 1;
    std::shared_ptr<kit::ui::Image> m_uploadImage;
    std::shared_ptr<EmptyContentView> m_noContentView;
    std::map<Broadcast, std::shared_ptr<ImageDownloader>> m_imageDowloadProgress;
    std::shared_ptr<BigImageViewer> m_bigImageMaskView;
    uint32_t m_nextDownloadKey = 1; // Tells loads apart in the downloaders' callbacks.
};

} // namespace zelmora
