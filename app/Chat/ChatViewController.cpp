/*
 * Runs the chat with one member: it loads stored history in pages, sends messages and takes in the
 * events posted for the chat. m_chatMessageArray and the draw data's drawDataArray run in
 * parallel, oldest first; the table takes its row count from the first and its cells and heights
 * from the second, so both must change together. An own message gets its row while still sending,
 * and a later acknowledgement, matched by msgId, marks it delivered or failed. A message refused
 * for want of a stamp is kept in m_refusedMessage, so that a payment or purchase can send it
 * again.
 */
#include "Chat/ChatViewController.h"

#include "Chat/ChatDataController.h"
#include "Chat/ChatHubEvents.h"
#include "Chat/ChatInputBar.h"
#include "Chat/ChatInputController.h"
#include "Chat/ChatPayRequests.h"
#include "Chat/ChatPhotoSend.h"
#include "Chat/ChatView.h"
#include "Chat/ChatViewCell.h"
#include "Chat/ChatViewDrawData.h"
#include "Chat/ChatViewDrawDataUnit.h"
#include "Chat/ChatVoiceSend.h"
#include "Common/AppSettings.h"
#include "Common/ShareData.h"
#include "Common/WaitingAlertViewController.h"
#include "Common/ZMAlertView.h"
#include "Common/ZMPlaceHolderTextView.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/GiftIntercept.h"
#include "Handoff/MailAdminReader.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/PhotoPicker.h"
#include "Handoff/PhotoViewer.h"
#include "Handoff/PurchaseEngine.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/ChatMessage.h"
#include "Modal/DeviceInfo.h"
#include "Modal/Photo.h"
#include "Modal/ProductInfo.h"
#include "Modal/TimerManager.h"
#include "Modal/UserInfo.h"
#include "NewAudio/ClipRecorder.h"

#include "kit/foundation/Boxed.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/Value.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/media/Image.h"
#include "kit/net/Url.h"
#include "kit/services/UsageStatistics.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/MenuController.h"
#include "kit/ui/ModalAlertView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Pasteboard.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

#include <cmath>

namespace zelmora {

namespace {

constexpr double kGiftPlaceholderWidth = 270;
constexpr double kGiftPlaceholderHeight = 170;
constexpr uint32_t kServiceUid = ChatDataController::kServiceUid;

bool isVoiceOrPhoto(int32_t type)
{
    return type == ChatMessage::kVoiceType || type == ChatMessage::kPhotoType;
}

bool isAnimated(int32_t type)
{
    return type == ChatMessage::kGiftType || type == ChatMessage::kAnimatedEmoticonType;
}

// Gives null when the notification's object holds anything but a message pointer, so callers test
// the result before using it.
std::shared_ptr<ChatMessage> messageOf(const kit::Notification& note)
{
    auto* boxed = kit::unbox<std::shared_ptr<ChatMessage>>(note.object);
    return boxed ? *boxed : nullptr;
}

// A picture named by another member's message is fetched only from the service's own hosts.
bool isServiceAddress(const std::string& address)
{
    // An address that does not parse is refused before the hosts are looked at.
    auto url = kit::Url::parse(address);
    if (!url)
        return false;
    const auto& hosts = ServiceHosts::shared();
    for (const auto* host : { &hosts.apiHost, &hosts.apiHost2, &hosts.webHost, &hosts.mobileWebHost }) {
        auto own = kit::Url::parse(*host);
        // Scheme, host and port must all agree. A subdomain of a listed host, or the same host
        // under another scheme, does not match. A host setting that does not parse is passed over.
        if (own && own->scheme() == url->scheme() && own->host() == url->host() && own->port() == url->port())
            return true;
    }
    return false;
}

} // namespace

std::shared_ptr<ChatViewController> ChatViewController::create()
{
    // The observers hold a weak reference to the screen, which can be had only once a shared_ptr
    // owns it. That is why they are added here and not in the constructor.
    auto screen = std::make_shared<ChatViewController>();
    screen->observeChatEvents();
    return screen;
}

ChatViewController::ChatViewController()
    : m_faceDictionary(loadFaceDictionary())
    , m_timerManager1(TimerManager::create())
{
    setAdTag(kAdTag);
    m_chatMessageArray.reserve(kPageSize);
}

ChatViewController::~ChatViewController()
{
    // The flag is set right after beginChatWith, so a screen whose view never loaded does not end
    // a chat it never began.
    if (m_begunChat) {
        if (auto chat = hub())
            chat->endChatWith(peerUid());
    }
    m_timerManager1->stopTimer();
    actionQueue()->stopAllActions();
    for (auto& [id, downloader] : m_imageDownQueue)
        downloader->cancelDownload();
}

std::shared_ptr<ChatDataController> ChatViewController::hub()
{
    return ChatDataController::sharedInstance();
}

// Rounds down to the second: 1000.9 gives 1000. Messages are dated in these units, and the paging
// key in getUserMessage is compared in them too.
int64_t ChatViewController::wholeSecondsNow()
{
    return static_cast<int64_t>(std::floor(kit::Date::now().timeIntervalSince1970()));
}

// Gives 0 when no member is set, so callers need no null test of their own.
uint32_t ChatViewController::peerUid() const
{
    return m_curUser ? m_curUser->uid : 0;
}

bool ChatViewController::isServicePeer() const
{
    return peerUid() == kServiceUid;
}

// These three observers last from creation on, also while another screen covers the chat. Those in
// observeScreenEvents come and go with the screen's appearance.
void ChatViewController::observeChatEvents()
{
    auto& center = kit::NotificationCenter::defaultCenter();
    auto weak = weakSelf<ChatViewController>();
    m_chatObserver = center.addObserver(ZelmoraMsgChat, [weak](const kit::Notification& note) {
        if (auto self = weak.lock())
            self->processChatEvent1(note);
    });
    m_notifyObserver = center.addObserver(ZelmoraMsgNotify, [weak](const kit::Notification& note) {
        if (auto self = weak.lock())
            self->processIMEvent(note);
    });
    m_giftObserver = center.addObserver(ZelmoraGiftSendSucceeded, [weak](const kit::Notification& note) {
        if (auto self = weak.lock())
            self->processGiftSendEvent(note);
    });
}

// MARK: Life cycle

void ChatViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    layOutBelowTheBars();
    view()->setBackgroundColor(kit::ui::Color::colorWithPatternImage(kit::ui::Image::imageNamed("home_background")));
    restoreTitle();
    navigationItem()->setBackBarButtonItem(
        kit::ui::BarButtonItem::create(kit::localized("return"), kit::ui::BarButtonItemStyle::Plain, {}));
    if (tipViewCtr())
        tipViewCtr()->setShowPosition(1);
    // The order of the steps from here matters. Draw data comes before the table that reads it,
    // the table before the background and the input controller that use it, and voice and photo
    // before viewWillAppear, which loads history and attaches to the voice part.
    m_chatViewDrawData = ChatViewDrawData::initWithCurUser(m_curUser, m_faceDictionary);
    makeTable();
    makeBackground();
    m_input = ChatInputController::create(view(), m_myTableView, m_faceDictionary, weakSelf<ChatViewController>());
    m_voice = ChatVoiceSend::create(weakSelf<ChatViewController>());
    m_photo = ChatPhotoSend::create(weakSelf<ChatViewController>());
    // With the service account the input bar is cut down to text.
    if (isServicePeer())
        m_input->containerView()->allowOnlyText();
    if (auto chat = hub()) {
        chat->beginChatWith(peerUid());
        m_begunChat = true;
    }
}

