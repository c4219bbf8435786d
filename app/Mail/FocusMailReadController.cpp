/*
 * Loads the exchange with one member and sorts the reply by its retcode into an open exchange, a
 * locked one or none yet; the two state flags set there steer the rows, the send button and what
 * follows a purchase. A first mail runs from actionSendMail() through the optional permission
 * request and stamp question to sendMail(), which uploads a waiting clip or sends the text. Its
 * stamp terms stay in members, so a purchase can repeat the send. Once a first mail is sent or a
 * stamp request is answered, the exchange is loaded again, which also refreshes the flags.
 */
#include "Mail/FocusMailReadController.h"

#include "Common/ShareData.h"
#include "Common/WaitingAlertViewController.h"
#include "Common/ZMAlertView.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/PurchaseEngine.h"
#include "Mail/MailContentView.h"
#include "Mail/MailHistoryReply.h"
#include "Mail/MailReadRequests.h"
#include "Mail/MailReplyBar.h"
#include "Mail/MailSendRequests.h"
#include "Modal/Mail.h"
#include "Modal/ProductInfo.h"
#include "Modal/UserInfo.h"
#include "NewAudio/SpeechController.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextView.h"

namespace zelmora {

namespace {

// Retcodes of the exchange reply, except kNoStampToSpend, which answers the request to open a
// locked mail. A code not listed, or a missing one read as 0, counts as an open exchange.
constexpr int kNoExchange = 2;
constexpr int kNoExchangeYet = -2;
constexpr int kEmptyExchange = -5;
constexpr int kLocked = -1;
constexpr int kNoStampToSpend = -8;
// Only a marker here: sendMail2() compares its argument with this text and passes the result on as
// a flag, so the two must stay identical.
constexpr const char* kDelay = "&delay=1";

uint32_t me()
{
    return ShareData::sharedInstance().currentUid();
}

bool isMan()
{
    return ShareData::sharedInstance().curUserInfo()->isMan();
}

} // namespace

std::shared_ptr<FocusMailReadController> FocusMailReadController::create()
{
    return std::make_shared<FocusMailReadController>();
}

void FocusMailReadController::setFoucusPersonInfo(std::shared_ptr<UserInfo> member)
{
    m_foucusPersonInfo = std::move(member);
    if (m_foucusPersonInfo)
        setTheUser(m_foucusPersonInfo);
}

// The uid that the requests are addressed to, or 0 while no member is set.
uint32_t FocusMailReadController::them() const
{
    return theUser() ? theUser()->uid : 0;
}

// The member has to be in place before loadMailHistory(), because the request takes its uid from
// them().
void FocusMailReadController::viewDidLoad()
{
    MailReadViewController::viewDidLoad();
    if (m_foucusPersonInfo)
        setTheUser(m_foucusPersonInfo);
    loadMailHistory();
}

// MARK: The exchange

void FocusMailReadController::loadMailHistory()
{
    showWaitingView(std::nullopt);
    addRequest(MailReadRequests::exchange(MailRequester::current(), them()));
}

// Both flags are cleared first, so each reply decides the state afresh. For example, after a first
// mail the reload may bring retcode 0, which leaves m_noContract false and lets later sends go the
// way of a normal reply. m_currentMesId is not cleared here.
void FocusMailReadController::loadMailHistoryReturn(const kit::Value& value)
{
    m_noStamp = m_noContract = false;
    switch (getIntValueForKey(value, "retcode", 0)) {
    case kNoExchange:
        getUserBlockInfo();
        m_noContract = true;
        // Of the two codes without an exchange, only this one also withdraws an earlier choice to
        // spend a stamp; -2 keeps it.
        m_useStamp = false;
        return reloadList();
    case kNoExchangeYet:
        getUserBlockInfo();
        m_noContract = true;
        return reloadList();
    case kEmptyExchange:
        // Neither flag is set and the list is not reloaded. With no current mail, actionSendMail()
        // still treats the next mail as a first one.
        return getUserBlockInfo();
    case kLocked:
        m_noStamp = true;
        return readExchange(value, true);
    default:
        return readExchange(value, false);
    }
}

void FocusMailReadController::readExchange(const kit::Value& value, bool locked)
{
    auto reply = MailHistoryReply::readExchange(value, { me(), myNickname(), theUser()->nickName });
    // Filled once and then kept, so a reload of a still locked exchange goes on pointing at the
    // mail first offered, even if the reply now starts with another.
    if (locked && m_currentMesId.empty())
        m_currentMesId = reply.firstOtherMsgId;
    if (locked) {
        // The member's mails get a fixed text in place of their content before the list takes
        // them; the user's own mails stay readable.
        for (const auto& mail : reply.mails) {
            if (mail->from_uid != me())
                mail->content = kit::localized("more_mail_nostamp_mailconten");
        }
    }
    setArrayMails(std::move(reply.mails));
    if (arrayMails().empty())
        return;
    showMailInfo(arrayMails().back());
}

// Without an exchange there is no mail to expand, so the tap is ignored.
void FocusMailReadController::expandBtnClick()
{
    if (m_noContract)
        return;
    MailReadViewController::expandBtnClick();
}

// Lets the reading screen build the row, then adds to it: the no-contact notice on a row without a
// mail, or the buy button on a locked mail of the member. The user's own mails stay as built, even
// while the exchange is locked.
void FocusMailReadController::fillMailRow(kit::ui::TableViewCell& cell, const std::shared_ptr<Mail>& mail,
    bool lastOfHistory)
{
    MailReadViewController::fillMailRow(cell, mail, lastOfHistory);
    cell.setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
    double width = view()->bounds().width();
    if (!mail) {
        if (!m_noContract)
            return;
        auto notice = MailContentView::initWithFrame({ 0, 0, width, kEmptyMailRowHeight }, false);
        notice->setNoContract(true);
        cell.contentView()->addSubview(notice);
        return;
    }
    if (!m_noStamp || mail->from_uid == me())
        return;
    // The button belongs inside the mail view that the base class has just put into the cell, so
    // it is looked up by type; if several match, the last one is taken.
    std::shared_ptr<MailContentView> mailView;
    for (const auto& subview : cell.contentView()->subviews()) {
        if (auto found = std::dynamic_pointer_cast<MailContentView>(subview))
            mailView = found;
    }
    if (!mailView)
        return;
    mailView->setNoStamp(true);
    auto button = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    // Placed from the right edge: at a width of 320 the button runs from 223 to 292, leaving 28
    // free.
    button->setFrame({ width - 97, 33, 69, 28 });
    button->setBackgroundImage(kit::ui::Image::imageNamed("more_list_buy"));
    button->titleLabel()->setFont(kit::ui::Font::systemFont(13));
    button->setTitle(kit::localized("more_mail_nostamp_btnhint"));
    button->setTitle(kit::localized("more_mail_nostamp_btnhint"), kit::ui::ControlState::Highlighted);
    button->setTitleColor(kit::ui::Color::whiteColor());
    button->setTitleColor(kit::ui::Color::whiteColor(), kit::ui::ControlState::Highlighted);
    // The handler holds the screen weakly, since the screen's own view tree holds the button.
    // Whichever row is tapped, the request opens m_currentMesId and not that row's mail.
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<FocusMailReadController>()] {
        if (auto self = weak.lock())
            self->noStampAction();
    });
    mailView->addSubview(button);
}

