#pragma once

// The members online now, from the second API host, reloaded on load, on pull and every 300
// seconds. A tap on a row opens the chat with the member, a tap on the avatar the member's profile.
// Opened from the conversation list's members-online entry.

#include "Parent/ATUsersTableViewController.h"

#include <cstdint>
#include <memory>

namespace zelmora {

class TimerManager;

class ChatOnlineTableViewController final : public ATUsersTableViewController {
public:
    static constexpr int32_t kAdTag = 701;
    static constexpr unsigned kChatRowStyle = 7;
    static constexpr double kReloadSeconds = 300;
    static constexpr double kRowHeight = 87;
    static constexpr double kIOS7HeaderInset = 64;

    static std::shared_ptr<ChatOnlineTableViewController> create();
    ChatOnlineTableViewController();
    ~ChatOnlineTableViewController() override;

    void viewDidLoad() override;

    void reloadTableViewDataSource() override;
    void autoRefresh();
    void setNextTimer(double seconds);
    void getEntriesFromNet() override;
    void doSearch();
    void searchUsersReturn(const kit::Value& value);

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    std::shared_ptr<kit::ui::TableViewCell> setUserInfoCellItem(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    void didSelectUserAtIndexPath(kit::ui::IndexPath indexPath) override;
    void clickOnUserAvatarBtn(kit::ui::Control& sender);
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;

private:
    std::shared_ptr<TimerManager> m_timerManager1;
};

} // namespace zelmora