void ChatViewController::makeTable()
{
    auto bounds = view()->bounds();
    m_myTableView = kit::ui::TableView::create({ 0, 0, bounds.size.width, bounds.size.height - ChatInputBar::HEIGHT });
    // Clear, so that the picture in m_tableBgView, placed below the table, shows through between
    // the bubbles.
    m_myTableView->setBackgroundColor(kit::ui::Color::clear());
    m_myTableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_myTableView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_myTableView->setDataSource(weakSelf<ChatViewController>());
    m_myTableView->setDelegate(weakSelf<ChatViewController>());
    // A button behind the rows catches taps on the empty parts of the table and puts the keyboards
    // away.
    auto background = kit::ui::Button::create();
    background->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<ChatViewController>()] {
        if (auto self = weak.lock())
            self->m_input->cancelAllKeyboard();
    });
    m_myTableView->setBackgroundView(background);
    view()->addSubview(m_myTableView);
}

void ChatViewController::makeBackground()
{
    auto frame = m_myTableView->frame();
    int index = static_cast<int>(kit::UserDefaults::standard().integerForKey("chatBgIndex"));
    m_tableBgView = kit::ui::ImageView::create(frame);
    // The stored index picks the picture by name: index 3 gives "chat_bg_3_l".
    m_tableBgView->setImage(kit::ui::Image::imageNamed(kit::format("chat_bg_%d_l", index)));
    m_tableBgView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    view()->insertSubviewBelow(m_tableBgView, m_myTableView);

    m_giftBgBtn = kit::ui::Button::create();
    // Centres the placeholder in the table: with a width of 320 its left edge is at (320 - 270) /
    // 2 = 25. The flexible margins below keep it centred when the table changes size.
    m_giftBgBtn->setFrame({ (frame.size.width - kGiftPlaceholderWidth) / 2,
        (frame.size.height - kGiftPlaceholderHeight) / 2, kGiftPlaceholderWidth, kGiftPlaceholderHeight });
    m_giftBgBtn->setImage(kit::ui::Image::imageNamed("chat_bg_sendgift"), kit::ui::ControlState::Normal);
    m_giftBgBtn->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleLeftMargin
        | kit::ui::AutoresizingMask::FlexibleRightMargin | kit::ui::AutoresizingMask::FlexibleTopMargin
        | kit::ui::AutoresizingMask::FlexibleBottomMargin);
    m_giftBgBtn->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<ChatViewController>()] {
        if (auto self = weak.lock())
            self->openGiftIntercept();
    });
    m_myTableView->addSubview(m_giftBgBtn);
}

void ChatViewController::viewWillAppear(bool animated)
{
    ATViewController::viewWillAppear(animated);
    // History is loaded on the first appearance only. Without the flag, coming back from a pushed
    // screen would fetch another page of older messages and move the list.
    if (!m_firstLoad) {
        m_firstLoad = true;
        getUserMessage();
    }
    observeScreenEvents(true);
}

// The page statistics go under the screen's own name, not its title as the base screen's do.
void ChatViewController::viewDidAppear(bool animated)
{
    kit::ui::ViewController::viewDidAppear(animated);
    kit::services::UsageStatistics::shared().beginLogPageView(kit::localized("ChatView"));
}

void ChatViewController::viewWillDisappear(bool animated)
{
    ATViewController::viewWillDisappear(animated);
    observeScreenEvents(false);
}

void ChatViewController::viewDidDisappear(bool animated)
{
    kit::ui::ViewController::viewDidDisappear(animated);
    // The name has to equal the one given to beginLogPageView, so that the two calls are about the
    // same page.
    kit::services::UsageStatistics::shared().endLogPageView(kit::localized("ChatView"));
}

// Called with true on appearing and false on disappearing, so that playback, keyboard and
// background events are followed just while the chat is in front.
void ChatViewController::observeScreenEvents(bool observe)
{
    m_voice->attach(observe);
    m_input->observeKeyboard(observe);
    if (!observe) {
        // Dropping the token ends the background observation, so a covered chat does not react
        // when the application leaves the foreground.
        m_backgroundObserver.reset();
        return;
    }
    m_backgroundObserver =
        kit::NotificationCenter::defaultCenter().addObserver(kit::ui::ApplicationDidEnterBackgroundNotification,
            [weak = weakSelf<ChatViewController>()](const kit::Notification&) {
                if (auto self = weak.lock())
                    self->applicationDidEnterBackground();
            });
}

void ChatViewController::applicationDidEnterBackground()
{
    // Playback and recording are both ended here, since neither should run on once the application
    // is in the background.
    m_voice->stopPlay();
    exitRecord();
}

// Picture downloads are kept in their own map and not in the action queue, so they are cancelled
// here besides what the base class cancels.
void ChatViewController::cancelAllActions()
{
    ATViewController::cancelAllActions();
    for (auto& [id, downloader] : m_imageDownQueue)
        downloader->cancelDownload();
    m_imageDownQueue.clear();
}

