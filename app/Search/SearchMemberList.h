#pragma once

// What the search tab and its result lists share: a paged list of members from page 1, 88-point
// member rows with a greeting button and a 44-point load-more row, avatars loaded for the rows on
// screen once scrolling stops, the profile page on a tap, and a greeting from a row sent with
// catalog 100 + row. A greeting's success marks its row only while the row still holds the member
// it was sent to. When stamps or a service are missing the "fate" products are offered.
//
// A list supplies its request (doSearch), its restart (researchUsers) and may restyle the rows, the
// load-more row and the tap.

#include "Connect/IconDownloader.h"
#include "Parent/MemberAvatarLoader.h"
#include "Parent/RefreshTableViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Control;
}

namespace zelmora {

class EmptyContentView;
class UserInfo;

class SearchMemberList : public RefreshTableViewController, public IconDownloaderDelegate {
public:
    static constexpr uint32_t kRowGreetingCatalogBase = 100;
    static constexpr double kMemberRowHeight = 88;
    static constexpr double kLoadMoreRowHeight = 44;

    ~SearchMemberList() override;

    void viewWillAppear(bool animated) override;

    virtual void doSearch() = 0;
    virtual void researchUsers() = 0;
    void cancelAllActions() override;

    void reloadTableViewDataSource() override { researchUsers(); }
    void loadMoreTableViewDataSource() override;
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView& view) override;

    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;
    void startIconDownload(const std::shared_ptr<UserInfo>& user, kit::ui::IndexPath forIndexPath);
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;

    void clickOnSendFateBtn(kit::ui::Control& sender);
    void sendFateSuccessed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog) override;
    void sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog, const std::string& error,
        int retcode) override;

    std::vector<std::shared_ptr<UserInfo>>& entries() { return m_entries; }
    int32_t pageIndex() const { return m_pageIndex; }
    void setPageIndex(int32_t pageIndex) { m_pageIndex = pageIndex; }
    void setShowLoadMore(bool showLoadMore) { m_showLoadMore = showLoadMore; }

protected:
    SearchMemberList() = default;

    // Empties the list and sets the first page up, as a list does when its view loads.
    void startList();
    void makeEmptyView(int showType);
    void showEmptyView(const char* textKey, const char* imageName);
    bool queueHoldsRequests() const;
    void stepPageBack();
    bool isLoadMoreRow(kit::ui::IndexPath indexPath) const;
    void resendFate(const ParameterList& additionalParams);
    void loadImagesForOnscreenRows();
    void cancelImageDownloads();

    // The load-more row, and what it shows while the next page loads.
    virtual std::shared_ptr<kit::ui::TableViewCell> loadMoreCell(kit::ui::TableView& tableView) = 0;
    virtual void loadMoreStarted() = 0;
    virtual void loadMoreFinished() = 0;
    virtual int memberRowStyle() const { return 0; }
    virtual std::optional<std::string> fateStatId() const { return std::nullopt; }
    virtual void profileOpened() { }
    // A list whose avatars come from elsewhere downloads none for its rows.
    virtual bool loadsRowAvatars() const { return true; }

    std::vector<std::shared_ptr<UserInfo>> m_entries;
    MemberAvatarLoader m_avatars;
    int32_t m_pageIndex = 1;
    bool m_showLoadMore = false;
    std::shared_ptr<EmptyContentView> m_noContentView;
    int32_t m_lookingIndex = -1;
    uint32_t m_toSayHiUid = 0;
    uint32_t m_toSayHiCatalog = 0;

private:
    std::shared_ptr<kit::ui::TableViewCell> memberCell(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath);
    std::weak_ptr<IconDownloaderDelegate> downloadDelegate();
    void markGreeted(size_t row);
};

} // namespace zelmora
