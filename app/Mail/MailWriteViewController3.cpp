/*
 * Runs the compose screen for one recipient, from typing or recording to the sent mail.
 * sendBtnClicked() may first ask about the stamp, then sendMail() takes the voice path through the
 * speech controller when a clip is attached and the text path through the action queue otherwise.
 * The reply leads to the recommendation page, a purchase or a failure tip, and a finished purchase
 * sends the mail again. Whether a clip is attached is read from the visibility of m_clipView.
 * initSpeech() supplies the speech controller, and updateUi() resets the screen for the recipient
 * in m_userinfo.
 */
#include "Mail/MailWriteViewController3.h"

#include "Common/ShareData.h"
#include "Common/WaitingAlertViewController.h"
#include "Common/ZMAlertView.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/PurchaseEngine.h"
#include "Mail/MailClipView.h"
#include "Mail/MailSendRequests.h"
#include "Mail/MailTemplates.h"
#include "Mail/MailWriteFootBar.h"
#include "Mail/RecommendUsersViewController.h"
#include "Mail/SelectListViewController_iphone.h"
#include "Modal/ChatMessage.h"
#include "Modal/ProductInfo.h"
#include "Modal/TimerManager.h"
#include "Modal/UserInfo.h"
#include "NewAudio/ClipRecorder.h"
#include "NewAudio/SpeechController.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "kit/graphics/GeometryValue.h"
#include "kit/media/Image.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TextView.h"

namespace zelmora {

using kit::ui::Color;
using kit::ui::ControlEvent;
using kit::ui::Font;
using kit::ui::Image;

namespace {

constexpr double kMailWriteHeaderHeight = 44;
// The input starts below the 44-point header, so its lower edge is 52 points above the view's, 8
// points clear of the 44-point foot bar.
constexpr double kInputBottomGap = 96;
// The receiver label starts at 44, so adding 51 to its width leaves 7 points between the name and
// the stamp button.
constexpr double kStampGap = 51;
constexpr double kTopPosition = 1;
constexpr double kCenterPosition = 0;
constexpr const char* kProductsKind = "userinfo";
constexpr int kVoiceServiceSheetTag = 1;
constexpr double kDelayedCloseSeconds = 2;

bool memberIsMan()
{
    // Without a signed-in member record the wording for a man is used.
    auto member = ShareData::sharedInstance().curUserInfo();
    return !member || member->isMan();
}

} // namespace

std::shared_ptr<MailWriteViewController3> MailWriteViewController3::create()
{
    return std::make_shared<MailWriteViewController3>();
}

MailWriteViewController3::MailWriteViewController3()
    : m_userinfo(std::make_shared<UserInfo>())
    , m_timerManager1(TimerManager::create())
{
    setAdTag(kAdTag);
}

MailWriteViewController3::~MailWriteViewController3()
{
    // A speech controller still held elsewhere must not report to a screen that is being
    // destroyed.
    if (m_speechController)
        m_speechController->setDelegate({});
}

// MARK: Life cycle

void MailWriteViewController3::viewDidLoad()
{
    ATViewController::viewDidLoad();
    setAdTag(kAdTag);
    // Read once per screen; addTemplate() changes this list and writes it back.
    m_templateArray = MailTemplates::load();
    if (kit::ui::isVersion7OrLater())
        setEdgesForExtendedLayout(kit::ui::RectEdge::None);
    auto bounds = view()->bounds();
    view()->setBackgroundColor(Color::whiteColor());
    // Lies beneath all the other controls because it is added first, so a tap that no control
    // takes ends up here and hides the keyboard.
    auto background = kit::ui::Button::create(bounds);
    background->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    onTap(background, &MailWriteViewController3::hideKeyboard);
    view()->addSubview(background);
    buildBarButtons();
    buildHeader(bounds.width());
    buildInput(bounds.width(), bounds.height());
    buildFoot(bounds.width(), bounds.height());
    // removeClip(), attachClip() and the voice path use this object without a check, so they
    // depend on the view having been loaded.
    m_msginfo = std::make_shared<ChatMessage>();
    m_msginfo->msgId.clear();
    if (auto tip = tipViewCtr())
        tip->setShowPosition(kTopPosition);
    setTitle(kit::localized("mail_write"));
}

void MailWriteViewController3::viewWillAppear(bool animated)
{
    ATViewController::viewWillAppear(animated);
    // viewWillDisappear() drops the delegate, so it is set again whenever the screen comes back,
    // for instance from a pushed template list.
    if (m_speechController)
        m_speechController->setDelegate(weakSelf<MailWriteViewController3>());
    observeEvents();
    auto navigation = navigationController();
    if (navigation && kit::ui::isVersion7OrLater())
        navigation->navigationBar()->setTranslucent(false);
}

void MailWriteViewController3::viewWillDisappear(bool animated)
{
    ATViewController::viewWillDisappear(animated);
    // Playback must end before the delegate is dropped, and stopPlay() also resets the animation
    // itself, since no callback will arrive afterwards.
    stopPlay();
    if (m_speechController)
        m_speechController->setDelegate({});
    m_observers.clear();
    auto navigation = navigationController();
    if (navigation && kit::ui::isVersion7OrLater())
        navigation->navigationBar()->setTranslucent(true);
}

void MailWriteViewController3::observeEvents()
{
    auto& center = kit::NotificationCenter::defaultCenter();
    auto weak = weakSelf<MailWriteViewController3>();
    // The screen can appear several times; without clearing first, each notification would be
    // handled once per appearance. The handlers hold the screen weakly, so that a registered
    // observer does not keep it alive.
    m_observers.clear();
    m_observers.push_back(
        center.addObserver(kit::ui::KeyboardWillShowNotification, [weak](const kit::Notification& note) {
            if (auto self = weak.lock())
                self->keyboardWillShow(note);
        }));
    m_observers.push_back(center.addObserver(kit::ui::KeyboardWillHideNotification, [weak](const kit::Notification&) {
        if (auto self = weak.lock())
            self->keyboardWillHide();
    }));
    m_observers.push_back(
        center.addObserver(kit::ui::ApplicationDidEnterBackgroundNotification, [weak](const kit::Notification&) {
            if (auto self = weak.lock())
                self->enterBackground();
        }));
    m_observers.push_back(
        center.addObserver(kit::ui::ApplicationWillEnterForegroundNotification, [weak](const kit::Notification&) {
            if (auto self = weak.lock())
                self->enterForeground();
        }));
}

void MailWriteViewController3::enterBackground()
{
    stopPlay();
    // A recording cannot go on in the background, so it is ended through the recorder, which also
    // looks after the record button.
    if (m_speechController && m_speechController->isRecording())
        exitRecord();
}

void MailWriteViewController3::enterForeground()
{
    if (m_clipView->isPlayAnimating())
        m_clipView->stopPlayAnimation();
}

// MARK: Layout

template<typename Handler>
void MailWriteViewController3::onTap(const std::shared_ptr<kit::ui::Button>& button, Handler handler)
{
    // The button belongs to this screen's view tree, so a strong capture would form a cycle and
    // the screen would not be freed. The lock also keeps the screen alive while the handler runs,
    // which matters for handlers that close it.
    button->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<MailWriteViewController3>(), handler] {
        if (auto self = weak.lock())
            ((*self).*handler)();
    });
}