// MARK: History

void ChatViewController::getUserMessage()
{
    auto chat = hub();
    // m_isloadMoreUserMessage is set once the store returns an empty page. From then on the call
    // returns here without asking the store again.
    if (m_isloadMoreUserMessage || !chat)
        return;
    // The store's extra key keeps messages of the same second from being skipped or repeated. The
    // first page is the newest messages whatever time they carry: one of the current second, or one
    // a clock ahead of this device's dated, shows at once.
    bool first = m_chatMessageArray.empty();
    int64_t before = first ? ChatDataBase::kNewest : m_chatMessageArray.front()->createdAt;
    int64_t beforePk = first ? ChatDataBase::kNewest : m_chatMessageArray.front()->pk;
    auto page = chat->getChatMsgFromUser(peerUid(), before, beforePk);
    if (page.empty()) {
        m_isloadMoreUserMessage = true;
        return;
    }
    // Each message is put at the front, so a page that runs 9, 8, 7 ends up as 7, 8, 9. The oldest
    // is then at front(), where the next call takes its key from. A page in another order would
    // break both.
    for (const auto& message : page)
        insertHistoryMessage(message);
    showPage(static_cast<uint32_t>(page.size()));
}

void ChatViewController::insertHistoryMessage(const std::shared_ptr<ChatMessage>& message)
{
    m_chatMessageArray.insert(m_chatMessageArray.begin(), message);
    auto& units = m_chatViewDrawData->drawDataArray;
    units.insert(units.begin(), ChatViewDrawDataUnit::initWithChatMessage(message, m_chatViewDrawData));
    // The message may be in the store while its photo file is not on the device; the photo is then
    // fetched again and the message counts as under way until that ends.
    if (message->msgType == ChatMessage::kPhotoType && !ChatPhotoSend::photoExists(message->msgId)) {
        message->msgStatus = ChatMessage::kStatusSending;
        m_photo->download(message);
    } else if (isAnimated(message->msgType)) {
        startDownloadGifImage(message, message->msgType == ChatMessage::kAnimatedEmoticonType);
    }
}

// Called after rows were added at the top. The table is reloaded first, because the scrolling that
// follows addresses rows by their new numbers.
void ChatViewController::showPage(std::optional<uint32_t> loaded)
{
    m_myTableView->reloadData();
    updateGiftPlaceholder();
    // Up to one page in total is the opening of the chat, which shows the newest row. Beyond that
    // the list stays where the reader was: after 5 older messages row 4, the last of them, goes to
    // the top, and the row that was first is now row 5.
    if (m_chatMessageArray.size() <= kPageSize)
        return scrollToLastRow(kit::ui::TableViewScrollPosition::None, false);
    // The rows shown before stay just below the new page.
    m_myTableView->scrollToRowAtIndexPath({ 0, static_cast<int>(loaded.value_or(1)) - 1 },
        kit::ui::TableViewScrollPosition::Top, false);
}

void ChatViewController::scrollViewWillBeginDragging(kit::ui::ScrollView&)
{
    m_input->cancelAllKeyboard();
}

// Letting go beyond the kPullToLoad offset only notes the wish for more. The page is loaded in
// scrollViewDidScroll once the list has sprung back.
void ChatViewController::scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool)
{
    if (scrollView.contentOffset().y < kPullToLoad)
        m_beginLoadMoreUserMessage = true;
}

// Makes the same check once more when the movement has ended, in case the list came to rest at the
// top without a scroll event that met the condition.
void ChatViewController::scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView)
{
    scrollViewDidScroll(scrollView);
}

void ChatViewController::scrollViewDidScroll(kit::ui::ScrollView& scrollView)
{
    // Loading waits until the finger is off and the offset is exactly 0, so that the new rows and
    // the jump in showPage do not collide with a drag or the spring back.
    if (!m_beginLoadMoreUserMessage || scrollView.isDragging() || scrollView.contentOffset().y != 0)
        return;
    // Cleared before loading: showPage scrolls the table, and a scroll event caused by that must
    // not load a second page for the same pull.
    m_beginLoadMoreUserMessage = false;
    getUserMessage();
}

// MARK: Sending

std::shared_ptr<ChatMessage> ChatViewController::newOwnMessage(int32_t type) const
{
    auto message = std::make_shared<ChatMessage>();
    // On messages in this class isAck marks the member's own side. The same flag tells an
    // acknowledgement from a received message in processChatEvent1, and it decides between sending
    // again and downloading again after a failure.
    message->isAck = true;
    message->friendUid = peerUid();
    message->msgStatus = ChatMessage::kStatusSending;
    message->msgType = type;
    message->createdAt = wholeSecondsNow();
    message->isRead = true;
    return message;
}

void ChatViewController::sendChatMessage()
{
    // Empty text and text made of spaces alone are not sent. Anything else goes out as typed, with
    // leading and trailing spaces kept.
    auto text = m_input->text();
    if (text.find_first_not_of(' ') == std::string::npos)
        return;
    auto message = newOwnMessage(0);
    message->content = text;
    m_input->didSendText();
    // The message goes to the hub before it has a row. If the hub refuses at once, markSendFailed
    // finds no row to redraw, and appendChatMessage then builds the row with the failed status
    // already set.
    handToHub(message);
    appendChatMessage(message);
}

void ChatViewController::notifyIsTypingTo()
{
    if (auto chat = hub())
        chat->notifyIsTypingTo(peerUid());
}

// True means that the hub has taken the message, not that it was delivered; that is told later by
// an acknowledgement. On false the member has been alerted and the message is already marked
// failed.
bool ChatViewController::handToHub(const std::shared_ptr<ChatMessage>& message)
{
    auto chat = hub();
    if (chat && chat->sendChatMsg(message))
        return true;
    showFailedAlert(kit::localized("connect_err"));
    markSendFailed(message);
    return false;
}

// A pk of 0 stands for a message not yet in the store, so one that is already stored is not
// inserted twice. The message need not have a row: rowOf then gives -1, which redrawRow ignores.
void ChatViewController::markSendFailed(const std::shared_ptr<ChatMessage>& message)
{
    message->msgStatus = ChatMessage::kStatusFailed;
    // Kept in the store, so that the failure mark shows again when the chat is reopened.
    if (message->pk == 0) {
        if (auto chat = hub())
            (void)chat->database().insertChatMsg(*message);
    }
    redrawRow(rowOf(*message));
}

