#pragma once

// The past meets: the members the service recorded for the member's meets, ten a page, with a
// load-more row while the service says more follow and a pull-down that starts again from page 1.
// A failed page is asked again by the next load-more. A row opens the member's profile; its button
// opens the gift offer for that member. Avatars load for the rows on screen while the list rests.

#include "Connect/IconDownloader.h"
#include "Parent/MemberAvatarLoader.h"
#include "Parent/RefreshTableViewController.h"

#include <memory>
#include <vector>

namespace kit::ui {
class Control;
}

namespace zelmora {

class EmptyContentView;
class LoadMoreCell;
class UserInfo;

class MeetListViewController final : public RefreshTableViewController, public IconDownloaderDelegate {
public:
    static constexpr double kMemberRowHeight = 88;
    static constexpr double kMoreRowHeight = 44;
    static constexpr int kMeetRowStyle = 15;
    static constexpr float kTopInSet7 = 64;

    static std::shared_ptr<MeetListViewController> create();
    MeetListViewController();
    ~MeetListViewController() override;

    void viewDidLoad() override;

    void getMeetListData();
    void getMeetListReturn(const kit::Value& value);
    void getMeetListFailed(const std::string& error);
    void reloadTableViewDataSource() override;
    void reloadFocusUsers();
    void loadMoreTableViewDataSource() override;
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView& view) override;
    void freshViewWithConnectError(bool connectError);
    void sendGift(kit::ui::Control& sender);
    void cancelAllActions() override;
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;

    void startIconDownload(const std::shared_ptr<UserInfo>& user, kit::ui::IndexPath forIndexPath);
    void loadImagesForOnscreenRows();
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView&) override { loadImagesForOnscreenRows(); }
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;

private:
    bool isLoading() const;
    void stepPageBack();
    std::weak_ptr<IconDownloaderDelegate> downloadDelegate();

    MemberAvatarLoader m_avatars;
    std::vector<std::shared_ptr<UserInfo>> m_entriesList;
    std::shared_ptr<EmptyContentView> m_noContentView;
    std::shared_ptr<LoadMoreCell> m_moreCell;
    uint32_t m_pageIndex = 1;
    bool m_showLoadMore = true;
};

} // namespace zelmora
