/*
 * Runs a chat screen for tests and reads it through the same data source calls the table makes.
 * open() starts the hub if needed, pushes the screen and settles; close() pops it, after which
 * open() can be called again over the same window. Tests feed the screen with stored messages or
 * with acknowledgements from the server, then read rows, tips and alerts. open(), close(),
 * acknowledge() and answerAlert() settle the main run loop before they return, so short-lived work
 * is done by the time a test looks.
 */
#pragma once

// The chat screen with the peer 9001 ("Lily") pushed on a navigation controller in a key window,
// over the real chat hub on its local chat server (ChatHubFixture), with the HTTP requests scripted.

#include "tests/Chat/ChatHubFixture.h"

#include "Chat/ChatView.h"
#include "Chat/ChatViewCell.h"
#include "Chat/ChatViewController.h"
#include "Chat/ChatViewDrawData.h"
#include "Chat/ChatViewDrawDataUnit.h"
#include "Common/WaitingAlertViewController.h"
#include "Handoff/ScreenRegistry.h"
#include "kit/foundation/Localized.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/ButtonPopupView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ModalAlertView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "tests/Parent/OverlayTestSupport.h"

#include <string>
#include <vector>

namespace zelmora::testing {

class ChatScreenFixture : public ChatHubFixture {
protected:
    static constexpr std::uint32_t kPeer = 9001;

    ChatScreenFixture()
    {
        kit::testing::resetUserInterface();
        ScreenRegistry::resetShared();
        shareData().curUserInfo()->sex = "m";
        shareData().curUserInfo()->nickName = "Me";
    }
    ~ChatScreenFixture() override
    {
        // The screen goes first, then its navigation controller and window, all before the shared
        // state is reset, so that their teardown does not touch state that has just been renewed.
        // The base class, with its hub, is still alive at this point.
        screen.reset();
        navigation.reset();
        window.reset();
        ScreenRegistry::resetShared();
        kit::testing::resetUserInterface();
    }

    static std::shared_ptr<UserInfo> peer(std::uint32_t uid = kPeer)
    {
        auto member = std::make_shared<UserInfo>();
        member->uid = uid;
        member->nickName = "Lily";
        return member;
    }

    // Starts the hub (unless the chat server has seen it already) and shows a new chat screen with
    // the peer.
    void open(std::uint32_t uid = kPeer)
    {
        // A later open() in the same test finds the server already contacted and keeps the running
        // hub, as it keeps the window below.
        if (server.acceptedCount() == 0)
            start();
        screen = ChatViewController::create();
        screen->setCurUser(peer(uid));
        if (!navigation) {
            navigation = kit::ui::NavigationController::create(kit::ui::ViewController::create());
            window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
            window->setRootViewController(navigation);
            window->makeKeyAndVisible();
        }
        navigation->pushViewController(screen, false);
        settle();
    }
    void close()
    {
        navigation->popViewControllerAnimated(false);
        screen.reset();
        settle();
    }

    static void settle()
    {
        // First the work already due, then half a second for timers and animations. A reply
        // scripted to take longer than that is still on its way afterwards.
        kit::RunLoop::main().runUntilIdle();
        kit::RunLoop::main().advance(0.5);
    }

    // A message of the member's own, stored with the given time.
    void store(const std::string& msgId, std::int64_t createdAt, std::string content = "old", std::int32_t status = 0,
        bool own = false)
    {
        ChatMessage message;
        message.msgId = msgId;
        message.friendUid = kPeer;
        message.createdAt = createdAt;
        message.content = std::move(content);
        message.msgStatus = status;
        // isAck marks a message as the member's own; it is off unless `own` is passed.
        message.isAck = own;
        message.isRead = true;
        // A failed ASSERT leaves only this function, so the calling test carries on.
        ASSERT_TRUE(hub->database().insertChatMsg(message));
    }

    // The table's rows, as the table asks the screen for them.
    int rowCount() const { return screen->numberOfRowsInSection(*screen->myTableView(), 0); }
    std::shared_ptr<ChatView> rowAt(int index) const
    {
        // Asks the data source directly, so rows scrolled out of view can be read too. A cell of
        // another kind gives null, and rowMessages() relies on there being none.
        auto cell = std::dynamic_pointer_cast<ChatViewCell>(
            screen->cellForRowAtIndexPath(*screen->myTableView(), { 0, index }));
        return cell ? cell->chatView() : nullptr;
    }
    std::vector<std::shared_ptr<ChatMessage>> rowMessages() const
    {
        std::vector<std::shared_ptr<ChatMessage>> messages;
        for (int index = 0; index < rowCount(); ++index)
            messages.push_back(rowAt(index)->chatMessage());
        return messages;
    }
    std::vector<std::string> shownIds() const
    {
        std::vector<std::string> ids;
        for (const auto& message : rowMessages())
            ids.push_back(message->msgId);
        return ids;
    }
    std::vector<int> statuses() const
    {
        std::vector<int> all;
        for (const auto& message : rowMessages())
            all.push_back(message->msgStatus);
        return all;
    }
    std::shared_ptr<ChatMessage> last() const
    {
        return rowCount() > 0 ? rowAt(rowCount() - 1)->chatMessage() : nullptr;
    }

    // The server acknowledges the member's message with `code`.
    void acknowledge(const std::string& msgId, int code)
    {
        // The id is put into the JSON unescaped, so it must not hold quotes or backslashes. The
        // receiver is fixed to 9001.
        receive(R"({"cmd":122,"data":{"ack":1,"code":)" + std::to_string(code) + R"(,"to":9001,"online":1,"msgid":")"
            + msgId + R"(","chatmsg":"mine"}})");
        settle();
    }

    // The tip box's text while it shows.
    std::string notice() const { return shownTip(screen.get()); }
    static std::shared_ptr<kit::ui::ButtonPopupView> shownPopup()
    {
        // Null when nothing is on top or the top view is of another kind.
        return std::dynamic_pointer_cast<kit::ui::ButtonPopupView>(kit::ui::AlertPresenter::shared().topView());
    }
    static std::string text(const char* key) { return kit::localized(key); }
    static std::shared_ptr<kit::ui::ModalAlertView> shownAlert() { return kit::ui::ModalAlertView::visibleAlert(); }
    static void answerAlert(int index)
    {
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        // Buttons count from 0, and at() throws for an index past the last one. The action is
        // called without a touch.
        alert->buttonAction(*alert->buttons().at(static_cast<size_t>(index)));
        settle();
    }

    std::shared_ptr<ChatViewController> screen;
    std::shared_ptr<kit::ui::NavigationController> navigation;
    std::shared_ptr<kit::ui::Window> window;
};

} // namespace zelmora::testing