// Sends a failed message again in its old row: the same object is reused, so the list neither
// grows nor changes order.
void ChatViewController::repeatSendMessage(const std::shared_ptr<ChatMessage>& message)
{
    // The stored failure goes first; the acknowledged message is stored by the hub.
    if (message->pk != 0) {
        if (auto chat = hub())
            (void)chat->deleteChatMsg(*message);
        // Back to 0, so that another failure stores the message anew through markSendFailed.
        message->pk = 0;
    }
    message->msgStatus = ChatMessage::kStatusSending;
    // Voice and photo messages start again with the upload of their file, while the other types go
    // straight to the hub.
    if (message->msgType == ChatMessage::kVoiceType)
        m_voice->upload(message);
    else if (message->msgType == ChatMessage::kPhotoType)
        m_photo->upload(message);
    else
        handToHub(message);
    // Draws the status as it is now. If handToHub failed on the spot, the row shows the failure
    // and not the sending state set above.
    redrawRow(rowOf(*message));
}

// MARK: Received

void ChatViewController::processChatEvent1(const kit::Notification& note)
{
    auto message = messageOf(note);
    if (!message)
        return;
    // Acknowledgements are split off before the member is compared, as they are matched by msgId.
    // One that belongs to another chat finds no message here and is dropped.
    if (message->isAck)
        return takeAcknowledgement(*message);
    if (message->friendUid != peerUid())
        return;
    takeReceivedMessage(message);
}

void ChatViewController::takeAcknowledgement(const ChatMessage& ack)
{
    auto own = ownMessageWithId(ack.msgId);
    if (!own)
        return;
    // Copied before the outcome is looked at, because markSendFailed below inserts the message
    // only when its pk is still 0.
    own->pk = ack.pk;
    if (!ack.hasError()) {
        refreshChatView(*own, ChatMessage::kStatusDelivered);
        return;
    }
    if (needsStamp(ack.retcode)) {
        // Remembered before the alert is shown, since its OK button leads to chatPay and from
        // there to resendAfterPayment, which sends this very message.
        m_refusedMessage = own;
        nofityNeedStamp();
    } else {
        showFailedAlert(ack.errDetail());
    }
    markSendFailed(own);
}

void ChatViewController::takeReceivedMessage(const std::shared_ptr<ChatMessage>& message)
{
    // The row has to exist before a download starts. startDownloadGifImage can fail at once, and
    // showGifFailed can mark only a message that rowOf finds.
    appendChatMessage(message);
    switch (message->msgType) {
    case ChatMessage::kVoiceType: m_voice->download(message, false); break;
    case ChatMessage::kPhotoType: m_photo->download(message); break;
    case ChatMessage::kGiftType:
    case ChatMessage::kAnimatedEmoticonType:
        // A picture for a new message fades its row in and may scroll with animation, unlike those
        // that arrive for history loaded when the chat opens.
        m_gifScroll = true;
        startDownloadGifImage(message, message->msgType == ChatMessage::kAnimatedEmoticonType);
        break;
    default: break;
    }
}

// Changes the title while the other member is active. Frames without a usable cmd, or with a uid
// other than this peer's, leave it as it is.
void ChatViewController::processIMEvent(const kit::Notification& note)
{
    const kit::Value& frame = note.userInfo;
    const kit::Value* cmdValue = kit::findValue(frame, "cmd");
    // The cmd may come as a number or as a string; any other kind of value counts as missing.
    auto cmd = cmdValue && (cmdValue->is_number() || cmdValue->is_string()) ? kit::intValue(*cmdValue) : std::nullopt;
    if (!cmd)
        return;
    const kit::Value* data = kit::findValue(frame, "data");
    // A missing or malformed data object gives uid 0, which does not match a chat with a real
    // member.
    uint32_t uid = data && data->is_object() ? static_cast<uint32_t>(getLongLongValueValueForKey(*data, "uid", 0)) : 0;
    if (uid != peerUid())
        return;
    // Stops a countdown left from an earlier event, which could otherwise restore the title in the
    // middle of the state set below.
    m_timerManager1->stopTimer();
    if (*cmd == 165) {
        restoreTitle();
    } else if (*cmd == 164) {
        setTitle(kit::localized("chat_title_inputing_2"));
    } else if (*cmd == 135) {
        // This title goes back by itself after kTypingTitleSeconds, whereas the one for 164 has no
        // timer and stays until a later event changes it.
        setTitle(kit::localized("chat_title_inputing_1"));
        m_timerManager1->startTimerWithTimeInterval(kTypingTitleSeconds, sharedSelf<ChatViewController>(),
            &ChatViewController::restoreTitle, false);
    }
}

void ChatViewController::restoreTitle()
{
    setTitle(kit::format(kit::localized("chat_title_format").c_str(), m_curUser ? m_curUser->nickName : std::string()));
}

// Takes the result of a gift sent from another screen. Success adds a new row to this chat, while
// retcode 1 marks an own message that is already listed as failed.
void ChatViewController::processGiftSendEvent(const kit::Notification& note)
{
    // A missing retcode reads as -1, which is neither success nor the failure handled below, so
    // such a note is ignored.
    int retcode = getIntValueForKey(note.userInfo, "retcode", -1);
    auto gift = messageOf(note);
    if (!gift)
        return;
    if (retcode == 1) {
        if (auto own = ownMessageWithId(gift->msgId))
            refreshChatView(*own, ChatMessage::kStatusFailed);
        return;
    }
    if (retcode != 0 || gift->friendUid != peerUid())
        return; // Another code, or a gift to someone else while this chat stays open below.
    appendChatMessage(gift);
    m_gifScroll = true;
    startDownloadGifImage(gift, false);
}

// MARK: Rows

int ChatViewController::rowOf(const ChatMessage& message) const
{
    // Compares addresses and not ids, so the very object in the list is needed; a copy of a
    // message gives -1. The search runs from the end, where the rows that change most often are.
    for (int index = static_cast<int>(m_chatMessageArray.size()) - 1; index >= 0; --index) {
        if (m_chatMessageArray[static_cast<size_t>(index)].get() == &message)
            return index;
    }
    return -1;
}

