/*
 * Runs one greeting as a chain of callbacks that starts when the view loads, so nothing is sent
 * before the view is asked for. Replies are told apart by catalog: the stamp check leads to the
 * question or straight to the send, and the send leads to a tip whose timer fires the report. Both
 * kinds of report pass through finish(), where m_reported lets the first one through and pending
 * work is stopped. The screen is held weakly as the delegate, so a report finds no receiver once
 * the screen is gone.
 */
#include "Fate/FateViewController.h"

#include "Common/CheckBoxView.h"
#include "Common/ShareData.h"
#include "Common/ZMAlertView.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Fate/FateRequests.h"
#include "Modal/TimerManager.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/Label.h"

#include <algorithm>

namespace zelmora {

namespace {

// In seconds, used for the tip and for the timer behind it, so that the report comes as the tip
// ends.
constexpr double kTipTime = 2.0;
// The answers of the stamp check: free, 1 a stamp, 2 a stamp with the service's extra charge.
constexpr int kStampFree = 0;
constexpr int kStampPaidWithFxbc = 2;
// The service's refusals for missing stamps or a service; screens answer them with an offer.
constexpr int kNoStampOrService = -8;
constexpr int kNoStampOrServiceToo = -126;
constexpr int kOfferProducts = -1;
// This and kOfferProducts go to the delegate and are not service codes. A cancellation by the
// screen is reported with 0 too, although no tip was shown for it.
constexpr int kShownFailure = 0;

// The screens whose greetings are counted separately: the match home, the search tab, the profile page.
constexpr int32_t kMatchHome = 0;
constexpr int32_t kSearchTab = 2;
constexpr int32_t kProfilePage = 6;

std::string textOr(const std::string& text, const char* key)
{
    return text.empty() ? kit::localized(key) : text;
}

// Type 1 gives self_pay=1, type 2 gives self_pay=1 and fxbc=1. Type 0 does not get here, because a
// free greeting is sent without the question.
ParameterList payTerms(uint32_t stampType)
{
    if (stampType == kStampPaidWithFxbc)
        return { { "self_pay", "1" }, { "fxbc", "1" } };
    return { { "self_pay", "1" } };
}

} // namespace

std::shared_ptr<FateViewController> FateViewController::create(Settings settings)
{
    return std::make_shared<FateViewController>(Private {}, std::move(settings));
}

FateViewController::FateViewController(Private, Settings settings)
    : m_settings(std::move(settings))
    , m_timerManager1(TimerManager::create())
{
    setAdTag(m_settings.adTag);
}

FateViewController::~FateViewController()
{
    // Stops the timer and the requests as finish() does, but the delegate gets no callback from
    // here.
    m_timerManager1->stopTimer();
    actionQueue()->stopAllActions();
    // A sender let go before it reported must not leave its view swallowing the window's touches.
    if (isViewLoaded())
        view()->removeFromSuperview();
}

void FateViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    view()->setBackgroundColor(kit::ui::Color::clear());
    // The box must exist before the greeting starts below: the question shows it, and both answers
    // read its tick.
    m_checkBoxView = CheckBoxView::create({ 100, 175, 130, 31 });
    m_checkBoxView->titleLabel()->setFont(kit::ui::Font::systemFont(12));
    m_checkBoxView->setTitleColor(kit::ui::Color::grayColor(), kit::ui::ControlState::Normal);
    m_checkBoxView->setText(kit::localized("alert_no_today"));
    // When the caller asked for no question, its extra parameters go in as the suffix;
    // sendFateTemplate() then knows not to append them again.
    if (m_settings.withoutAlert)
        sendFateTemplate(m_settings.additionalParams);
    else
        sendFate();
}

void FateViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    // The waiting box goes first, because the branches below may put up a box of their own, which
    // closing afterwards would take away.
    closeWaitingAlertView();
    if (catalog == FateRequests::CATALOG_STAMP_CHECK)
        getSendMailPermissionsReturn(value);
    else if (catalog == FateRequests::CATALOG_SEND)
        sendFateReturn(value);
}

void FateViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog); // The failure is shown below, with its report.
    closeWaitingAlertView();
    if (catalog == FateRequests::CATALOG_STAMP_CHECK)
        getSendMailPermissionsFailed(err);
    else if (catalog == FateRequests::CATALOG_SEND)
        sendFateReturnFailed(err);
}

