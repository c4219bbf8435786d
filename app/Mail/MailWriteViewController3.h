#pragma once

// The one screen on which a member writes a site mail to one recipient: a text, or a clip recorded
// on the spot with an optional text, optionally paid with a stamp, with saved templates and quick
// phrases to fill the text. The application delegate keeps one and presents it for any recipient;
// the profile page makes its own when that one is already on show. After a mail is sent it pushes
// the recommended members page, whose leave action closes this screen.
//
// A clip is attached exactly while its widget shows. While a clip is attached and the keyboard is
// up, the text begins with 22 spaces under a marker button; they go again with the keyboard, and
// never reach a template or the mail.
//
// A clip that is not attached (too short, dragged off, removed, replaced, or left when the screen
// closes unsent) has its file deleted; a sent clip's file lives on under the service's id.
//
// Ownership: the screen owns its clip controller (made anew on each opening, dropped on close), the
// recording overlay, the phrase list and its views; the presenter is held weakly.

#include "Handoff/MailWriteScreen.h"
#include "Mail/SelectListViewControllerDelegate_iphone.h"
#include "NewAudio/ClipRecorderHost.h"
#include "NewAudio/SpeechControllerDelegate.h"
#include "Parent/ATViewController.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/TextViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
class ImageView;
class Label;
class TextView;
class View;
} // namespace kit::ui

namespace zelmora {

class ChatMessage;
class ClipRecorder;
class MailClipView;
class MailWriteFootBar;
class SelectListViewController_iphone;
class SpeechController;
class UserInfo;

class MailWriteViewController3 final : public ATViewController,
                                       public MailWriteScreen,
                                       public SpeechControllerDelegate,
                                       public ClipRecorderHost,
                                       public SelectListViewControllerDelegate_iphone,
                                       public kit::ui::TextViewDelegate,
                                       public kit::ui::ActionSheetDelegate {
public:
    static constexpr int32_t kAdTag = 107;
    static constexpr int kInputTag = 1000;
    static constexpr const char* kVoicePrefix = "                      "; // 22 spaces.

    static std::shared_ptr<MailWriteViewController3> create();
    MailWriteViewController3();
    ~MailWriteViewController3() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation orientation) override
    {
        return orientation == kit::ui::InterfaceOrientation::Portrait;
    }

    // MailWriteScreen
    void setPresentDelegate(std::weak_ptr<AppDelegateServices> delegate) override { m_presentDelegate = delegate; }
    void setCome_from(uint32_t entrance) override { m_come_from = entrance; }
    void setStampType(int32_t stampType) override { m_stampType = stampType; }
    void setUserinfo(std::shared_ptr<UserInfo> addressee) override { m_userinfo = std::move(addressee); }
    void initSpeech() override;
    void updateUi() override;

    void exitAndBack();
    void sendBtnClicked();
    // The input text without the clip marker's spaces.
    std::string getUserInputContent() const;
    void onDidSelecte(const std::string& text) override;

    void showSucessAlertOnTop(const std::string& text);
    void showFailedAlertOnTop(const std::string& text);
    void showSucessAlertOnCenter(const std::string& text);
    void showFailedAlertOnCenter(const std::string& text);
    void showWaitingView(const std::optional<std::string>& text);

    bool isClipAttached() const;
    const std::shared_ptr<SpeechController>& speechController() const { return m_speechController; }

    // Requests and purchases.
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
        const std::string& error) override;

    // The clip controller.
    void speechRecordBegan(SpeechController&, const std::string& msgId) override;
    void speechRecord(SpeechController&, const std::string& msgId, uint32_t changeTime, uint32_t volum) override;
    void speechRecordFinished(SpeechController&, const std::string& msgId, int speechLength) override;
    void speechRecordError(SpeechController&, const std::string& msgId) override;
    void speechPlayBegan(SpeechController&, const std::string& msgId) override;
    void speechPlayFinished(SpeechController&, const std::string& msgId) override;
    void speechPlayError(SpeechController&, const std::string& msgId) override;
    void speechUploadSuccessed(SpeechController&, const std::string& msgId, const std::string& newMsgId) override;
    void speechUploadFailed(SpeechController&, const std::string& msgId, const SpeechError& error) override;
    void speechDownloadSuccessed(SpeechController&, const std::string&) override { }
    void speechDownloadFailed(SpeechController&, const std::string&, const SpeechError&) override { }

    // The recorder's steps.
    std::shared_ptr<kit::ui::View> recordingOverlayParent() override;
    void showRecordingWait(const std::string& text) override;
    void closeRecordingWait() override;
    void showRecordingTip(const std::string& text) override;
    std::string clipAddressee() override;
    void recordingWillBegin() override;
    void recordingEnded() override;
    void clipKept(const std::string& clipId, int lengthMs) override;
    void clipDropped(const std::string& clipId) override;

    void textViewDidChange(kit::ui::TextView&) override;
    void textViewDidChangeSelection(kit::ui::TextView&) override;
    void clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex) override;

private:
    // Layout.
    void buildHeader(double width);
    void buildInput(double width, double height);
    void buildFoot(double width, double height);
    void buildBarButtons();
    template<typename Handler>
    void onTap(const std::shared_ptr<kit::ui::Button>& button, Handler handler);
    void layoutStampButton();
    void toggleStamp();
    void setUseStamp(bool useStamp);
    void refreshSendButton();
    void setBarButtonsEnabled(bool enabled);
    void hideKeyboard();

    // Sending.
    void sendMail();
    void sendTextMail(bool delay);
    void sendVoiceMail();
    void askForStamp();
    void sendMailReturn(const kit::Value& value);
    void voiceMailFailed(int code);
    void notifyNeedBuyVoiceService();
    void pushRecommendPage();
    void applyPurchasedStampType(PurchaseEngine& engine, const ProductInfo& product);

    // Recording and the clip.
    void exitRecord();
    void attachClip(const std::string& msgId, int speechLength);
    void removeClip();
    void deleteClip();
    void playOrStopClip();
    void stopPlay();
    void showRecordPanel();
    void showActionBar();

    // Templates.
    void addTemplate();
    void showTemplates();
    void showQuickSend();

    // Keyboard and application events while visible.
    void observeEvents();
    void keyboardWillShow(const kit::Notification& note);
    void keyboardWillHide();
    void enterBackground();
    void enterForeground();

    std::shared_ptr<UserInfo> m_userinfo;
    int32_t m_stampType = 0;
    bool m_useStamp = false;
    uint32_t m_come_from = 0;
    std::shared_ptr<SpeechController> m_speechController;
    std::shared_ptr<ClipRecorder> m_recorder;
    std::shared_ptr<ChatMessage> m_msginfo;
    std::vector<std::string> m_templateArray;
    std::shared_ptr<SelectListViewController_iphone> m_quickSendViewController;
    std::shared_ptr<TimerManager> m_timerManager1;
    std::weak_ptr<AppDelegateServices> m_presentDelegate;

    std::shared_ptr<kit::ui::ImageView> m_avatarView;
    std::shared_ptr<kit::ui::Label> m_receiverLabel;
    std::shared_ptr<kit::ui::Button> m_stampButton;
    std::shared_ptr<kit::ui::TextView> m_textView;
    std::shared_ptr<kit::ui::Button> m_voiceInfoButton;
    std::shared_ptr<MailWriteFootBar> m_footBar;
    std::shared_ptr<MailClipView> m_clipView;

    // Declared last: removed first when the screen goes.
    std::vector<kit::ObserverToken> m_observers;
};

} // namespace zelmora
