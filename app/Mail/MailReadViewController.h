#pragma once

// The screen on which a member reads one site mail and answers it. One list shows the
// correspondent (a tap opens the profile page), the mail under a header that expands into the
// whole exchange with the correspondent (loaded once, on the first expansion) and collapses again,
// the bottom of the sheet of paper, and a one-line ad when the banner has one. Voice mails carry a
// play bubble; a long press on a text mail offers to copy its text. Pulling the list down more than
// 50 points past its top uncovers the block and complain buttons and keeps them in view.
//
// Along the bottom runs the reply bar: a text reply is posted as a multipart form, a voice reply
// (held record button, at least 1000 ms, at most 60 s) is uploaded by the screen's own clip
// controller with the typed text. A reply to a mail the correspondent wrote names that mail by its
// `msg_id`. A recorded clip waits in its bar until it is sent or deleted; a clip that leaves this
// screen unsent is deleted with it.
//
// Ownership: the screen owns its list, bars, clip controller, overlay, avatar loader and ad
// banner; each reports back through a weak link. The followed-member conversation
// (FocusMailReadController) extends this screen.

#include "Connect/IconDownloader.h"
#include "Handoff/MailReadScreen.h"
#include "Handoff/ZMAdMobDelegate.h"
#include "NewAudio/ClipRecorderHost.h"
#include "NewAudio/SpeechControllerDelegate.h"
#include "Parent/ATViewController.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "kit/ui/TextViewDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
class ImageView;
class TableView;
class TableViewCell;
class TextView;
class View;
} // namespace kit::ui

