#pragma once

// The ranking under the charm ranking frame: members ranked by charm value, ten a page with a
// load-more row while the service says more follow, medals in place of the first three numbers, and
// above the frame's segments a head row with the rank and charm value of the member the ranking was
// opened for (or of the signed-in member, when that is who it was opened for) and a gift button
// for that member. The frame sets the query, lays the list out and asks it to reload.
//
// A failed page steps the page back, so the next load-more asks for the same page again. A reply
// refused by the service keeps the rows shown.

#include "Connect/IconDownloader.h"
#include "Fate/CharmRequests.h"
#include "Parent/MemberAvatarLoader.h"
#include "Parent/RefreshTableViewController.h"

#include "kit/ui/Control.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
}

namespace zelmora {

class CharmViewController;
class EmptyContentView;
class LoadMoreCell;
class UserInfo;

class CharmContentViewController final : public RefreshTableViewController, public IconDownloaderDelegate {
public:
    static constexpr double kHeadHeight = 77;
    static constexpr double kMemberRowHeight = 76;
    static constexpr double kLoadMoreRowHeight = 44;
    static constexpr int kRankTag = 10;
    static constexpr int kCharmTag = 11;
    static constexpr int kAvatarTag = 12;
    static constexpr int kGiftButtonTag = 13;
    static constexpr int kGiftCaptionTag = 14;
    static constexpr int kHintTag = 15;
    static constexpr int kMedalTag = 16;

    static std::shared_ptr<CharmContentViewController> create();
    CharmContentViewController();
    ~CharmContentViewController() override;

    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;

    void setScanUserInfo(std::shared_ptr<UserInfo> user) { m_scanUserInfo = std::move(user); }
    void setSexType(int sexType) { m_sexType = sexType; }
    void setTimeType(int timeType) { m_timeType = timeType; }
    void setCountryKey(std::string countryKey) { m_countryKey = std::move(countryKey); }
    void setParentHomeViewCtr(std::weak_ptr<CharmViewController> parent) { m_parentHomeViewCtr = std::move(parent); }

    // "1000+" below rank 1.
    static std::string rankText(int32_t rank);
    // The row background's number: 0 alone, else 1 first, 3 last, 2 between.
    static int backgroundIndex(int row, int rows);

    void reloadHeadView();
    void sendGift();
    void sendMySelfGift();
    void freshViewWithConnectError(bool connectError);

    void reloadTableViewDataSource() override;
    void loadMoreTableViewDataSource() override;
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView& view) override;
    void cancelAllActions() override;
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;

    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;

private:
    void requestPage();
    void rankingReturn(const kit::Value& value);
    void rankingFailed(const std::string& error);
    void buildHeadView();
    bool isLoading() const;
    bool showsOwnEntry() const;
    void loadImagesForOnscreenRows();
    std::shared_ptr<kit::ui::TableViewCell> loadMoreCell(kit::ui::TableView& tableView, int rows);
    std::shared_ptr<kit::ui::TableViewCell> memberCell(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath,
        int rows);
    static void setBackgrounds(kit::ui::TableViewCell& cell, int row, int rows);
    std::weak_ptr<IconDownloaderDelegate> downloadDelegate();

    int m_sexType = 0;
    int m_timeType = 3;
    std::string m_countryKey;
    std::shared_ptr<UserInfo> m_scanUserInfo;
    std::shared_ptr<UserInfo> m_myUserInfo;
    std::vector<std::shared_ptr<UserInfo>> m_dataSource;
    int m_pageIndex = 1;
    bool m_showLoadMore = false;
    std::shared_ptr<LoadMoreCell> m_moreCell;
    MemberAvatarLoader m_avatars;
    std::shared_ptr<kit::ui::View> m_headView;
    std::shared_ptr<kit::ui::Button> m_giftButton;
    kit::ui::Control::TargetId m_giftTarget = 0;
    std::shared_ptr<EmptyContentView> m_noContentView;
    std::weak_ptr<CharmViewController> m_parentHomeViewCtr;
};

} // namespace zelmora