void MailWriteViewController3::buildBarButtons()
{
    auto weak = weakSelf<MailWriteViewController3>();
    navigationItem()->setLeftBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("return"),
        kit::ui::BarButtonItemStyle::Plain, [weak](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->exitAndBack();
        }));
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("mail_send"),
        kit::ui::BarButtonItemStyle::Plain, [weak](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->sendBtnClicked();
        }));
}

void MailWriteViewController3::buildHeader(double width)
{
    auto header = kit::ui::ImageView::create(Image::imageNamed("mail_write_3_bg"));
    header->setFrame({ 0, 0, width, kMailWriteHeaderHeight });
    header->setBackgroundColor(Color::rgb255(248, 246, 242));
    // The stamp button lies inside this image view and gets its taps through it.
    header->setUserInteractionEnabled(true);
    view()->addSubview(header);
    m_avatarView = kit::ui::ImageView::create(nullptr);
    m_avatarView->setFrame({ 13, 9, 26, 26 });
    m_avatarView->setBackgroundColor(Color::rgb255(214, 210, 204));
    header->addSubview(m_avatarView);
    // The label has no size yet, and the stamp button below no final place; layoutStampButton()
    // sets both once the recipient's name is known.
    m_receiverLabel = kit::ui::Label::create({ 44, 14, 0, 0 });
    m_receiverLabel->setFont(Font::systemFont(14));
    m_receiverLabel->setTextColor(Color::rgb255(51, 49, 50));
    m_receiverLabel->setBackgroundColor(Color::clear());
    header->addSubview(m_receiverLabel);
    m_stampButton = kit::ui::Button::create({ 0, 0, 44, 44 });
    m_stampButton->setImage(Image::imageNamed("mail_write_2_stamp"));
    onTap(m_stampButton, &MailWriteViewController3::toggleStamp);
    header->addSubview(m_stampButton);
}

