#pragma once

// Base of the paged member lists (chat friends, online members, conversations, contacts, notice
// users): one member row per entry, a load-more row while more pages exist, avatars loaded for the
// rows on screen only, and an empty-list view. Subclasses fetch a page in getEntriesFromNet(), fill
// `entries`, set `pageCount` and `showLoadMore` from the reply (pageIndex back to 1 and
// showLoadMore YES on a fresh reload), and call freshViewWithConnectError() after every load.
//
// Avatars: a row's avatar is asked for when the row is built while the table stands still, and for
// every visible row once scrolling stops; never while a reload runs, and at most once per index
// path until the downloads are cancelled (a failed download is not retried before that).

#include "Connect/IconDownloader.h"
#include "Parent/ATTableViewController.h"
#include "Parent/MemberAvatarLoader.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Control;
}

namespace zelmora {

class EmptyContentView;
class UserInfo;

class ATUsersTableViewController : public ATTableViewController, public IconDownloaderDelegate {
public:
    static constexpr double kMemberRowHeight = 88;
    static constexpr double kLoadMoreRowHeight = 44;

    // Builds a screen and runs its initData(), as the platform's initialiser does.
    template<typename Screen, typename... Arguments>
    static std::shared_ptr<Screen> initWithNibName(Arguments&&... arguments)
    {
        auto screen = std::make_shared<Screen>(std::forward<Arguments>(arguments)...);
        screen->initData();
        return screen;
    }

    ATUsersTableViewController() = default;
    ~ATUsersTableViewController() override;

    void viewDidLoad() override;

    virtual void initData();
    // Loads the page `pageIndex`; every subclass has its own.
    virtual void getEntriesFromNet() { }
    // The action of a row's main button; the sender's tag is the row number.
    virtual void clickOnSendFateBtn(kit::ui::Control&) { }
    // Opens the member's profile page.
    virtual void didSelectUserAtIndexPath(kit::ui::IndexPath indexPath);
    virtual std::shared_ptr<kit::ui::TableViewCell> setUserInfoCellItem(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath);
    // After every load, YES after a failure: reloads the rows and shows the empty view for no entries.
    virtual void freshViewWithConnectError(bool connectError);

    virtual void startIconDownload(const std::shared_ptr<UserInfo>& user, kit::ui::IndexPath forIndexPath);
    virtual void loadImagesForOnscreenRows();
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;
    virtual void cancelImageDownloadActions();
    void cancelAllActions() override;
    // Next page, when no load runs, more pages exist and the load-more row is shown.
    void loadMoreTableViewDataSource() override;

    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;

    std::vector<std::shared_ptr<UserInfo>>& entries() { return m_entries; }
    unsigned pageIndex() const { return m_pageIndex; }
    void setPageIndex(unsigned pageIndex) { m_pageIndex = pageIndex; }
    unsigned pageCount() const { return m_pageCount; }
    void setPageCount(unsigned pageCount) { m_pageCount = pageCount; }
    void setUserInfoType(unsigned type) { m_userInfoType = type; }
    void setShowLoadMore(bool show) { m_showLoadMore = show; }
    const std::shared_ptr<EmptyContentView>& noContentView() const { return m_noContentView; }
    void setNoConentTip(std::string tip) { m_noConentTip = std::move(tip); }
    void setNoConentImageName(std::string name) { m_noConentImageName = std::move(name); }

private:
    bool isLoadMoreRow(kit::ui::IndexPath indexPath) const;
    std::shared_ptr<kit::ui::TableViewCell> loadMoreCell(kit::ui::TableView& tableView);
    void showLoadMoreLoading();
    std::weak_ptr<IconDownloaderDelegate> downloadDelegate();

    std::vector<std::shared_ptr<UserInfo>> m_entries;
    MemberAvatarLoader m_avatars;
    std::shared_ptr<EmptyContentView> m_noContentView;
    std::string m_noConentTip;
    std::string m_noConentImageName;
    unsigned m_pageIndex = 1;
    unsigned m_pageCount = 1;
    unsigned m_userInfoType = 0;
    bool m_showLoadMore = false;
};

} // namespace zelmora