std::shared_ptr<ChatMessage> ChatViewController::ownMessageWithId(const std::string& msgId) const
{
    if (msgId.empty())
        return nullptr; // Names no message.
    // Looks through own messages alone, newest first, so a received message with the same id is
    // not taken for the one being acknowledged.
    for (auto message = m_chatMessageArray.rbegin(); message != m_chatMessageArray.rend(); ++message) {
        if ((*message)->isAck && (*message)->msgId == msgId)
            return *message;
    }
    return nullptr;
}

void ChatViewController::refreshChatView(ChatMessage& message, int32_t status)
{
    message.msgStatus = status;
    redrawRow(rowOf(message));
}

// Rebuilds the row's layout unit from the message and hands it to the cell on screen, without a
// table reload. An index of -1 from rowOf is accepted and does nothing.
void ChatViewController::redrawRow(int index)
{
    auto& units = m_chatViewDrawData->drawDataArray;
    if (index < 0 || index >= static_cast<int>(units.size()))
        return;
    auto& unit = units[static_cast<size_t>(index)];
    unit->createDataWithChatMessage(m_chatMessageArray[static_cast<size_t>(index)]);
    if (!m_myTableView)
        return;
    // A row without a cell at the moment gets nothing here; cellForRowAtIndexPath gives it the
    // rebuilt unit when it is next shown.
    if (auto cell = std::dynamic_pointer_cast<ChatViewCell>(m_myTableView->cellForRowAtIndexPath({ 0, index })))
        cell->chatView()->setChatViewDrawDataUnit(unit);
}

void ChatViewController::reloadRow(int index, kit::ui::TableViewRowAnimation animation)
{
    if (index >= 0 && index < static_cast<int>(m_chatMessageArray.size()))
        m_myTableView->reloadRowsAtIndexPaths({ { 0, index } }, animation);
}

void ChatViewController::appendChatMessage(const std::shared_ptr<ChatMessage>& message)
{
    // Both arrays grow before the table reloads, because the reload asks for the row count and for
    // heights, which come from different arrays.
    m_chatMessageArray.push_back(message);
    m_chatViewDrawData->drawDataArray.push_back(ChatViewDrawDataUnit::initWithChatMessage(message, m_chatViewDrawData));
    m_myTableView->reloadData();
    updateGiftPlaceholder();
    scrollToLastRow(kit::ui::TableViewScrollPosition::Bottom, true);
}

// Takes the message out of both arrays but leaves the table alone; the caller must remove the
// table row afterwards.
void ChatViewController::removeChatMessageAt(int index)
{
    if (index < 0 || index >= static_cast<int>(m_chatMessageArray.size()))
        return;
    m_chatMessageArray.erase(m_chatMessageArray.begin() + index);
    auto& units = m_chatViewDrawData->drawDataArray;
    if (index < static_cast<int>(units.size()))
        units.erase(units.begin() + index);
    updateGiftPlaceholder();
}

void ChatViewController::scrollToLastRow(kit::ui::TableViewScrollPosition position, bool animated)
{
    if (m_chatMessageArray.empty())
        return;
    m_myTableView->scrollToRowAtIndexPath({ 0, static_cast<int>(m_chatMessageArray.size()) - 1 }, position, animated);
}

void ChatViewController::updateGiftPlaceholder()
{
    // The gift picture fills an empty chat and is hidden as soon as there is a message, so this
    // has to run after each change in the number of messages.
    m_giftBgBtn->setHidden(!m_chatMessageArray.empty());
}

// Goes by the message the view shows now, not by a stored row number, which would be out of date
// after rows are added, removed or reused.
int ChatViewController::indexOfView(ChatView& chatView) const
{
    return chatView.chatMessage() ? rowOf(*chatView.chatMessage()) : -1;
}

// MARK: Table

int ChatViewController::numberOfRowsInSection(kit::ui::TableView&, int)
{
    return static_cast<int>(m_chatMessageArray.size());
}

std::shared_ptr<kit::ui::TableViewCell> ChatViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    const auto& unit = m_chatViewDrawData->drawDataArray.at(static_cast<size_t>(indexPath.row));
    bool voice = unit->chatViewType == ChatViewDrawDataUnit::Voice;
    // A ChatView is made for one row kind, so voice rows have their own reuse pool. With a shared
    // identifier a voice message could land in a view without a speaker.
    std::string identifier = voice ? "chatTableViewCell_audio" : "chatTableViewCell_text";
    auto cell = tableView.dequeueReusableCell<ChatViewCell>(identifier);
    if (!cell) {
        cell = ChatViewCell::initWithStyle(kit::ui::TableViewCellStyle::Default, identifier, unit->chatViewType,
            m_chatViewDrawData);
        // Set once, when the cell is made; a reused cell keeps its delegate and style and gets
        // just a new unit below.
        cell->chatView()->setChatViewDelegate(weakSelf<ChatViewController>());
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(kit::ui::Color::clear());
    }
    cell->chatView()->setChatViewDrawDataUnit(unit);
    return cell;
}

// The height is worked out when the unit is built, so a unit has to be rebuilt before the table is
// asked for the height of a changed row.
double ChatViewController::heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath)
{
    return m_chatViewDrawData->drawDataArray.at(static_cast<size_t>(indexPath.row))->chatViewHeight;
}

// MARK: Taps and menu

void ChatViewController::chatViewClicked(ChatView& chatView)
{
    auto message = chatView.chatMessage();
    if (!message)
        return;
    if (chatView.clickedTag == 1)
        return tapMessage(message, chatView);
    if (chatView.clickedTag != 2)
        return;
    // The failure mark stands for the step that failed: sending for an own message, fetching the
    // file for a received voice or photo message.
    if (message->isAck)
        repeatSendMessage(message);
    else if (message->msgType == ChatMessage::kVoiceType)
        m_voice->download(message, false);
    else if (message->msgType == ChatMessage::kPhotoType)
        m_photo->download(message);
}

