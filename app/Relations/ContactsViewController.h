#pragma once

// The members the signed-in member has had contact with, 13 a page, with pull-down refresh and a
// load-more row. A row opens the chat with the member, its avatar the profile page and its mail
// button the mail exchange. Every load first cancels what runs. A later page that fails or is
// refused steps the page back and keeps the load-more row, so the remaining pages stay reachable.

#include "Common/JumpCodes.h"
#include "Parent/ATUsersTableViewController.h"

#include <memory>

namespace zelmora {

class TimerManager;

class ContactsViewController final : public ATUsersTableViewController {
public:
    static constexpr int32_t kAdTag = JumpCode::ChatContacts;
    static constexpr double kContactRowHeight = 87;
    static constexpr double kAutoRefreshSeconds = 296;
    static constexpr int kMailButtonTag = 10000;

    static std::shared_ptr<ContactsViewController> create();
    ContactsViewController();
    ~ContactsViewController() override;

    void viewDidLoad() override;

    void reloadTableViewDataSource() override;
    void getEntriesFromNet() override;
    void doSearch();
    void searchUsersReturn(const kit::Value& value);
    void searchUserFailed(const std::string& err);
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void autoRefresh();
    void setNextTimer(double seconds);

    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    std::shared_ptr<kit::ui::TableViewCell> setUserInfoCellItem(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;
    void didSelectUserAtIndexPath(kit::ui::IndexPath indexPath) override;
    void clickOnUserAvatarBtn(kit::ui::Control& sender);
    void clickOnSendMailBtn(kit::ui::Control& sender);

private:
    void cancelRequestsKeepingTheWaitingBox();
    void stepBackAfterAFailedPage();
    void push(std::shared_ptr<kit::ui::ViewController> screen, bool hidesBottomBar);

    std::shared_ptr<TimerManager> m_timerManager1;
};

} // namespace zelmora