// MARK: A locked mail

void FocusMailReadController::noStampAction()
{
    statTrackerEvent(std::string("MailReadAlert"), std::nullopt);
    auto prompt = ZMAlertView::paidActionAlert(kit::localized("mail_unfree_read_tip"), isMan());
    prompt->addButtonWithTitle(kit::localized("ok"), kit::ui::ModalAlertButtonType::Destructive,
        [weak = weakSelf<FocusMailReadController>()](kit::ui::ModalAlertView&) {
            if (auto self = weak.lock()) {
                self->statTrackerEvent(std::string("MailReadAlertStamp"), std::nullopt);
                self->loadMailContent();
            }
        });
    prompt->addButtonWithTitle(kit::localized("cancel"), kit::ui::ModalAlertButtonType::Cancel, nullptr);
    prompt->show();
}

void FocusMailReadController::loadMailContent()
{
    showWaitingView(std::nullopt);
    addRequest(MailReadRequests::lockedMail(MailRequester::current(), m_currentMesId));
}

// Without a stamp to spend, the products are offered, and purchaseSuccessed() can then ask for the
// mail again. Every other retcode reloads the exchange, whose own reply tells whether it is still
// locked.
void FocusMailReadController::loadMailContentReturn(const kit::Value& value)
{
    if (getIntValueForKey(value, "retcode", 0) == kNoStampToSpend)
        return popupProductsToBuyFor("mail", them());
    loadMailHistory();
}

// MARK: Sending

void FocusMailReadController::actionSendMail()
{
    if (!m_noContract && curMail())
        return MailReadViewController::actionSendMail();
    if (!isClipShown() && MailSendRequests::isBlankText(replyText()))
        return showFailedAlertOnCenter(kit::localized("mail_conent_empty"));
    if (ShareData::sharedInstance().isNeedCheckAttachStampInfo())
        return getSendMailPermissions();
    sendMail();
}

void FocusMailReadController::getSendMailPermissions()
{
    // The earlier choice is dropped before asking. stampBtnClicked() toggles the flag, so it has
    // to start from false for the stamp button to turn it on.
    m_useStamp = false;
    m_sendStampRetCode = 0;
    setSendButtonEnabled(false);
    showWaitingView(std::nullopt);
    auto src = createMailSrcWithEntrance(adTag());
    addRequest(MailSendRequests::permission(MailSendRequester::current(), them(), src, CATALOG_PERMISSION));
}