void MailWriteViewController3::buildInput(double width, double height)
{
    m_textView = kit::ui::TextView::create({ 4, kMailWriteHeaderHeight, width - 8, height - kInputBottomGap });
    m_textView->setFont(Font::systemFont(14));
    m_textView->setTag(kInputTag);
    m_textView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
    m_textView->setDelegate(
        std::static_pointer_cast<kit::ui::TextViewDelegate>(sharedSelf<MailWriteViewController3>()));
    view()->addSubview(m_textView);
    // Lies over the start of the input and is shown while the keyboard is up with a clip attached,
    // the same time that kVoicePrefix stands in the text.
    m_voiceInfoButton = kit::ui::Button::create({ -1, 6, 93.4, 20 });
    m_voiceInfoButton->setImage(Image::imageNamed("mail_write_3_voice_info"));
    m_voiceInfoButton->setBackgroundColor(Color::whiteColor());
    m_voiceInfoButton->setHidden(true);
    onTap(m_voiceInfoButton, &MailWriteViewController3::hideKeyboard);
    m_textView->addSubview(m_voiceInfoButton);
}

void MailWriteViewController3::buildFoot(double width, double height)
{
    m_clipView = MailClipView::create({ 10, height - 100, MailClipView::kWidth, MailClipView::kHeight });
    m_clipView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleTopMargin);
    // Hidden means that no clip is attached, so this also sets the starting state.
    m_clipView->setHidden(true);
    onTap(m_clipView->playButton(), &MailWriteViewController3::playOrStopClip);
    onTap(m_clipView->deleteButton(), &MailWriteViewController3::deleteClip);
    view()->addSubview(m_clipView);
    m_footBar = MailWriteFootBar::create(width);
    m_footBar->setFrame({ 0, height - MailWriteFootBar::kHeight, width, MailWriteFootBar::kHeight });
    view()->addSubview(m_footBar);
    onTap(m_footBar->voiceButton(), &MailWriteViewController3::showRecordPanel);
    onTap(m_footBar->addTemplateButton(), &MailWriteViewController3::addTemplate);
    onTap(m_footBar->templatesButton(), &MailWriteViewController3::showTemplates);
    onTap(m_footBar->exampleButton(), &MailWriteViewController3::showQuickSend);
    onTap(m_footBar->returnButton(), &MailWriteViewController3::showActionBar);
    m_recorder = ClipRecorder::create(weakSelf<MailWriteViewController3>(), m_footBar->recordButton(), false);
    // initSpeech() may run before or after the view is loaded. Before, the recorder gets the
    // controller here; after, initSpeech() hands it over itself.
    m_recorder->setSpeechController(m_speechController);
}

void MailWriteViewController3::layoutStampButton()
{
    // The width is known after sizeToFit(), so the order matters. A name 80 points wide puts the
    // button at 80 + 51 = 131.
    m_receiverLabel->sizeToFit();
    auto frame = m_stampButton->frame();
    m_stampButton->setFrame({ m_receiverLabel->frame().width() + kStampGap, 0, frame.width(), frame.height() });
}

void MailWriteViewController3::toggleStamp()
{
    setUseStamp(!m_useStamp);
}

void MailWriteViewController3::setUseStamp(bool useStamp)
{
    // The flag and the picture change together here; setting m_useStamp directly would leave the
    // button showing the wrong choice.
    m_useStamp = useStamp;
    m_stampButton->setImage(Image::imageNamed(useStamp ? "mail_write_3_stamp_checked" : "mail_write_2_stamp"));
}

void MailWriteViewController3::refreshSendButton()
{
    auto send = navigationItem()->rightBarButtonItem();
    if (!send)
        return;
    // Blank text such as a single space enables the button; sendTextMail() is where it gets
    // refused.
    bool canSend = !m_textView->text().empty() || isClipAttached();
    send->setEnabled(canSend);
    send->setStyle(canSend ? kit::ui::BarButtonItemStyle::Done : kit::ui::BarButtonItemStyle::Plain);
}

void MailWriteViewController3::setBarButtonsEnabled(bool enabled)
{
    // Used to lock leaving and sending while a text mail is under way or a recording runs.
    // Enabling sets both buttons regardless of content, so callers follow it with
    // refreshSendButton().
    if (auto left = navigationItem()->leftBarButtonItem())
        left->setEnabled(enabled);
    if (auto right = navigationItem()->rightBarButtonItem())
        right->setEnabled(enabled);
}

void MailWriteViewController3::hideKeyboard()
{
    if (m_textView)
        (void)m_textView->resignFirstResponder();
}

// MARK: Opening and closing

void MailWriteViewController3::initSpeech()
{
    // Late callbacks of the controller being replaced must not reach the screen and be taken for
    // those of the new one.
    if (m_speechController)
        m_speechController->setDelegate({});
    m_speechController = SpeechController::create();
    m_speechController->setDelegate(weakSelf<MailWriteViewController3>());
    if (m_recorder)
        m_recorder->setSpeechController(m_speechController);
}