namespace zelmora {

class ClipRecorder;
class Mail;
class MailReplyBar;
struct MailRequest;
class SingleAdBanner;
class SpeechController;
class UserInfo;
class VoiceView;

class MailReadViewController : public ATViewController,
                               public MailReadScreen,
                               public kit::ui::TableViewDataSource,
                               public kit::ui::TableViewDelegate,
                               public kit::ui::TextViewDelegate,
                               public kit::ui::ActionSheetDelegate,
                               public IconDownloaderDelegate,
                               public ZMAdMobDelegate,
                               public SpeechControllerDelegate,
                               public ClipRecorderHost {
public:
    static constexpr int32_t kAdTag = 105;
    static constexpr double kMemberRowHeight = 88;
    static constexpr double kHeaderRowHeight = 53;
    static constexpr double kEmptyMailRowHeight = 44;
    static constexpr double kFooterRowHeight = 26;
    static constexpr double kTextFieldHeight = 38;
    static constexpr double kStripHeight = 50;
    static constexpr double kStripPull = -50;
    static constexpr int kBlockButtonTag = 1005;
    static constexpr int kBlockSheetTag = 3;
    static constexpr int kBodyStampSheetTag = 4;
    static constexpr int kVoiceServiceSheetTag = 5;

    static std::shared_ptr<MailReadViewController> create();
    MailReadViewController();
    ~MailReadViewController() override;

    // Screen life.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool canBecomeFirstResponder() const override { return true; }

    // Showing a mail.
    void showMailInfo(std::shared_ptr<Mail> mail) override;
    // The other member of a mail: its recipient when the signed-in member sent it, else its sender.
    static uint32_t correspondentOf(const Mail& mail);
    void getUserInfo(uint32_t uid);
    void downloadAvatar();
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;
    virtual void expandBtnClick();
    virtual void loadMailHistory();

    // The list.
    int numberOfSectionsInTableView(kit::ui::TableView& tableView) override;
    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    double heightForHeaderInSection(kit::ui::TableView&, int) override { return 0; }
    double heightForFooterInSection(kit::ui::TableView&, int) override { return 0; }
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;
    // The mail a row of section 1 shows, if any.
    std::shared_ptr<Mail> mailAtRow(int row) const;
    static double totalSectionHeightOfTableView(kit::ui::TableView& tableView);

    // Voice mails.
    void voicePlayBtnClicked(VoiceView& voiceView);
    void refreshMail(const std::string& msgId, int32_t status);

    // Copying.
    void handleLongPress(kit::ui::IndexPath indexPath);
    std::optional<std::string> mailContentForCell(kit::ui::IndexPath indexPath) const;
    void copy();

    // Layout and text entry.
    void initFrame();
    void hideKeyBordAndQuickReply();
    void textViewDidChange(kit::ui::TextView& textView) override;
    bool shouldChangeTextInRange(kit::ui::TextView& textView, kit::ui::Range range, const std::string& text) override;

    // The ad.
    void adRequestFinished() override;
    void adViewCanceled() override;

    // Replies.
    virtual void actionSendMail();
    void replyMail2(const std::string& text);
    void changeWordOrsounds();
    void quickSendBtnClick();

    // Recording a voice reply.
    void playButtonClicked();
    void deleteSpeechButtonClicked();
    void deleteSpeechFile();
    void nofityNeedBuyVoiceSevice();

    // Block and complain.
    void actionBlock();
    void getUserBlockInfo();
    void blockMailSender();
    void unblockMailSender();
    void actionComplain();

    // Requests, sheets and purchases.
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex) override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
        const std::string& error) override;

    // The clip controller's reports.
    void speechRecordBegan(SpeechController&, const std::string& msgId) override;
    void speechRecord(SpeechController&, const std::string& msgId, uint32_t changeTime, uint32_t volum) override;
    void speechRecordFinished(SpeechController&, const std::string& msgId, int speechLength) override;
    void speechRecordError(SpeechController&, const std::string& msgId) override;
    void speechPlayBegan(SpeechController&, const std::string& msgId) override;
    void speechPlayFinished(SpeechController&, const std::string& msgId) override;
    void speechPlayError(SpeechController&, const std::string& msgId) override;
    void speechUploadSuccessed(SpeechController&, const std::string& msgId, const std::string& newMsgId) override;
    void speechUploadFailed(SpeechController&, const std::string& msgId, const SpeechError& error) override;
    void speechDownloadBegan(SpeechController&, const std::string& msgId) override;
    void speechDownloadSuccessed(SpeechController&, const std::string& msgId) override;
    void speechDownloadFailed(SpeechController&, const std::string& msgId, const SpeechError& error) override;

    // The recorder's steps.
    std::shared_ptr<kit::ui::View> recordingOverlayParent() override;
    void showRecordingWait(const std::string& text) override;
    void closeRecordingWait() override;
    void showRecordingTip(const std::string& text) override;
    std::string clipAddressee() override;
    void recordingWillBegin() override;
    void recordingBegan(const std::string& clipId) override;
    void recordingEnded() override;
    void clipKept(const std::string& clipId, int lengthMs) override;
    void clipDropped(const std::string& clipId) override;

    const std::shared_ptr<Mail>& curMail() const { return m_curMail; }
    const std::shared_ptr<UserInfo>& theUser() const { return m_theUser; }
    const std::vector<std::shared_ptr<Mail>>& arrayMails() const { return m_arrayMails; }
    std::shared_ptr<kit::ui::TextView> replyField() const;
    const std::shared_ptr<SpeechController>& speechController() const { return m_speechController; }

