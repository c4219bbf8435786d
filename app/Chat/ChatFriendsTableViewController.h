#pragma once

// The chat friends: the members the signed-in member has chatted with, as the chat store keeps
// them (most recently opened or added first), with the members online first once the chat server
// has said who is. Reloaded on load, on pull and every 300 seconds; the hub's friend events update
// it in between. A reload that brings the same friends keeps the rows shown, with their online
// marks and avatars. Deleting a friend deletes the chat history with the member too.

#include "Common/JumpCodes.h"
#include "Parent/ATUsersTableViewController.h"

#include "kit/foundation/NotificationCenter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zelmora {

class TimerManager;

class ChatFriendsTableViewController final : public ATUsersTableViewController {
public:
    static constexpr int32_t kAdTag = JumpCode::ChatFriends;
    static constexpr unsigned kChatRowStyle = 7;
    static constexpr double kReloadSeconds = 300;
    static constexpr double kShowDelaySeconds = 0.5;
    static constexpr double kRowHeight = 87;

    static std::shared_ptr<ChatFriendsTableViewController> create();
    ChatFriendsTableViewController();
    ~ChatFriendsTableViewController() override;

    void viewDidLoad() override;

    void reloadTableViewDataSource() override;
    void autoRefresh();
    void setNextTimer(double seconds);
    void getEntriesFromNet() override;
    void checkFriendsOnlineState();
    void freshAndFinishLater();
    void freshViewAndFinish();

    void processChatFriendListEvent(const kit::Notification& note);
    void processChatFriendListState(const kit::Notification& note);
    void processChatFriend(const kit::Notification& note);

    void clickOnUserAvatarBtn(kit::ui::Control& sender);
    void didSelectUserAtIndexPath(kit::ui::IndexPath indexPath) override;

    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void commitEditingStyle(kit::ui::TableView& tableView, kit::ui::TableViewCellEditingStyle style,
        kit::ui::IndexPath indexPath) override;
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;

private:
    void redraw();
    void subscribe();

    std::shared_ptr<TimerManager> m_timerManager1;
    std::shared_ptr<TimerManager> m_timerManager2;
    std::vector<kit::ObserverToken> m_observers; // Last: removed first.
};

} // namespace zelmora