// Starts an empty mail for the current recipient, so m_userinfo and m_stampType have to be set
// before the call. Asking for the view first loads it if needed, which creates the controls and
// m_msginfo used below. An earlier stamp choice, text and clip are all dropped.
void MailWriteViewController3::updateUi()
{
    (void)view();
    m_receiverLabel->setText(kit::format(kit::localized("mail_receiver_format").c_str(), m_userinfo->nickName));
    m_avatarView->setImage(m_userinfo->avatarImage);
    layoutStampButton();
    // Mode 0 offers no stamp, so there is nothing to choose.
    m_stampButton->setHidden(m_stampType == MailSendRequests::STAMP_NONE);
    if (m_useStamp)
        setUseStamp(false);
    m_textView->setText({});
    removeClip();
    refreshSendButton();
    (void)m_textView->becomeFirstResponder();
}

void MailWriteViewController3::exitAndBack()
{
    // Stops a pending delayed close, which would otherwise call this method a second time after
    // the member has left by hand.
    m_timerManager1->stopTimer();
    cancelAllActions();
    stopPlay();
    // Deletes the recorded file through the speech controller, so it has to run before the
    // controller is released below.
    removeClip();
    if (m_speechController) {
        m_speechController->setDelegate({});
        m_speechController.reset();
    }
    // The recorder holds the controller too and has to let go of it.
    if (m_recorder)
        m_recorder->setSpeechController(nullptr);
    hideKeyboard();
    // The presenter is held weakly; if it is gone, nothing is left to dismiss the screen.
    if (auto presenter = m_presentDelegate.lock())
        presenter->dismissAddtionNav(true);
}

// MARK: Tips

void MailWriteViewController3::showSucessAlertOnTop(const std::string& text)
{
    // All tips and the waiting view share one tip view that keeps its last position, so each
    // helper sets the position before showing.
    tipViewCtr()->setShowPosition(kTopPosition);
    showSucessAlert(text);
}

void MailWriteViewController3::showFailedAlertOnTop(const std::string& text)
{
    tipViewCtr()->setShowPosition(kTopPosition);
    showFailedAlert(text);
}

void MailWriteViewController3::showSucessAlertOnCenter(const std::string& text)
{
    tipViewCtr()->setShowPosition(kCenterPosition);
    showSucessAlert(text);
}

void MailWriteViewController3::showFailedAlertOnCenter(const std::string& text)
{
    tipViewCtr()->setShowPosition(kCenterPosition);
    showFailedAlert(text);
}

void MailWriteViewController3::showWaitingView(const std::optional<std::string>& text)
{
    tipViewCtr()->setShowPosition(kCenterPosition);
    ATViewController::showWaitingView(text);
}

// MARK: Sending

void MailWriteViewController3::sendBtnClicked()
{
    hideKeyboard();
    stopPlay();
    if (!isClipAttached() && m_textView->text().empty())
        return showFailedAlertOnCenter(kit::localized("mail_conent_empty"));
    // The question comes up just for mode 1 with the stamp unchecked. Modes 0 and 2 go straight
    // on, as does a stamp that is already chosen.
    if (m_useStamp || m_stampType != MailSendRequests::STAMP_OFFERED)
        return sendMail();
    askForStamp();
}

void MailWriteViewController3::askForStamp()
{
    statTrackerEvent(std::string("MailSendAlert"), std::nullopt);
    bool isMan = memberIsMan();
    auto alert = ZMAlertView::paidActionAlert(kit::localized(isMan ? "use_stamp_send_mail_or_not_m"
                                                                   : "use_stamp_send_mail_or_not_f"),
        isMan);
    auto weak = weakSelf<MailWriteViewController3>();
    alert->addButtonWithTitle(kit::localized("use_stamp_send"), kit::ui::ModalAlertButtonType::Destructive,
        [weak](kit::ui::ModalAlertView&) {
            auto self = weak.lock();
            if (!self)
                return;
            self->statTrackerEvent(std::string("MailSendAlertStamp"), std::nullopt);
            // The choice has to be stored before sendMail(), which reads m_useStamp to work out
            // the pay terms.
            self->setUseStamp(true);
            self->sendMail();
        });
    alert->addButtonWithTitle(kit::localized("free_send"), kit::ui::ModalAlertButtonType::Cancel,
        [weak](kit::ui::ModalAlertView&) {
            // Leaves the stamp unchosen, so the mail goes out without a pay suffix, or with
            // self-pay 0 for a clip.
            if (auto self = weak.lock())
                self->sendMail();
        });
    alert->show();
}