// A negative retcode refuses the mail and shows the reason. Otherwise the code is kept as the
// mail's stamp type, and the question is put only when a stamp is offered and none is chosen yet;
// in the other cases the mail goes out at once.
void FocusMailReadController::getSendMailPermissionsReturn(const kit::Value& value)
{
    setSendButtonEnabled(true);
    auto reply = MailSendReply::read(value);
    m_sendStampRetCode = reply.retcode;
    stopWaitingProcess();
    if (reply.retcode < 0)
        return showFailedAlert(reply.msg.value_or(kit::localized("send_mail_err")));
    hideKeyBordAndQuickReply();
    speechController()->stopPlay();
    if (m_useStamp || reply.retcode != MailSendRequests::STAMP_OFFERED)
        return sendMail();
    statTrackerEvent(std::string("MailSendAlert"), std::nullopt);
    notifyIfAttachStamp(reply.msg.value_or(""));
}

// Uses the service's own text when it sent one, else a local question worded by the user's sex.
// Both buttons send the mail: the first after switching the stamp on, the second without it, so
// there is no way here to call the send off.
void FocusMailReadController::notifyIfAttachStamp(const std::string& text)
{
    auto question =
        text.empty() ? kit::localized(isMan() ? "use_stamp_send_mail_or_not_m" : "use_stamp_send_mail_or_not_f") : text;
    auto prompt = ZMAlertView::paidActionAlert(question, isMan());
    auto weak = weakSelf<FocusMailReadController>();
    prompt->addButtonWithTitle(kit::localized("use_stamp_send"), kit::ui::ModalAlertButtonType::Destructive,
        [weak](kit::ui::ModalAlertView&) {
            if (auto self = weak.lock()) {
                self->statTrackerEvent(std::string("MailSendAlertStamp"), std::nullopt);
                self->stampBtnClicked();
                self->sendMail();
            }
        });
    prompt->addButtonWithTitle(kit::localized("free_send"), kit::ui::ModalAlertButtonType::Cancel,
        [weak](kit::ui::ModalAlertView&) {
            if (auto self = weak.lock())
                self->sendMail();
        });
    prompt->show();
}

void FocusMailReadController::sendMail()
{
    hideKeyBordAndQuickReply();
    // Stays off until a reply, a failure or the end of the upload turns it on again, so a second
    // tap cannot send the same mail twice.
    setSendButtonEnabled(false);
    if (isClipShown()) {
        // The voice upload carries the stamp terms as a number and knows no delay.
        showWaitingView(kit::localized("mail_sending"));
        return uploadWaitingClip(replyText(), MailSendRequests::selfPay(m_sendStampRetCode, m_useStamp), kit::Value());
    }
    statTrackerEvent(std::string("MailSend"), std::string("MailSend"));
    sendFirstMail(false);
}

// A waiting clip goes back through sendMail() and the suffix is dropped; for text, only the exact
// kDelay suffix asks for a delay.
void FocusMailReadController::sendMail2(const std::string& suffix)
{
    if (isClipShown())
        return sendMail();
    hideKeyBordAndQuickReply();
    statTrackerEvent(std::string("MailSend"), std::string("MailSend"));
    sendFirstMail(suffix == kDelay);
}

// Builds the mail from the reply field and the stamp terms held in the members at this moment, so
// terms taken from a purchase must be stored before the call.
void FocusMailReadController::sendFirstMail(bool delay)
{
    setSendButtonEnabled(false);
    showWaitingView(kit::localized("mail_sending"));
    MailSend mail;
    mail.toUid = them();
    mail.content = replyText();
    mail.stampType = m_sendStampRetCode;
    mail.useStamp = m_useStamp;
    mail.delay = delay;
    mail.src = 0;
    if (answersCurMail())
        mail.replyMsgId = curMail()->msg_id;
    addRequest(MailSendRequests::send(MailSendRequester::current(), mail, CATALOG_SEND));
}

// Only a sent mail empties the reply field. When products are needed or the send fails, the text
// stays, so that a send after the purchase, or another tap, can use it again.
void FocusMailReadController::sendMailReturn(const kit::Value& value)
{
    setSendButtonEnabled(true);
    auto reply = MailSendReply::read(value);
    int code = getIntValueForKey(value, "retcode", 0);
    switch (MailSendRequests::sendOutcome(code)) {
    case MailSendRequests::SendOutcome::NeedsProducts:
        return popupProductsToBuyFor("userinfo", them());
    case MailSendRequests::SendOutcome::Sent:
        showSucessAlertOnCenter(kit::localized("mail_sent_sucessful"));
        emptyReplyField();
        return loadMailHistory();
    case MailSendRequests::SendOutcome::Failed:
        return showFailedAlertOnCenter(reply.msg.value_or(kit::localized("mail_sent_failed")));
    }
}

