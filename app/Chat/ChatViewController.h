#pragma once

// The one-to-one chat screen: the messages exchanged with one member (the peer), oldest at the top,
// above the input bar. It reaches live chat only through the chat hub: history pages of 10 from the
// store, sends, acknowledgements and the peer's typing and recording notices.
//
// Message statuses on this screen: 0 done (sent and acknowledged, received, downloaded), 1 in
// progress, 2 failed, 3 a clip playing, 4 the clip of a failed message playing. An own message
// whose send fails is kept in the store with status 2, so it shows again with its failure mark when
// the chat is reopened; resending deletes that row before sending, and the hub stores the
// acknowledged message as usual.
//
// Voice clips (ChatVoiceSend), photos (ChatPhotoSend), gifts and animated emoticons travel as
// messages of their own types; a send the service refuses for want of stamps or a service offers
// to pay for the chat (the pay-per-chat request) or to buy, and after a payment or purchase the
// refused message is sent again.
//
// The peer uid 1 is the customer service: only text is written, its messages open the
// administrator-mail reader, its avatar opens nothing.
//
// Ownership: the navigation owns the screen; the screen owns its input controller, draw data,
// voice and photo helpers, pending animated-image downloads and the open viewer. Main thread only.

#include "Chat/ChatInputHost.h"
#include "Chat/ChatViewDelegate.h"
#include "Chat/EmFullScreenViewController.h"
#include "Chat/FaceDictionary.h"
#include "Chat/PendingChatMessages.h"
#include "Connect/GifImageDownloader.h"
#include "Handoff/ChatBackgroundScreen.h"
#include "Parent/ATViewController.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
class ImageView;
class TableView;
}

namespace zelmora {

class ChatDataController;
class ChatInputController;
class ChatMessage;
class ChatPhotoSend;
class ChatViewDrawData;
class ChatVoiceSend;
class UserInfo;

class ChatViewController final : public ATViewController,
                                 public ChatInputHost,
                                 public ChatViewDelegate,
                                 public ChatBackgroundScreen,
                                 public kit::ui::TableViewDataSource,
                                 public kit::ui::TableViewDelegate,
                                 public GifImageDownloaderDelegate,
                                 public EmFullScreenDelegate,
                                 public kit::ui::ActionSheetDelegate {
public:
    static constexpr int32_t kAdTag = 700;
    static constexpr int32_t kStatusPlaying = 3;
    static constexpr int32_t kStatusFailedPlaying = 4;
    static constexpr size_t kPageSize = 10;
    static constexpr double kPullToLoad = -30;
    static constexpr double kTypingTitleSeconds = 3.0;
    // Acknowledgement codes that ask for stamps or a service.
    static bool needsStamp(int32_t retcode) { return retcode == 5 || retcode == 6 || retcode == 55 || retcode == 17; }
    // Sheet tags: the voice-service offer, and two sheets whose answers are kept for a caller.
    static constexpr int kVoiceServiceSheetTag = 3;
    static constexpr int kBuyStampSheetTag = 2;
    static constexpr int kPayChatSheetTag = 106;

    static std::shared_ptr<ChatViewController> create();
    ChatViewController();
    ~ChatViewController() override;

    void setCurUser(std::shared_ptr<UserInfo> user) { m_curUser = std::move(user); }
    uint32_t peerUid() const;
    bool isServicePeer() const;

    // Life cycle.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void cancelAllActions() override;

    // History.
    void getUserMessage();

    // Sending.
    void sendChatMessage() override;
    void notifyIsTypingTo() override;
    void repeatSendMessage(const std::shared_ptr<ChatMessage>& message);
    // The link refused the message or the service failed it: status 2, kept in the store.
    void markSendFailed(const std::shared_ptr<ChatMessage>& message);
    // Hands the message to the hub; a refused one shows "connect_err" and is marked failed.
    bool handToHub(const std::shared_ptr<ChatMessage>& message);

    // Received events.
    void processChatEvent1(const kit::Notification& note);
    void processIMEvent(const kit::Notification& note);
    void processGiftSendEvent(const kit::Notification& note);
    void restoreTitle();

    // Rows. A row is found by its message object, never by an id alone: ids may be missing (a
    // received clip without one) or repeated.
    int rowOf(const ChatMessage& message) const;
    // The newest of the member's own messages sent under `msgId` (what an acknowledgement names);
    // nothing for an empty id.
    std::shared_ptr<ChatMessage> ownMessageWithId(const std::string& msgId) const;
    // Sets the message's status and redraws its row when it shows.
    void refreshChatView(ChatMessage& message, int32_t status);
    // Rebuilds the row's unit from its message and gives it to the row's bubble.
    void redrawRow(int index);
    void reloadRow(int index, kit::ui::TableViewRowAnimation animation);
    // Appends the message with its unit, reloads and scrolls to the last row (animated).
    void appendChatMessage(const std::shared_ptr<ChatMessage>& message);
    void removeChatMessageAt(int index);
    void scrollToLastRow(kit::ui::TableViewScrollPosition position, bool animated);

    // Taps and the message menu.
    void chatViewClicked(ChatView& chatView) override;
    void chatViewAvatarClicked(ChatView& chatView) override;
    void chatViewLongPressed(ChatView& chatView) override;
    void chatViewBeganTouch(ChatView& chatView) override;
    void textViewDidBeginEditing() override { m_menuItemShowTag = 0; }
    // The items of the message menu for a message, in order.
    static std::vector<std::string> menuItemsFor(const ChatMessage& message);
    void performMenuItem(const std::string& item);

    // Inputs.
    void exitRecord() override;
    void chatFaceKeyboardClickedDict(const kit::Value& dict) override;
    void chatMoreKeyboardClicked(int tag) override;
    void openGiftIntercept();

    // Animated images of gifts and emoticons.
    void startDownloadGifImage(const std::shared_ptr<ChatMessage>& message, bool isEm);
    void gifImageDidLoadWithIdentifier(const ImageList& images, double duration, const std::string& identifier,
        const std::string& fileName) override;
    void gifImageLoadFailedWithIdentifier(const std::string& error, const std::string& identifier) override;
    void emFullScreen(ChatView& chatView);
    void emFullScreenViewClose(EmFullScreenViewController& viewer) override;

    // Pay-per-chat and purchases.
    void nofityNeedStamp();
    void chatPay();
    void chatPayReturn(const kit::Value& value);
    void notifyNotEnoughStamp();
    void nofityNeedBuyVoiceSevice();
    void clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex) override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
        const std::string& error) override;
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    // The message a payment or purchase sends again: the one the service refused.
    void setRefusedMessage(std::shared_ptr<ChatMessage> message) { m_refusedMessage = std::move(message); }

    // Table.
    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView&) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;

    std::shared_ptr<kit::ui::ImageView> tableBgView() override { return m_tableBgView; }
    const std::shared_ptr<kit::ui::TableView>& myTableView() const { return m_myTableView; }
    const std::shared_ptr<ChatInputController>& input() const { return m_input; }
    bool gifScroll() const { return m_gifScroll; }
    void setGifScroll() { m_gifScroll = true; }

    static std::shared_ptr<ChatDataController> hub();
    static int64_t wholeSecondsNow();