void ChatViewController::tapMessage(const std::shared_ptr<ChatMessage>& message, ChatView& chatView)
{
    // In the service chat a tap on a received message opens the mail reader with its msgId,
    // whatever its type. Own messages there go on to the switch below.
    if (isServicePeer() && !message->isAck) {
        auto reader = ScreenRegistry::shared().makeScreen(ScreenRequest("MailAdminViewController"));
        if (auto mail = std::dynamic_pointer_cast<MailAdminReader>(reader))
            mail->showMailInfo(message->msgId);
        if (reader && navigationController())
            navigationController()->pushViewController(reader, true);
        return;
    }
    switch (message->msgType) {
    case ChatMessage::kVoiceType: return m_voice->playAudioWithChatMessage(message);
    case ChatMessage::kPhotoType: {
        auto path = ChatPhotoSend::photoPath(message->msgId);
        auto image = path ? kit::ui::Image::imageWithContentsOfFile(*path) : nullptr;
        // With no photo file, or one that cannot be decoded, the tap starts the download again
        // instead of opening an empty viewer.
        if (!image)
            return m_photo->download(message);
        auto photo = std::make_shared<Photo>();
        photo->photoImage = image;
        PhotoViewer::Settings settings;
        settings.photos = { photo };
        settings.comeFrom = kAdTag;
        if (auto pager = PhotoViewer::make(std::move(settings)))
            pager->presentFrom(*this);
        return;
    }
    case ChatMessage::kGiftType:
    case ChatMessage::kAnimatedEmoticonType: return emFullScreen(chatView);
    default: return;
    }
}

void ChatViewController::chatViewAvatarClicked(ChatView& chatView)
{
    auto message = chatView.chatMessage();
    if (!message || isServicePeer() || !navigationController())
        return;
    // An own message leads to the signed-in member's profile, a received one to that of the peer.
    // The service account has no profile to open and was turned away above.
    auto member = message->isAck ? ShareData::sharedInstance().curUserInfo() : m_curUser;
    if (auto profile = ScreenRegistry::shared().makeScreen(MemberScreens::profile(member, kAdTag)))
        navigationController()->pushViewController(profile, true);
}

void ChatViewController::chatViewBeganTouch(ChatView&)
{
    m_input->cancelAllKeyboard();
}

// The strings serve both as keys for the localized titles and as the names performMenuItem
// compares, so a change here needs the same change there.
std::vector<std::string> ChatViewController::menuItemsFor(const ChatMessage& message)
{
    bool failed = message.msgStatus == ChatMessage::kStatusFailed;
    if (isVoiceOrPhoto(message.msgType)) {
        if (!failed)
            return { "Delete" };
        // A failed voice or photo message offers a retry in its own direction: sending again if it
        // is the member's own, downloading again if it was received.
        return { "Delete", message.isAck ? "chat_repeat_send" : "chat_repeat_download" };
    }
    if (failed)
        return { "Delete", "chat_repeat_send", "Copy" };
    return { "Delete", "Copy" };
}

void ChatViewController::chatViewLongPressed(ChatView& chatView)
{
    auto message = chatView.chatMessage();
    if (!message)
        return;
    m_menuItemShowTag = 1;
    // Held weakly and separately from the view, since the view may show another message by the
    // time an item is chosen.
    m_currentLongPressedMessage = message;
    auto& menu = kit::ui::MenuController::sharedMenuController();
    // A menu still open for another message is closed before its items are replaced, so that the
    // new items do not appear at the old place.
    menu.setMenuVisible(false, false);
    std::vector<kit::ui::MenuItem> items;
    for (const auto& key : menuItemsFor(*message)) {
        items.push_back({ kit::localized(key), [weak = weakSelf<ChatViewController>(), key] {
                             if (auto self = weak.lock())
                                 self->performMenuItem(key);
                         } });
    }
    menu.setMenuItems(std::move(items));
    // The rectangle is in the ChatView's own coordinates, so the view is passed along with it.
    menu.setTargetRect(chatView.touchRect_1, chatView.weakSelf<kit::ui::View>());
    menu.setMenuVisible(true, true);
}

void ChatViewController::performMenuItem(const std::string& item)
{
    // The menu acts only while it may show its items: editing text takes them away.
    if (m_menuItemShowTag != 1)
        return;
    // Taking the message out of the field lets one long press act once. The message may have left
    // the list while the menu was open, in which case nothing is done.
    auto message = std::exchange(m_currentLongPressedMessage, {}).lock();
    if (!message || rowOf(*message) < 0)
        return;
    if (item == "Delete") {
        deleteMessage(message);
    } else if (item == "chat_repeat_send") {
        repeatSendMessage(message);
    } else if (item == "chat_repeat_download") {
        if (message->msgType == ChatMessage::kVoiceType)
            m_voice->download(message, false);
        else
            m_photo->download(message);
    } else if (item == "Copy") {
        kit::ui::Pasteboard::generalPasteboard()->setString(message->content);
    }
}

// Removes the local file first, then the stored record, then the row. Files exist for voice and
// photo messages alone; the record is deleted only if pk shows that there is one.
void ChatViewController::deleteMessage(const std::shared_ptr<ChatMessage>& message)
{
    if (message->msgType == ChatMessage::kVoiceType)
        m_voice->deleteClip(message->msgId);
    else if (message->msgType == ChatMessage::kPhotoType)
        ChatPhotoSend::deletePhoto(message->msgId);
    if (auto chat = hub(); chat && message->pk != 0)
        (void)chat->deleteChatMsg(*message);
    int index = rowOf(*message);
    if (index < 0)
        return;
    // The arrays shrink before the table deletes its row, so that numberOfRowsInSection already
    // gives the new count when the table asks for it.
    removeChatMessageAt(index);
    m_myTableView->deleteRowsAtIndexPaths({ { 0, index } }, kit::ui::TableViewRowAnimation::Fade);
}

// MARK: Inputs

void ChatViewController::exitRecord()
{
    m_voice->recorder()->exitRecord();
}

void ChatViewController::chatFaceKeyboardClickedDict(const kit::Value& dict)
{
    m_gifScroll = true;
    // The emoticon's name goes into content, its address into linkURL and its id into
    // attachmentData; the download further down reads linkURL.
    auto message = newOwnMessage(ChatMessage::kAnimatedEmoticonType);
    message->content = getWholeStringValueForKey(dict, "emname", "");
    message->linkURL = getWholeStringValueForKey(dict, "emurl", "");
    message->attachmentData = getWholeStringValueForKey(dict, "emid", "");
    // Three steps in this order: a refusal by the hub is already in the status when the row is
    // built, and the row exists when the download starts or fails at once.
    handToHub(message);
    appendChatMessage(message);
    startDownloadGifImage(message, true);
}

