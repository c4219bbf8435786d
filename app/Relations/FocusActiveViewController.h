#pragma once

// What the followed members have done lately: a paged table of their activities, 13 a page from
// the second API host, with pull-down refresh and a load-more row. The screen opens on the list of
// followed members, laid over it with the feed's first page already asked for behind; the bar
// button flips between the two.
//
// A row of a changed avatar or profile, or of a sign-in, opens the member's profile page, as does
// any row's avatar. A birthday row's button asks the service whether a mail may be written, then
// opens the compose screen with the stamp type the answer names.
//
// A later page that is refused or fails steps the page back, so the next load-more asks for it
// again. Only the first place change of a member shows until the next pull-down refresh.

#include "Connect/IconDownloader.h"
#include "Parent/MemberAvatarLoader.h"
#include "Parent/RefreshTableViewController.h"
#include "Relations/FocusInfoContainer.h"
#include "Relations/RelationPlaceholder.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kit::ui {
class BarButtonItem;
class Control;
} // namespace kit::ui

namespace zelmora {

class FocusInfo;
class FocusViewController;
class LoadMoreCell;

class FocusActiveViewController final : public RefreshTableViewController,
                                        public IconDownloaderDelegate,
                                        public FocusInfoContainer {
public:
    static constexpr int32_t kScreenCode = 407;
    static constexpr double kLoadMoreRowHeight = 44;
    static constexpr double kFlipSeconds = 0.5;

    static std::shared_ptr<FocusActiveViewController> create();
    FocusActiveViewController();
    ~FocusActiveViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Pages.
    void getDynamicFoucsData();
    void getDynamicFocusReturn(const kit::Value& value);
    void dynamicSearchFailed(const std::string& error);
    void freshViewWithConnectError(bool connectError);
    void reloadTableViewDataSource() override;
    void loadMoreTableViewDataSource() override;
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView& view) override;
    void cancelAllActions() override;
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    // The list of followed members in front (YES does nothing) and the flip between it and the feed.
    void focusPersonModeFirst(bool first);
    void changeToListMode();

    // Rows.
    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void avatarBtnDown(kit::ui::Control& sender);

    // Avatars.
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;
    void loadImagesForOnscreenRows();
    void startIconDownload(const std::shared_ptr<FocusInfo>& item, kit::ui::IndexPath indexPath);
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;
    void cancelImageDownloadActions();

    // What the item views ask of their screen.
    bool isMutableDistanceByUid(const std::string& uid) override;
    void setWhriteToUser(std::shared_ptr<FocusInfo> user) override { m_whriteToUser = std::move(user); }
    void getSendMailPermissions() override;
    std::shared_ptr<kit::ui::ViewController> containerScreen() override;
    void getSendMailPermissionsReturn(const kit::Value& value);
    void getSendMailPermissionsFailed(const std::string& error);

    // The height of a row of this item.
    double heightOfItem(FocusInfo& item);

private:
    bool isLoadMoreRow(kit::ui::IndexPath indexPath) const;
    bool queueHoldsRequests() const;
    std::shared_ptr<kit::ui::TableViewCell> loadMoreCell(kit::ui::TableView& tableView);
    void setMoreCellIdle();
    void showFollowedList(bool animated);
    void setBarButtonTitle(const char* key);
    void openProfile(size_t row);
    std::shared_ptr<FocusInfo> itemAt(int row) const;

    std::vector<std::shared_ptr<FocusInfo>> m_dataSource;
    MemberAvatarLoader m_avatars;
    std::shared_ptr<FocusInfo> m_whriteToUser;
    int m_pageIndex = 1;
    RelationPlaceholder m_placeholder;
    std::shared_ptr<LoadMoreCell> m_moreCell;
    bool m_showLoadMore = false;
    std::shared_ptr<FocusViewController> m_focusViewController;
    std::set<std::string> m_distanceDics;
    bool m_listMode = true;
    std::shared_ptr<kit::ui::BarButtonItem> m_listModeBtn;
};

} // namespace zelmora