void MailWriteViewController3::sendMail()
{
    // A clip decides the path even when text was typed; the text then travels with the clip.
    if (isClipAttached())
        return sendVoiceMail();
    sendTextMail(false);
}

void MailWriteViewController3::sendTextMail(bool delay)
{
    hideKeyboard();
    std::string text = m_textView->text();
    // sendBtnClicked() stops just the empty text, so a text of spaces and line feeds gets this far
    // and is refused here. Nothing has been locked yet at this point.
    if (MailSendRequests::isBlankText(text))
        return showFailedAlertOnCenter(kit::localized("mail_conent_empty"));
    statTrackerEvent(std::string("MailSend"), std::string("MailSend"));
    showWaitingView(kit::localized("mail_sending"));
    // Prevents a second send of the same mail. Both sendMailReturn() and tHttpAsyncActionFailed()
    // unlock the buttons, so any new way out of the request has to do so too.
    setBarButtonsEnabled(false);
    // The fields go in declaration order. The empty reply id means that a mail written here names
    // no answered mail, and an empty tracking text adds no parameter.
    MailSend mail { m_userinfo->uid, std::move(text), m_stampType, m_useStamp, delay,
        MailSendRequests::srcForCome_from(m_come_from), std::nullopt, m_userinfo->trackInfoForServer };
    auto request = MailSendRequests::send(MailSendRequester::current(), mail);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void MailWriteViewController3::sendVoiceMail()
{
    if (!m_speechController)
        return;
    showWaitingView(kit::localized("mail_sending"));
    // attachClip() stored the length in milliseconds as text, so "4200" becomes 4200. The clamp to
    // 0 comes before the conversion, since -1 as an unsigned number would become 4294967295.
    auto length = uint32_t(std::max(0, kit::intValueOfText(m_msginfo->attachmentData)));
    // The text is taken without kVoicePrefix. The result comes back later in
    // speechUploadSuccessed() or speechUploadFailed().
    m_speechController->upLoadSpeech(m_msginfo->msgId, length, std::to_string(m_userinfo->uid),
        MailSendRequests::voiceContent(getUserInputContent()), MailSendRequests::selfPay(m_stampType, m_useStamp),
        kit::Value());
}

void MailWriteViewController3::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    // Replies of other catalogs are left to the base class.
    if (catalog == MailSendRequests::CATALOG_SEND)
        sendMailReturn(value);
}

void MailWriteViewController3::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    // The base class's version is not called here, so the finished action is taken off the queue
    // by hand.
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    // The order matters: this enables both buttons, and refreshSendButton() then disables sending
    // again if there is no content.
    setBarButtonsEnabled(true);
    refreshSendButton();
    showFailedAlertOnCenter(err);
}

void MailWriteViewController3::sendMailReturn(const kit::Value& value)
{
    closeWaitingAlertView();
    setBarButtonsEnabled(true);
    refreshSendButton();
    auto reply = MailSendReply::read(value);
    switch (MailSendRequests::sendOutcome(reply.retcode)) {
    case MailSendRequests::SendOutcome::Sent:
        return pushRecommendPage();
    case MailSendRequests::SendOutcome::NeedsProducts:
        // The text and clip stay in place during the purchase, because purchaseSuccessed() sends
        // them again.
        return popupProductsToBuyFor(kProductsKind, m_userinfo->uid);
    case MailSendRequests::SendOutcome::Failed:
        // The service's own explanation goes first; the general text stands in when there is none.
        return showFailedAlertOnCenter(reply.msg.value_or(kit::localized("mail_sent_failed")));
    }
}

void MailWriteViewController3::speechUploadSuccessed(SpeechController&, const std::string&, const std::string&)
{
    closeWaitingAlertView();
    showSucessAlertOnCenter(kit::localized("mail_sent_sucessful"));
    // The clip now lives on under the service's id: it is the outbox's, no longer this screen's.
    m_msginfo->msgId.clear();
    // Ends the attached state. With the id cleared above, the removeClip() that exitAndBack() runs
    // later finds no file to delete.
    m_clipView->setHidden(true);
    pushRecommendPage();
}

void MailWriteViewController3::speechUploadFailed(SpeechController&, const std::string&, const SpeechError& error)
{
    closeWaitingAlertView();
    voiceMailFailed(kit::intValueOfText(error.retcode));
}