void ChatViewController::chatMoreKeyboardClicked(int tag)
{
    switch (tag) {
    case 0: return openGiftIntercept();
    case 1:
    case 2: {
        PhotoPicker::Settings settings;
        settings.rootViewController = weakSelf<kit::ui::ViewController>();
        settings.sourceType = tag == 1 ? PhotoPicker::kSourcePhotoLibrary : PhotoPicker::kSourceCamera;
        settings.ipadPresentRect = { view()->bounds().size.width - 20, 20, 30, 30 };
        settings.useFilter = true;
        // The picker may finish after the chat is gone, so the screen is held weakly; a result
        // without an image sends nothing.
        settings.finished = [weak = weakSelf<ChatViewController>()](std::shared_ptr<kit::ui::Image> image) {
            auto self = weak.lock();
            if (self && image)
                self->m_photo->sendImage(*image);
        };
        (void)PhotoPicker::pick(std::move(settings));
        return;
    }
    case 3: {
        auto chooser = ScreenRegistry::shared().makeScreen(ScreenRequest("ChatBgViewController"));
        // The chooser is told which chat it serves before it is pushed; if the screen is not a
        // ChatBackgroundChooser, it is still shown, without that link.
        if (auto backgrounds = std::dynamic_pointer_cast<ChatBackgroundChooser>(chooser))
            backgrounds->setChatViewController(weakSelf<ChatViewController>());
        if (chooser && navigationController())
            navigationController()->pushViewController(chooser, true);
        return;
    }
    default: return;
    }
}

void ChatViewController::openGiftIntercept()
{
    // The text view gives up the keyboard first, so that it does not stay up under the gift
    // screen.
    m_input->containerView()->textView()->resignFirstResponder();
    showGiftIntercept(peerUid());
}

// MARK: Animated images

void ChatViewController::startDownloadGifImage(const std::shared_ptr<ChatMessage>& message, bool isEm)
{
    m_gifWaiting.add(message); // A download already under way for the id brings its frames too.
    if (!isServiceAddress(message->linkURL))
        return showGifFailed(*message);
    // One download runs per msgId. A second message with the same id has joined the waiting list
    // above and gets its frames from the running one.
    if (m_imageDownQueue.contains(message->msgId))
        return;
    auto downloader = GifImageDownloader::create();
    downloader->setIsEm(isEm);
    downloader->setIdentifier(message->msgId);
    downloader->setGifDelegate(weakSelf<ChatViewController>());
    // Entered in the map before it starts, so that a result that arrives during startDownload
    // already finds the entry to remove.
    m_imageDownQueue[message->msgId] = downloader;
    downloader->startDownload(message->linkURL);
}

void ChatViewController::gifImageDidLoadWithIdentifier(const ImageList& images, double duration,
    const std::string& identifier, const std::string& fileName)
{
    // Taken out of the map but held until the function returns: the downloader is the caller here
    // and must not be destroyed during its own callback.
    auto keepAlive = m_imageDownQueue.extract(identifier); // Leaves the queue in every case.
    for (const auto& message : m_gifWaiting.take(identifier)) {
        // The message may have been deleted while its picture was loading; it then has no row and
        // is skipped, and the others waiting for the id still get theirs.
        int index = rowOf(*message);
        if (index < 0)
            continue;
        auto& shared = m_chatViewDrawData->chatImagesDict;
        auto found = shared.find(fileName);
        // Frames are kept once per file name. If an earlier message brought the same file, its
        // frames are used and the new copy is dropped, so repeated emoticons share one set.
        const ImageList& frames = found != shared.end() ? found->second : (shared[fileName] = images);
        auto& unit = m_chatViewDrawData->drawDataArray[static_cast<size_t>(index)];
        unit->chatImagesAry = frames;
        unit->chatImagesDur = duration;
        // Rebuilt after the frames and the duration are in the unit, since the layout and the row
        // height are worked out here.
        unit->createDataWithChatMessage(message);
        if (m_gifScroll)
            reloadRow(index, kit::ui::TableViewRowAnimation::Fade);
        else
            m_myTableView->reloadData();
        // Scrolls down only when the changed row is near the end, so that a reader far up in the
        // history is not moved. With 20 messages, row 10 gives 20 - 1 - 10 = 9 and scrolls; row 9
        // gives 10 and does not.
        if (static_cast<int>(m_chatMessageArray.size()) - 1 - index <= 9)
            scrollToLastRow(kit::ui::TableViewScrollPosition::Top, m_gifScroll);
    }
}

void ChatViewController::gifImageLoadFailedWithIdentifier(const std::string&, const std::string& identifier)
{
    // Out of the map, so that a later attempt for the same id can start a new download, but alive
    // until this callback ends.
    auto keepAlive = m_imageDownQueue.extract(identifier);
    for (const auto& message : m_gifWaiting.take(identifier))
        showGifFailed(*message);
}

void ChatViewController::showGifFailed(ChatMessage& message)
{
    int index = rowOf(message);
    if (index < 0)
        return;
    auto& unit = m_chatViewDrawData->drawDataArray[static_cast<size_t>(index)];
    // The mark is set before the unit is rebuilt, so that the new layout takes the failure into
    // account.
    unit->emDownFailed = true;
    unit->createDataWithChatMessage(m_chatMessageArray[static_cast<size_t>(index)]);
    reloadRow(index, kit::ui::TableViewRowAnimation::Fade);
}