void FateViewController::sendFate()
{
    if (ShareData::sharedInstance().isNeedCheckAttachStampInfo())
        getSendMailPermissions();
    else
        sendFateTemplate({});
}

void FateViewController::getSendMailPermissions()
{
    showWaitingView(std::nullopt);
    auto request = FateRequests::getSendMailPermissions(FateRequester::current(), m_settings.toSayHiUid, m_settings.src);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void FateViewController::getSendMailPermissionsReturn(const kit::Value& value)
{
    auto reply = FateReply::stampCheck(value);
    // Any negative code refuses, including the -1 that a reply without a retcode reads as. What
    // passes is 0 or more, so the cast below cannot wrap; an unknown answer such as 7 is cut to 2
    // and asked about with both pay terms.
    if (reply.retcode < 0)
        return showFailureThenReport(textOr(reply.msg, "send_mail_err"));
    // An answer above the known ones is asked about as the dearest one, so that a choice always sends.
    m_attachStampTypeWithMe = uint32_t(std::min(reply.retcode, kStampPaidWithFxbc));
    if (m_attachStampTypeWithMe == kStampFree)
        return sendFateTemplate({});
    // Counted when the question is about to be shown; a free greeting has left above and is not
    // counted.
    fateStatEvent("MatchFateAlert", "SearchFateAlert", "ProfileFateAlert");
    notifyIfAttachStamp(reply.msg);
}

void FateViewController::getSendMailPermissionsFailed(const std::string& err)
{
    showFailureThenReport(err);
}

void FateViewController::notifyIfAttachStamp(const std::string& msg)
{
    // The member's sex picks the fallback text and the look of the alert; a text from the service
    // goes before the fallback.
    bool isMan = ShareData::sharedInstance().curUserInfo()->isMan();
    auto alert = ZMAlertView::paidActionAlert(
        textOr(msg, isMan ? "use_stamp_send_mail_or_not_m" : "use_stamp_send_mail_or_not_f"), isMan);
    // The buttons hold the sender weakly, so an open question does not keep it alive, and a tap
    // after it is gone does nothing.
    alert->addButtonWithTitle(kit::localized("use_stamp_send"), kit::ui::ModalAlertButtonType::Destructive,
        [weak = weakSelf<FateViewController>()](kit::ui::ModalAlertView&) {
            if (auto self = weak.lock())
                self->useStampChosen();
        });
    alert->addButtonWithTitle(kit::localized("free_send"), kit::ui::ModalAlertButtonType::Cancel,
        [weak = weakSelf<FateViewController>()](kit::ui::ModalAlertView&) {
            if (auto self = weak.lock())
                self->freeSendChosen();
        });
    // The handler captures the box itself and so works without reaching back to the sender.
    alert->willShowHandler = [box = m_checkBoxView](kit::ui::ModalAlertView& shown) {
        shown.containerView()->addSubview(box);
    };
    // Kept weakly, just so that finish() can dismiss a question that is still open.
    m_question = alert;
    alert->show();
}

void FateViewController::useStampChosen()
{
    // The tick counts with either button, so both answers store it before they send.
    silenceQuestionIfTicked();
    fateStatEvent("MatchFateAlertStamp", "SearchFateAlertStamp", "ProfileFateStamp");
    sendFateTemplate(payTerms(m_attachStampTypeWithMe));
}

void FateViewController::freeSendChosen()
{
    silenceQuestionIfTicked();
    // Declining the stamp still sends the greeting, only without pay terms; if the service refuses
    // it, sendFateReturn() handles that like other refusals.
    sendFateTemplate({});
}

void FateViewController::silenceQuestionIfTicked()
{
    if (m_checkBoxView->isChecked())
        ShareData::sharedInstance().doNotNotifyTodayForAttachStamp();
}

void FateViewController::sendFateTemplate(const ParameterList& suffix)
{
    showWaitingView(kit::localized("match_sending_fate"));
    // The caller's extra parameters go out once: as the suffix when nothing was asked, else behind it.
    ParameterList extra = suffix;
    // With stamp type 2 the order is self_pay, fxbc, then the caller's parameters. Under
    // withoutAlert the suffix already is the caller's list, and appending it here would send it
    // twice.
    if (!m_settings.withoutAlert)
        extra.append(m_settings.additionalParams);
    // Requester and text are read again at this point, so a greeting changed while the question
    // was open goes out in its new form.
    auto request = FateRequests::sendFateTemplate(FateRequester::current(), m_settings.toSayHiUid, m_settings.src,
        FateText::current(), extra);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void FateViewController::sendFateReturn(const kit::Value& value)
{
    auto reply = FateReply::send(value);
    // Both codes reach the screen as the text "-8", so it has one case to handle.
    if (reply.retcode == kNoStampOrService || reply.retcode == kNoStampOrServiceToo)
        return reportFailure(std::to_string(kNoStampOrService), kOfferProducts);
    // Only 1 is success. A reply without a retcode reads 0 and ends here as a failure.
    if (reply.retcode != 1)
        return showFailureThenReport(textOr(reply.msg, "match_send_fate_failed"));
    // Recorded before the tip, not with the report, so a screen that cancels during the two
    // seconds still leaves this member noted as greeted.
    ShareData::sharedInstance().addFateUser(m_settings.toSayHiUid);
    showSuccessThenReport(textOr(reply.msg, "match_send_fate_successed"));
}

void FateViewController::sendFateReturnFailed(const std::string& err)
{
    showFailureThenReport(err);
}

void FateViewController::showSuccessThenReport(const std::string& text)
{
    showWaitingAlertView(text, kTipOK, kTipTime);
    // The header also brings in the base class's sendFateSuccessed(), so the name is overloaded;
    // the typed pointer picks the version without arguments.
    void (FateViewController::*success)() = &FateViewController::sendFateSuccessed;
    m_timerManager1->startTimerWithTimeInterval(kTipTime, sharedSelf<FateViewController>(), success, false);
}

void FateViewController::showFailureThenReport(const std::string& text)
{
    showWaitingAlertView(text, kTipWarning, kTipTime);
    m_timerManager1->startTimerWithTimeInterval(kTipTime, sharedSelf<FateViewController>(),
        &FateViewController::sendFateFailedAfterTip, kit::Value(text), false);
}

// The timer hands its argument over as a kit::Value; this turns it back into text, empty if it
// holds no string.
void FateViewController::sendFateFailedAfterTip(const kit::Value& error)
{
    sendFateFailed(kit::stringValue(error).value_or(""));
}

void FateViewController::sendFateSuccessed()
{
    auto keepAlive = sharedSelf<FateViewController>(); // The screen lets go of the sender in its callback.
    if (!finish())
        return;
    // The lock fails when the screen is gone or has called clearScreenDelegate(); the greeting
    // then ends without a report.
    if (auto delegate = m_settings.delegate.lock())
        delegate->sendFateSuccessed(*this, m_settings.toSayHiUid, m_settings.toSayHiCatalog);
}

void FateViewController::sendFateFailed(const std::string& error)
{
    reportFailure(error, kShownFailure);
}

// Shared end of the failures with and without a tip; the retcode tells the screen which one it
// was.
void FateViewController::reportFailure(const std::string& error, int retcode)
{
    auto keepAlive = sharedSelf<FateViewController>();
    if (!finish())
        return;
    if (auto delegate = m_settings.delegate.lock())
        delegate->sendFateFailed(*this, m_settings.toSayHiUid, m_settings.toSayHiCatalog, error, retcode);
}

// Ends the sender's work before its one report: whatever is still pending (a request, the question,
// the delayed report) belongs to a greeting that is over.
bool FateViewController::finish()
{
    if (m_reported)
        return false;
    // Set before the clean-up, so that a report set off by cancelling or dismissing something
    // finds the flag and stops.
    m_reported = true;
    m_timerManager1->stopTimer();
    cancelAllActions();
    if (auto question = m_question.lock())
        question->dismissAnimated(false);
    // Asking for view() would load it and start a greeting in viewDidLoad(), so an unloaded view
    // is left alone.
    if (isViewLoaded())
        view()->removeFromSuperview();
    return true;
}

// Takes one event name per counted screen and sends the one that fits the caller's adTag; with
// another tag nothing is counted.
void FateViewController::fateStatEvent(const char* match, const char* search, const char* profile)
{
    switch (m_settings.adTag) {
    case kMatchHome: return statTrackerEvent(std::string(match), std::nullopt);
    case kSearchTab: return statTrackerEvent(std::string(search), std::nullopt);
    case kProfilePage: return statTrackerEvent(std::string(profile), std::nullopt);
    default: return;
    }
}

} // namespace zelmora
