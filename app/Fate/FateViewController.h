#pragma once

// The greeting sender: says hello to one member for whichever screen asked (FateSender). It has no
// screen of its own: its transparent full-window view lies over the window, carrying only the tip
// box, while it
//   1. asks the service whether the greeting costs a stamp, unless the member holds a service that
//      makes greetings free, silenced the question for this sign-in, or the caller said not to ask;
//   2. asks the member whether to pay with a stamp when it does (with a "not today" check box);
//   3. sends the greeting with the text chosen in the match settings;
//   4. shows the outcome for two seconds, takes its view off the window and reports once.
// A refusal for missing stamps or a service (-8, -126) is reported at once, with retcode -1 and no
// tip, so that the screen can offer products.
//
// It is a base screen for the tip box, the request queue and the statistics, but is never shown as
// one. One sender serves one greeting; the screen that started it holds it until the report.

#include "Handoff/FateSender.h"
#include "Parent/ATViewController.h"

#include <memory>
#include <string>

namespace kit::ui {
class ModalAlertView;
}

namespace zelmora {

class CheckBoxView;
class TimerManager;

class FateViewController final : public ATViewController, public FateSender {
    struct Private {
        explicit Private() = default;
    };

public:
    // The text a screen that goes away sends through sendFateFailed().
    static constexpr const char* kCancelled = "cancel.";

    static std::shared_ptr<FateViewController> create(Settings settings);
    FateViewController(Private, Settings settings);
    ~FateViewController() override;

    void viewDidLoad() override;
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    std::shared_ptr<kit::ui::View> senderView() override { return view(); }
    void cancelForDisappearingScreen() override { sendFateFailed(std::string(kCancelled)); }
    void clearScreenDelegate() override { m_settings.delegate.reset(); }

    // Takes the view off the window and reports to the screen; only the first report counts.
    void sendFateSuccessed();
    void sendFateFailed(const std::string& error);
    // The sender is a base screen, and so a greeting's delegate too; it never greets through itself.
    using ATViewController::sendFateFailed;
    using ATViewController::sendFateSuccessed;

private:
    void sendFate();
    void getSendMailPermissions();
    void getSendMailPermissionsReturn(const kit::Value& value);
    void getSendMailPermissionsFailed(const std::string& err);
    void notifyIfAttachStamp(const std::string& msg);
    void useStampChosen();
    void freeSendChosen();
    void silenceQuestionIfTicked();
    void sendFateTemplate(const ParameterList& suffix);
    void sendFateReturn(const kit::Value& value);
    void sendFateReturnFailed(const std::string& err);

    // The outcome shown for two seconds, then reported.
    void showSuccessThenReport(const std::string& text);
    void showFailureThenReport(const std::string& text);
    void sendFateFailedAfterTip(const kit::Value& error);
    void reportFailure(const std::string& error, int retcode);
    bool finish();
    void fateStatEvent(const char* match, const char* search, const char* profile);

    Settings m_settings;
    uint32_t m_attachStampTypeWithMe = 0;
    std::shared_ptr<TimerManager> m_timerManager1; // Delays the report behind the tip.
    std::shared_ptr<CheckBoxView> m_checkBoxView;
    std::weak_ptr<kit::ui::ModalAlertView> m_question;
    bool m_reported = false;
};

} // namespace zelmora