void ChatViewController::emFullScreen(ChatView& chatView)
{
    const auto& unit = chatView.chatViewDrawDataUnit();
    // One full-screen viewer at a time, and none before the frames have arrived.
    if (m_fullScreenViewController || !unit || unit->chatImagesAry.empty())
        return;
    auto window = kit::ui::Application::sharedApplication().keyWindow();
    int index = indexOfView(chatView);
    if (!window || index < 0)
        return;
    auto viewer = EmFullScreenViewController::init();
    viewer->setDelegate(weakSelf<ChatViewController>());
    viewer->chatImagesAry = unit->chatImagesAry;
    viewer->chatImagesDur = unit->chatImagesDur;
    double rowTop = m_myTableView->rectForRowAtIndexPath({ 0, index }).origin.y;
    // Turns the content's place in the row into one in the window. With a row top of 1000, a
    // scroll offset of 800 and content 10 below the row top, y is 1000 - 800 + 10 + 40 = 250.
    viewer->rect = { unit->contentRect.origin.x,
        rowTop - m_myTableView->contentOffset().y + unit->contentRect.origin.y + 40, unit->contentRect.size.width,
        unit->contentRect.size.height };
    // The window is given just the view, so this member keeps the controller alive until
    // emFullScreenViewClose releases it. It also blocks a second viewer meanwhile.
    m_fullScreenViewController = viewer;
    window->addSubview(viewer->view());
}

void ChatViewController::emFullScreenViewClose(EmFullScreenViewController&)
{
    m_fullScreenViewController.reset();
}

// MARK: Pay-per-chat and purchases

void ChatViewController::nofityNeedStamp()
{
    auto alert = ZMAlertView::paidActionAlert(kit::localized("chat_unstamp"),
        ShareData::sharedInstance().curUserInfo()->isMan());
    // OK starts the payment. Cancel has no handler: the message stays marked as failed and can
    // still be sent again from its row.
    alert->addButtonWithTitle(kit::localized("ok"), kit::ui::ModalAlertButtonType::Destructive,
        [weak = weakSelf<ChatViewController>()](kit::ui::ModalAlertView&) {
            if (auto self = weak.lock())
                self->chatPay();
        });
    alert->addButtonWithTitle(kit::localized("cancel"), kit::ui::ModalAlertButtonType::Cancel, nullptr);
    alert->show();
}

void ChatViewController::chatPay()
{
    auto& shareData = ShareData::sharedInstance();
    // The answer comes back through tHttpAsyncActionSucess, which passes it to chatPayReturn. The
    // waiting view goes up only if the queue accepted the request.
    auto request = ChatPayRequests::chatPay(shareData.currentUid(), shareData.deviceInfo()->token, peerUid(),
        kit::Date::now().timeIntervalSince1970(), AppSettings::shared().chatPayWord);
    // A second press while the first request runs is dropped by the queue.
    if (actionQueue()->addTAction(request.action(actionDelegate())))
        showWaitingView(std::nullopt);
}

void ChatViewController::chatPayReturn(const kit::Value& value)
{
    closeWaitingAlertView();
    // Code 0 sends the refused message again; -1 and -2 open the offer to buy stamps; -4 has a
    // text of its own; other codes share a general one.
    switch (int32_t code = ChatPayRequests::payChatCode(value); code) {
    case -1:
    case -2: return notifyNotEnoughStamp();
    case -4: return showFailedAlert(kit::localized("chat_pay_err_-4"));
    case 0: return resendAfterPayment();
    default: return showFailedAlert(kit::localized("chat_pay_err"));
    }
}

void ChatViewController::resendAfterPayment()
{
    // The message the service refused, not whatever came after it.
    auto message = m_refusedMessage;
    // Without a refused message, or when it was deleted in the meantime, the payment sends
    // nothing.
    if (!message || rowOf(*message) < 0)
        return;
    // Cleared before sending, because the new attempt may be refused as well and then sets the
    // field again; clearing it afterwards could wipe that out.
    m_refusedMessage.reset();
    repeatSendMessage(message);
}

void ChatViewController::notifyNotEnoughStamp()
{
    statTrackerEvent(std::string("ChatBuyStampAlert"), std::nullopt);
    popupProductsToBuyFor("chat", peerUid());
}

void ChatViewController::nofityNeedBuyVoiceSevice()
{
    statTrackerEvent(std::string("ChatBuy15Alert"), std::nullopt);
    auto sheet = kit::ui::ActionSheet::create(kit::localized("chat_buy_voice_sevice"), weakSelf<ChatViewController>(),
        kit::localized("cancel"), kit::localized("buy_product_preferential"));
    // Sheets share one callback, clickedButtonAtIndex, which tells them apart by this tag.
    sheet->setTag(kVoiceServiceSheetTag);
    sheet->showInView(view());
}

void ChatViewController::clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex)
{
    // Index 0 is the button that acts; any other, such as cancel, leaves things as they are.
    if (buttonIndex != 0)
        return;
    switch (sheet.tag()) {
    case kVoiceServiceSheetTag:
        m_input->containerView()->textView()->resignFirstResponder();
        return purchasePreferential(std::string("BuyLCMobile1"));
    case kBuyStampSheetTag: statTrackerEvent(std::string("ChatBuyStamp"), std::nullopt); return gotoBuyCenter();
    case kPayChatSheetTag: return chatPay();
    default: return;
    }
}

void ChatViewController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    // Read before the base class handles the purchase, so that a change it makes to the engine
    // cannot affect the choice below.
    int tag = engine.purchaseingTag();
    ATViewController::purchaseSuccessed(engine, product);
    // A purchase under the preferential tag needs no further payment for the chat, so the refused
    // message goes out directly.
    if (tag == PurchaseEngine::kPreferentialTag)
        return resendAfterPayment();
    const std::string type = product ? product->type : std::string();
    // These products add stamps but do not pay for this chat. chatPay spends them first, and the
    // message follows when its answer is 0. A purchase without a product has an empty type and
    // goes straight to the resend.
    if (type == "stamp" || type == "preferential" || type == "golden")
        return chatPay(); // Pays for the chat with the stamps just bought.
    resendAfterPayment();
}

void ChatViewController::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    ATViewController::purchaseFailed(engine, product, error);
}

void ChatViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    closeWaitingAlertView();
    stopWaitingProcess();
    // Other requests are fully handled by the base class; the pay-per-chat answer alone needs work
    // here.
    if (catalog == ChatPayRequests::CATALOG_PAY_CHAT)
        chatPayReturn(value);
}

// Does not call the base handler, so the finished action is removed from the queue here; a later
// press can then start the payment again.
void ChatViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    (void)err;
    // A failed pay-per-chat leaves the message failed, to be sent again by the member; no alert.
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    stopWaitingProcess();
}

} // namespace zelmora
