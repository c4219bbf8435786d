#pragma once

// The cupid arrow (screen code 508): once a day, one tap on the animated cupid asks the service to
// greet a batch of matching members for the member. The reply is never shown sooner than two
// seconds after the tap; success starts a 24-hour wait, kept in the member's CupidDate archive and
// counted down on the send button minute by minute; a failure shows a heart with the reason and
// leaves the arrow usable. Missing stamps offer the "qbt" products and, once one is bought, send
// again. The first visit opens the rules by themselves.

#include "Common/JumpCodes.h"
#include "Parent/ATViewController.h"

#include "kit/foundation/Date.h"

#include <array>
#include <memory>
#include <string>

namespace kit::ui {
class Button;
class ImageView;
class Label;
class TextView;
class View;
} // namespace kit::ui

namespace zelmora {

class GifImageView;
class TimerManager;
class UserInfo;

class CupidArrowViewController final : public ATViewController {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int32_t kAdTag = JumpCode::CupidArrow;
    static constexpr double kNextUseSeconds = 86400;
    static constexpr double kMinimumReplyDelay = 2.0;
    static constexpr double kCountdownInterval = 60;
    static constexpr const char* kRulesTextKey = "square_cupid_rules_text";

    static std::shared_ptr<CupidArrowViewController> create();
    explicit CupidArrowViewController(Private);
    ~CupidArrowViewController() override;

    void viewDidLoad() override;

    // The tap on the cupid or the send button; ignored while the cupid flies or the arrow waits.
    void sendCupidArrow();
    void showHintRulesView();
    void dismissHintRulesView();

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
        const std::string& error) override;

    // The failure text of a reply's `error`; nothing for 1102, which offers stamps instead.
    static std::optional<std::string> failureTextForError(int error);
    // The button's text while waiting `seconds` for the next use.
    static std::string countdownText(double seconds);

private:
    void placeUnderTip(std::shared_ptr<kit::ui::View> shown);
    void layoutBackground();
    // The pictures of the page under the rules: the full-screen backdrop is decoded only while the
    // rules do not cover it, and the hearts and the cupid once the page is first seen.
    void showPage(bool shown);
    void layoutHearts();
    void layoutCupid();
    void layoutSendButton();
    void layoutMaleHint();
    void readCupidDate();
    void sendCupidArrowReturn(const kit::Value& value);
    void handleReply(const kit::Value& value);
    void writeExpireDate();
    void beginWaittingSendCupidArrow();
    void countdownTick();
    void showSucessView();
    void showSendArrowsFailView(const std::string& text);
    void showHeart(const std::string& text, double maskAlpha);
    void animateHeart(double duration, std::function<void()> completion);
    void removeHeart();
    void stopCupid();

    bool m_couldSendArrow = true;
    bool m_pageSeen = false;
    kit::Date m_nextSendCupidDate;
    kit::Date m_sendCupidDate;
    kit::Date m_sendReturnDate;
    std::shared_ptr<TimerManager> m_timeManager;
    std::shared_ptr<GifImageView> m_cupidImageView;
    std::array<std::shared_ptr<GifImageView>, 3> m_hearts; // Blue, yellow and red.
    std::shared_ptr<kit::ui::ImageView> m_backdropView;
    std::shared_ptr<kit::ui::TextView> m_descTextView;
    std::shared_ptr<kit::ui::ImageView> m_hintRulesView;
    std::shared_ptr<kit::ui::TextView> m_hintTextView;
    std::shared_ptr<kit::ui::View> m_maskGrayView;
    std::shared_ptr<kit::ui::ImageView> m_sucessHeartView;
    std::shared_ptr<kit::ui::TextView> m_heartTextView;
    std::shared_ptr<UserInfo> m_currentUserInfo;
};

} // namespace zelmora