void MailWriteViewController3::voiceMailFailed(int code)
{
    using Failure = MailSendRequests::VoiceFailure;
    switch (MailSendRequests::voiceFailure(code)) {
    case Failure::SentClipNotMoved:
        showSucessAlertOnCenter(kit::localized("mail_sent_sucessful"));
        // The delay leaves the success tip readable for two seconds before the screen closes,
        // without the recommendation page. The clip still has its local id, so exitAndBack()
        // deletes that file.
        return m_timerManager1->startTimerWithTimeInterval(kDelayedCloseSeconds, sharedSelf<MailWriteViewController3>(),
            &MailWriteViewController3::exitAndBack, false);
    case Failure::NeedsProducts:
        return popupProductsToBuyFor(kProductsKind, m_userinfo->uid);
    case Failure::NeedsVoiceService:
        return notifyNeedBuyVoiceService();
    case Failure::Failed:
        return showFailedAlertOnCenter(kit::localized(MailSendRequests::voiceFailureKey(code)));
    }
}

void MailWriteViewController3::notifyNeedBuyVoiceService()
{
    auto sheet = kit::ui::ActionSheet::create(kit::localized("chat_buy_voice_sevice"),
        weakSelf<MailWriteViewController3>(), kit::localized("cancel"), kit::localized("buy_product_preferential"));
    // The tag lets clickedButtonAtIndex() recognise this sheet among others that the screen may
    // show.
    sheet->setTag(kVoiceServiceSheetTag);
    sheet->showInView(view());
}

void MailWriteViewController3::clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex)
{
    // Index 0 is the purchase button; any other choice, cancelling included, leaves the clip
    // attached and unsent.
    if (sheet.tag() == kVoiceServiceSheetTag && buttonIndex == 0)
        purchasePreferential(std::string("BuyLWMobile1"));
}

void MailWriteViewController3::pushRecommendPage()
{
    auto page = RecommendUsersViewController::create();
    page->setCome_from(uint32_t(kAdTag));
    // Leaving that page closes the compose screen as well. The page gets a weak handle so that it
    // does not keep this screen alive.
    page->setExitAndBack([weak = weakSelf<MailWriteViewController3>()] {
        if (auto self = weak.lock())
            self->exitAndBack();
    });
    if (auto navigation = navigationController())
        navigation->pushViewController(page, true);
}

void MailWriteViewController3::applyPurchasedStampType(PurchaseEngine& engine, const ProductInfo& product)
{
    // The preferential package leaves the stamp mode as it was, whatever product type it reports.
    if (!MailSendRequests::purchaseSetsStampType(engine.purchaseingTag()))
        return;
    auto stampType = MailSendRequests::stampTypeAfterPurchase(product.type);
    if (!stampType)
        return;
    // Buying "golden" in mode 1 gives mode 2, so with the stamp chosen the next send adds
    // "&self_pay=1&fxbc=1". A "diamond" gives mode 0, which adds nothing even if the stamp is
    // still marked as chosen.
    m_stampType = *stampType;
    if (m_stampType == MailSendRequests::STAMP_NONE)
        m_stampButton->setHidden(true);
}

void MailWriteViewController3::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    // The new stamp mode has to be in place before sendMail() reads it, or the mail would go out
    // on the old terms.
    if (product)
        applyPurchasedStampType(engine, *product);
    sendMail();
    // The product is moved away here, so its use above has to come first.
    ATViewController::purchaseSuccessed(engine, std::move(product));
}

void MailWriteViewController3::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    // Other errors send nothing and just reach the base class, which is told of the failure in
    // either case.
    if (MailSendRequests::resendsAfterPurchaseFailure(error, engine.purchaseingTag())) {
        if (product)
            applyPurchasedStampType(engine, *product);
        // A clip goes as it is: the voice upload has no delayed form.
        if (isClipAttached())
            sendVoiceMail();
        else
            sendTextMail(true);
    }
    ATViewController::purchaseFailed(engine, std::move(product), error);
}

// MARK: Recording

void MailWriteViewController3::exitRecord()
{
    if (m_recorder)
        m_recorder->exitRecord();
}

std::shared_ptr<kit::ui::View> MailWriteViewController3::recordingOverlayParent()
{
    return view();
}

void MailWriteViewController3::showRecordingWait(const std::string& text)
{
    showWaitingView(text);
}

void MailWriteViewController3::closeRecordingWait()
{
    closeWaitingAlertView();
}

void MailWriteViewController3::showRecordingTip(const std::string& text)
{
    showFailedAlertOnCenter(text);
}

std::string MailWriteViewController3::clipAddressee()
{
    // The same form of the recipient's id that sendVoiceMail() gives to the upload.
    return std::to_string(m_userinfo->uid);
}

void MailWriteViewController3::recordingWillBegin()
{
    // Keeps the member from leaving, sending or switching panels in the middle of a recording;
    // recordingEnded() undoes it.
    setBarButtonsEnabled(false);
    m_footBar->returnButton()->setEnabled(false);
    // One clip is kept at a time, so the earlier one and its file go before a new recording
    // starts.
    removeClip();
    stopPlay();
}

