#pragma once

// The conversation list, the chat half of the messages tab: one row per chat partner with the
// latest message and the unread count, after the members-online entry (uid 3), the member notices
// (uid 2) and the customer service (uid 1) as the chat store and the hub give them. The hub's
// events keep the rows current between reloads; a reload takes the rows from the store again every
// 120 seconds and at every pull. Partners the store does not know are named by the names request,
// only in memory: a reload takes the names again from the rows shown.
//
// Embedded in its container, it pushes what it opens on the container's navigation controller.

#include "Common/JumpCodes.h"
#include "Parent/ATUsersTableViewController.h"

#include "kit/foundation/NotificationCenter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zelmora {

class ChatDataController;
class TimerManager;

class ConversationViewController final : public ATUsersTableViewController {
public:
    static constexpr int32_t kAdTag = JumpCode::Conversations;
    static constexpr uint32_t kOnlineUsersUid = 3;
    static constexpr double kReloadSeconds = 120;
    static constexpr double kShowDelaySeconds = 0.5;
    static constexpr double kRowHeight = 87;

    static std::shared_ptr<ConversationViewController> create();
    ConversationViewController();
    ~ConversationViewController() override;

    void viewDidLoad() override;

    // Loading.
    void reloadTableViewDataSource() override;
    void autoRefresh();
    void setNextTimer(double seconds);
    void getEntriesFromNet() override;
    void freshAndFinishLater();
    void freshViewAndFinish();
    void finishLoading();
    void freshViewWithConnectError(bool connectError) override;
    std::shared_ptr<UserInfo> getOnlineUsersForConversation() const;
    void makeHttpRequestForUids(const std::vector<uint32_t>& uids, uint32_t andTag);
    void getUserInfosReturn(const kit::Value& value, uint32_t withTag);
    static void analyzeBasicUserInfo(const kit::Value& member, UserInfo& toUserInfo);

    // The hub's events.
    void processChatMsgEvent(const kit::Notification& note);
    void processOpenChatViewEvent(const kit::Notification& note);
    void processUserNotifyEvent(const kit::Notification& note);

    // What the container asks of its segments.
    void enterNormalMode();
    void enterEditMode() { }
    void forceRefreshMailList() { }

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    // The table.
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    void didSelectUserAtIndexPath(kit::ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void commitEditingStyle(kit::ui::TableView& tableView, kit::ui::TableViewCellEditingStyle style,
        kit::ui::IndexPath indexPath) override;
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;

private:
    void redraw();
    void deleteRow(size_t row);
    void openRow(const std::shared_ptr<UserInfo>& row);
    void push(std::shared_ptr<kit::ui::ViewController> screen);
    void subscribe();
    static std::shared_ptr<ChatDataController> hub();

    std::shared_ptr<TimerManager> m_timerManager1;
    std::shared_ptr<TimerManager> m_timerManager2;
    std::vector<kit::ObserverToken> m_observers; // Last: removed first.
};

} // namespace zelmora