protected:
    // This screen as one of the delegates it hands out.
    template<typename T>
    std::weak_ptr<T> as()
    {
        return std::static_pointer_cast<T>(sharedSelf<MailReadViewController>());
    }
    // The list's resting top inset.
    static double restingInset();
    void setTheUser(std::shared_ptr<UserInfo> user) { m_theUser = std::move(user); }
    void setCurMail(std::shared_ptr<Mail> mail) { m_curMail = std::move(mail); }
    void setArrayMails(std::vector<std::shared_ptr<Mail>> mails) { m_arrayMails = std::move(mails); }
    void setShowAll(bool showAll) { m_showAll = showAll; }
    void setSentMail(std::shared_ptr<Mail> mail) { m_sentMail = std::move(mail); }
    // The nicknames of a loaded exchange.
    std::string myNickname() const;
    // Whether the shown mail was written by the correspondent: then a reply names it.
    bool answersCurMail() const;
    bool isClipShown() const;
    void clearWaitingClip();
    void setSendButtonEnabled(bool enabled);
    void emptyReplyField();
    std::string replyText() const;

    virtual void loadMailHistoryReturn(const kit::Value& value);
    virtual void loadMailHistoryFailed(const std::string& error);
    virtual void replyMailReturn(const kit::Value& value);
    // Whether a sent reply joins the exchange shown: only once the history is loaded.
    virtual bool appendsSentReply() const { return !m_arrayMails.empty(); }
    void addRequest(const MailRequest& request);
    void replyMailFailed(const std::string& error);
    // The history's statistics event.
    virtual const char* historyEvent() const { return "MailHistory"; }
    // Builds a header, mail or footer row of section 1.
    std::shared_ptr<kit::ui::TableViewCell> mailSectionCell(kit::ui::TableView& tableView, int row);
    // The row of a mail: rebuilt on each draw; the followed-member conversation adds to it.
    virtual void fillMailRow(kit::ui::TableViewCell& cell, const std::shared_ptr<Mail>& mail, bool lastOfHistory);
    virtual bool headerShowsNickname() const { return true; }
    virtual bool hasAdSection() const;
    void reloadList();
    void uploadWaitingClip(const std::string& text, uint32_t selfPay, const kit::Value& additionDict);
    void showUploadFailure(const SpeechError& error);

private:
    void buildList();
    void buildActionStrip();
    void buildReplyBar();
    void buildClipBar();
    void startBanner();
    void observeEvents(bool observe);
    void keyboardDidShow();
    void keyboardWillHide();
    void didEnterBackground();
    void willEnterForeground();
    void growTextBox();
    std::shared_ptr<kit::ui::TableViewCell> memberCell(kit::ui::TableView& tableView);
    std::shared_ptr<kit::ui::TableViewCell> headerCell(kit::ui::TableView& tableView);
    std::shared_ptr<kit::ui::TableViewCell> adCell(kit::ui::TableView& tableView);
    void sendTextReply(const std::string& text);
    std::shared_ptr<Mail> newReply() const;
    void getUserInfoReturn(const kit::Value& value);
    void getUserBlockInfoReturn(const kit::Value& value);
    void blockMailSenderReturn(const kit::Value& value);
    void unblockMailSenderReturn(const kit::Value& value);
    void showBlockState(bool blocked);
    void exitRecord();
    void setNavigationButtonsEnabled(bool enabled);
    void showWaitingClip(uint32_t length);
    std::shared_ptr<VoiceView> voiceViewAtRow(int row) const;

    std::shared_ptr<Mail> m_curMail;
    std::shared_ptr<UserInfo> m_theUser;
    std::vector<std::shared_ptr<Mail>> m_arrayMails;
    std::shared_ptr<Mail> m_sentMail;
    bool m_showAll = false;
    bool m_isBlock = false;
    std::shared_ptr<kit::ui::TableView> m_mailInfoTable;
    std::shared_ptr<kit::ui::View> m_actionStrip;
    std::shared_ptr<MailReplyBar> m_footView;
    std::shared_ptr<kit::ui::Button> m_playBackgroundButton;
    std::shared_ptr<kit::ui::Button> m_playButton;
    std::shared_ptr<kit::ui::ImageView> m_animationImageView;
    std::shared_ptr<SpeechController> m_speechController;
    std::shared_ptr<ClipRecorder> m_recorder;
    std::shared_ptr<IconDownloader> m_iconDownloader;
    std::shared_ptr<SingleAdBanner> m_adViewCtr;
    std::string m_currentPlayingMsgId;
    std::string m_speechMsgId;
    uint32_t m_speechTimeLength = 0;
    double m_keyBoardHeight = 0;
    double m_textFieldHeight = kTextFieldHeight;
    std::optional<kit::ui::IndexPath> m_currentIndexPath;
    std::vector<kit::ObserverToken> m_observers;
};

} // namespace zelmora
