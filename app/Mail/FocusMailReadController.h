#pragma once

// The whole site-mail exchange with one member of the focus or contacts list, loaded when the
// screen opens and shown on the reading screen's list, its newest mail on top. Two more states:
// no exchange yet (one no-contact row; the member writes a first mail, asking the send
// permission and the stamp question first when the member holds no mail service), and locked
// (mail of the member held back until a stamp opens it: each such row offers to spend one on the
// first locked mail, which stays the one a stamp opens across reloads).
//
// A first mail refused for missing stamps or services is sent again after a purchase, with the
// stamp terms of the bought product; a purchase that ends in "-91" sends it once more with
// "&delay=1", or uploads the waiting clip again (the voice upload knows no delay). Replies to a
// mail of the exchange work as on the reading screen. There is no ad section.

#include "Mail/MailReadViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zelmora {

class FocusMailReadController final : public MailReadViewController {
public:
    static constexpr uint32_t CATALOG_PERMISSION = 21;
    static constexpr uint32_t CATALOG_SEND = 22;

    static std::shared_ptr<FocusMailReadController> create();

    void setFoucusPersonInfo(std::shared_ptr<UserInfo> member);

    void viewDidLoad() override;
    void expandBtnClick() override;
    void loadMailHistory() override;
    void actionSendMail() override;

    // A locked mail.
    void noStampAction();
    void loadMailContent();

    // A first mail.
    void getSendMailPermissions();
    void notifyIfAttachStamp(const std::string& text);
    void stampBtnClicked() { m_useStamp = !m_useStamp; }
    void sendMail();
    void sendMail2(const std::string& suffix);

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
        const std::string& error) override;
    void speechUploadSuccessed(SpeechController&, const std::string& msgId, const std::string& newMsgId) override;
    void speechUploadFailed(SpeechController&, const std::string& msgId, const SpeechError& error) override;

protected:
    void loadMailHistoryReturn(const kit::Value& value) override;
    void replyMailReturn(const kit::Value& value) override;
    bool appendsSentReply() const override;
    const char* historyEvent() const override { return "FocusMailHistory"; }
    void fillMailRow(kit::ui::TableViewCell& cell, const std::shared_ptr<Mail>& mail, bool lastOfHistory) override;
    bool hasAdSection() const override { return false; }

private:
    void readExchange(const kit::Value& value, bool locked);
    void getSendMailPermissionsReturn(const kit::Value& value);
    void sendFirstMail(bool delay);
    void sendMailReturn(const kit::Value& value);
    void loadMailContentReturn(const kit::Value& value);
    void takeBoughtStampTerms(const PurchaseEngine& engine, const std::shared_ptr<ProductInfo>& product);
    void showFailedAlertOnCenter(const std::string& text);
    void showSucessAlertOnCenter(const std::string& text);
    uint32_t them() const;

    std::shared_ptr<UserInfo> m_foucusPersonInfo;
    bool m_noContract = false;
    bool m_noStamp = false;
    std::string m_currentMesId;
    int m_sendStampRetCode = 0;
    bool m_useStamp = false;
};

} // namespace zelmora