// In an exchange the base class takes over. A first voice mail is followed by a reload instead,
// which brings the new exchange and resets m_noContract.
void FocusMailReadController::speechUploadSuccessed(SpeechController& speech, const std::string& msgId,
    const std::string& newMsgId)
{
    setSendButtonEnabled(true);
    if (!m_noContract)
        return MailReadViewController::speechUploadSuccessed(speech, msgId, newMsgId);
    closeWaitingAlertView();
    showSucessAlert(kit::localized("mail_sent_sucessful"));
    emptyReplyField();
    loadMailHistory();
    clearWaitingClip();
}

void FocusMailReadController::speechUploadFailed(SpeechController& speech, const std::string& msgId,
    const SpeechError& error)
{
    setSendButtonEnabled(true);
    MailReadViewController::speechUploadFailed(speech, msgId, error);
}

void FocusMailReadController::replyMailReturn(const kit::Value& value)
{
    // The base class handles the reply while m_noContract still holds, because appendsSentReply()
    // reads that flag; only then does retcode 1 end the state without an exchange.
    MailReadViewController::replyMailReturn(value);
    if (getIntValueForKey(value, "retcode", 0) == 1)
        m_noContract = false;
}

bool FocusMailReadController::appendsSentReply() const
{
    return MailReadViewController::appendsSentReply() || m_noContract;
}

// MARK: Requests and purchases

void FocusMailReadController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    if (catalog != CATALOG_PERMISSION && catalog != CATALOG_SEND && catalog != MailReadRequests::CATALOG_LOCKED_MAIL)
        return MailReadViewController::tHttpAsyncActionSucess(catalog, value);
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == CATALOG_PERMISSION)
        return getSendMailPermissionsReturn(value);
    if (catalog == CATALOG_SEND)
        return sendMailReturn(value);
    loadMailContentReturn(value);
}

void FocusMailReadController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    if (catalog != CATALOG_PERMISSION && catalog != CATALOG_SEND && catalog != MailReadRequests::CATALOG_LOCKED_MAIL)
        return MailReadViewController::tHttpAsyncActionFailed(catalog, err);
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    // Returns before the send button is touched, as opening a locked mail never switched it off.
    if (catalog == MailReadRequests::CATALOG_LOCKED_MAIL)
        return showFailedAlert(err);
    setSendButtonEnabled(true);
    if (catalog == CATALOG_PERMISSION) {
        stopWaitingProcess();
        return showFailedAlert(err);
    }
    showFailedAlertOnCenter(err);
}

// Changes the stamp type only when the purchase tag calls for it, a product is given and its type
// maps to a mode; otherwise the earlier terms stay.
void FocusMailReadController::takeBoughtStampTerms(const PurchaseEngine& engine,
    const std::shared_ptr<ProductInfo>& product)
{
    if (!MailSendRequests::purchaseSetsStampType(engine.purchaseingTag()) || !product)
        return;
    if (auto mode = MailSendRequests::stampTypeAfterPurchase(product->type))
        m_sendStampRetCode = *mode;
}

// The tag and the stamp terms are read before the base class handles the purchase, and the product
// is moved away there, so it must not be used afterwards. A first mail is then sent without asking
// permission again, a preferential purchase restarts the send from its checks, and any other
// purchase opens the locked mail.
void FocusMailReadController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    int tag = engine.purchaseingTag();
    takeBoughtStampTerms(engine, product);
    ATViewController::purchaseSuccessed(engine, std::move(product));
    if (m_noContract)
        return sendMail();
    if (tag == PurchaseEngine::kPreferentialTag)
        return actionSendMail();
    loadMailContent();
}

void FocusMailReadController::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    // Decided before the base class runs, while the tag is still the one of this purchase. Only a
    // first mail is sent again; in an existing exchange the failure is just reported.
    bool resend = m_noContract && MailSendRequests::resendsAfterPurchaseFailure(error, engine.purchaseingTag());
    if (resend)
        takeBoughtStampTerms(engine, product);
    ATViewController::purchaseFailed(engine, std::move(product), error);
    if (resend)
        sendMail2(kDelay);
}

// The position is set after the alert call and skipped when there is no tip view, so the message
// itself does not depend on it.
void FocusMailReadController::showFailedAlertOnCenter(const std::string& text)
{
    showFailedAlert(text);
    if (tipViewCtr())
        tipViewCtr()->setShowPosition(0);
}

void FocusMailReadController::showSucessAlertOnCenter(const std::string& text)
{
    showSucessAlert(text);
    if (tipViewCtr())
        tipViewCtr()->setShowPosition(0);
}

} // namespace zelmora