void MailWriteViewController3::recordingEnded()
{
    // Enables both buttons first, then refreshSendButton() settles whether there is anything to
    // send.
    setBarButtonsEnabled(true);
    m_footBar->returnButton()->setEnabled(true);
    refreshSendButton();
}

void MailWriteViewController3::clipKept(const std::string& clipId, int lengthMs)
{
    // Attaching comes first, because the send path looks at the attached clip to choose voice over
    // text. A kept recording is thus sent without another tap, apart from the stamp question in
    // mode 1.
    attachClip(clipId, lengthMs);
    sendBtnClicked();
}

void MailWriteViewController3::clipDropped(const std::string&)
{
    refreshSendButton();
}

void MailWriteViewController3::speechRecordBegan(SpeechController&, const std::string& msgId)
{
    // The speech controller reports to this screen, which passes its recording callbacks on to the
    // recorder. The recorder decides about the clip, and the screen takes over again in clipKept()
    // or clipDropped().
    m_recorder->recordBegan(msgId);
}

void MailWriteViewController3::speechRecord(SpeechController&, const std::string&, uint32_t changeTime, uint32_t volum)
{
    m_recorder->recordProgress(changeTime, volum);
}

void MailWriteViewController3::speechRecordFinished(SpeechController&, const std::string& msgId, int speechLength)
{
    m_recorder->recordFinished(msgId, speechLength);
}

void MailWriteViewController3::speechRecordError(SpeechController&, const std::string&)
{
    m_recorder->recordFailed();
}

// MARK: The clip

bool MailWriteViewController3::isClipAttached() const
{
    // Also false before buildFoot() has created the clip view, so it can be asked at any time.
    return m_clipView && !m_clipView->isHidden();
}

void MailWriteViewController3::attachClip(const std::string& msgId, int speechLength)
{
    m_msginfo->msgId = msgId;
    m_msginfo->attachmentData = std::to_string(speechLength);
    // Whole seconds, rounded down: 4200 ms shows as 4, while attachmentData keeps "4200" for the
    // upload.
    m_clipView->setSeconds(uint32_t(speechLength) / 1000);
    m_clipView->setHidden(false);
    refreshSendButton();
}

void MailWriteViewController3::removeClip()
{
    // The file is deleted while its id is still known, so this comes before the id is cleared.
    // With no clip or no controller the rest still resets the fields.
    if (!m_msginfo->msgId.empty() && m_speechController)
        (void)m_speechController->speechFileDelete(m_msginfo->msgId);
    m_msginfo->msgId.clear();
    m_msginfo->attachmentData.clear();
    m_clipView->setHidden(true);
    refreshSendButton();
}

void MailWriteViewController3::deleteClip()
{
    // The file must not be playing when it is deleted.
    stopPlay();
    removeClip();
}

void MailWriteViewController3::playOrStopClip()
{
    // The animation stands for the playing state. It starts in speechPlayBegan() and not on the
    // tap, so a clip that fails to start leaves the button ready for another try.
    if (m_clipView->isPlayAnimating())
        return stopPlay();
    if (m_speechController && !m_msginfo->msgId.empty())
        m_speechController->startPlay(m_msginfo->msgId);
}

void MailWriteViewController3::stopPlay()
{
    // Runs on paths where the controller or the clip view may not exist, hence the separate
    // checks. The animation is stopped here without waiting for a callback.
    if (m_speechController)
        m_speechController->stopPlay();
    if (m_clipView)
        m_clipView->stopPlayAnimation();
}

void MailWriteViewController3::speechPlayBegan(SpeechController&, const std::string&)
{
    m_clipView->startPlayAnimation();
}

void MailWriteViewController3::speechPlayFinished(SpeechController&, const std::string&)
{
    m_clipView->stopPlayAnimation();
}

void MailWriteViewController3::speechPlayError(SpeechController&, const std::string&)
{
    m_clipView->stopPlayAnimation();
}

void MailWriteViewController3::showRecordPanel()
{
    hideKeyboard();
    m_footBar->showActionBar(false);
}

void MailWriteViewController3::showActionBar()
{
    // The record panel is about to be hidden, so a running recording is ended before its controls
    // disappear.
    if (m_speechController && m_speechController->isRecording())
        exitRecord();
    m_footBar->showActionBar(true);
}

// MARK: Keyboard and text