private:
    void makeTable();
    void makeBackground();
    void observeChatEvents();
    void observeScreenEvents(bool observe);
    void applicationDidEnterBackground();
    std::shared_ptr<ChatMessage> newOwnMessage(int32_t type) const;
    void insertHistoryMessage(const std::shared_ptr<ChatMessage>& message);
    void takeAcknowledgement(const ChatMessage& ack);
    void takeReceivedMessage(const std::shared_ptr<ChatMessage>& message);
    void updateGiftPlaceholder();
    int indexOfView(ChatView& chatView) const;
    void tapMessage(const std::shared_ptr<ChatMessage>& message, ChatView& chatView);
    void deleteMessage(const std::shared_ptr<ChatMessage>& message);
    void resendAfterPayment();
    void showPage(std::optional<uint32_t> loadedBefore);
    void showGifFailed(ChatMessage& message);

    std::shared_ptr<kit::ui::TableView> m_myTableView;
    std::vector<std::shared_ptr<ChatMessage>> m_chatMessageArray;
    std::shared_ptr<UserInfo> m_curUser;
    std::shared_ptr<ChatInputController> m_input;
    std::shared_ptr<ChatVoiceSend> m_voice;
    std::shared_ptr<ChatPhotoSend> m_photo;
    std::weak_ptr<ChatMessage> m_currentLongPressedMessage;
    std::shared_ptr<ChatViewDrawData> m_chatViewDrawData;
    bool m_isloadMoreUserMessage = false;
    bool m_beginLoadMoreUserMessage = false;
    int m_menuItemShowTag = 0;
    std::shared_ptr<const FaceDictionary> m_faceDictionary;
    std::shared_ptr<TimerManager> m_timerManager1;
    std::map<std::string, std::shared_ptr<GifImageDownloader>> m_imageDownQueue;
    PendingChatMessages m_gifWaiting;
    std::shared_ptr<EmFullScreenViewController> m_fullScreenViewController;
    std::shared_ptr<kit::ui::ImageView> m_tableBgView;
    std::shared_ptr<kit::ui::Button> m_giftBgBtn;
    bool m_gifScroll = false;
    bool m_firstLoad = false;
    bool m_begunChat = false;
    std::shared_ptr<ChatMessage> m_refusedMessage;
    kit::ObserverToken m_backgroundObserver; // Last: removed first.
    kit::ObserverToken m_chatObserver;
    kit::ObserverToken m_notifyObserver;
    kit::ObserverToken m_giftObserver;
};

} // namespace zelmora