void MailWriteViewController3::keyboardWillShow(const kit::Notification& note)
{
    const auto* end = kit::findValue(note.userInfo, kit::ui::KeyboardFrameEndUserInfoKey);
    // A note without a frame counts as a keyboard of height 0 and gives the layout without a
    // keyboard.
    double keyboard = end ? kit::ui::rectValue(*end).height() : 0;
    auto bounds = view()->bounds();
    // With a view of 460 and a keyboard of 216 the input is 460 - 96 - 216 = 148 high and ends at
    // 192; the foot bar starts at 460 - 44 - 216 = 200, which keeps the gap of 8.
    m_textView->setFrame(
        { 4, kMailWriteHeaderHeight, bounds.width() - 8, bounds.height() - kInputBottomGap - keyboard });
    m_footBar->setFrame(
        { 0, bounds.height() - MailWriteFootBar::kHeight - keyboard, bounds.width(), MailWriteFootBar::kHeight });
    // Typing replaces the record panel, so the action bar comes back with the keyboard.
    m_footBar->showActionBar(true);
    m_voiceInfoButton->setHidden(!isClipAttached());
    // The notification can arrive again while the keyboard is up, for example when its height
    // changes; the check keeps the prefix from being added twice.
    if (isClipAttached() && !m_textView->text().starts_with(kVoicePrefix))
        m_textView->setText(kVoicePrefix + m_textView->text());
}

void MailWriteViewController3::keyboardWillHide()
{
    auto bounds = view()->bounds();
    // The same frames as in buildInput() and buildFoot(), computed from the current bounds; a
    // change of the layout has to be made in both places.
    m_textView->setFrame({ 4, kMailWriteHeaderHeight, bounds.width() - 8, bounds.height() - kInputBottomGap });
    m_footBar->setFrame({ 0, bounds.height() - MailWriteFootBar::kHeight, bounds.width(), MailWriteFootBar::kHeight });
    m_voiceInfoButton->setHidden(true);
    // Takes out the prefix that keyboardWillShow() put in. It has to happen while the clip still
    // counts as attached.
    if (isClipAttached())
        m_textView->setText(getUserInputContent());
}

std::string MailWriteViewController3::getUserInputContent() const
{
    const auto& text = m_textView->text();
    // Without a clip the same characters are the member's own text and stay. The size is in bytes,
    // which is what substr() expects.
    if (isClipAttached() && text.starts_with(kVoicePrefix))
        return text.substr(std::string_view(kVoicePrefix).size());
    return text;
}

void MailWriteViewController3::textViewDidChange(kit::ui::TextView&)
{
    refreshSendButton();
}

void MailWriteViewController3::textViewDidChangeSelection(kit::ui::TextView&)
{
    refreshSendButton();
}

// MARK: Templates and phrases

void MailWriteViewController3::addTemplate()
{
    // Works on the text without the voice prefix, so that a template saved beside a clip does not
    // carry it.
    switch (MailTemplates::add(m_templateArray, getUserInputContent())) {
    case MailTemplates::AddResult::Empty:
        return showFailedAlertOnTop(kit::localized("mail_conent_empty"));
    case MailTemplates::AddResult::Added:
        if (!MailTemplates::save(m_templateArray))
            kit::log::warning("mail templates: the templates could not be written");
        // A new text and one that was already kept show the same success tip.
        [[fallthrough]];
    case MailTemplates::AddResult::AlreadySaved:
        return showSucessAlertOnTop(kit::localized("mail_save_templete_ok"));
    }
}

void MailWriteViewController3::showTemplates()
{
    // Built anew each time so that it shows templates added since the last visit, unlike the
    // phrase list, which is kept and reused.
    auto list = SelectListViewController_iphone::initWithList(m_templateArray);
    list->setTitle(kit::localized("mail_template"));
    list->setDelegate(weakSelf<MailWriteViewController3>());
    if (auto navigation = navigationController())
        navigation->pushViewController(list, true);
}

void MailWriteViewController3::showQuickSend()
{
    // Created on the first use and pushed again afterwards, so title and delegate are set once.
    if (!m_quickSendViewController) {
        m_quickSendViewController = SelectListViewController_iphone::initWithSource(
            SelectListViewController_iphone::kSourceSend);
        m_quickSendViewController->setTitle(kit::localized("mail_quick_send"));
        m_quickSendViewController->setDelegate(weakSelf<MailWriteViewController3>());
    }
    if (auto navigation = navigationController())
        navigation->pushViewController(m_quickSendViewController, true);
}

void MailWriteViewController3::onDidSelecte(const std::string& text)
{
    // The chosen text replaces what was typed instead of being added to it. An attached clip
    // stays, and keyboardWillShow() puts the voice prefix in front again.
    m_textView->setText(text);
    refreshSendButton();
    // The input takes the keyboard once it is back in the window.
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    (void)m_textView->becomeFirstResponder();
}

} // namespace zelmora
