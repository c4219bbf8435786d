#pragma once

// The platform's alert: a title, a message and buttons, the cancel button first (index 0) and the
// others after it in the order given. It shows above everything in the alert window and tells its
// delegate which button was tapped.

#include "kit/ui/ButtonPopupView.h"

namespace kit::ui {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView&, int /*buttonIndex*/) { }
    virtual void willPresentAlertView(AlertView&) { }
    virtual void didPresentAlertView(AlertView&) { }
    virtual void willDismissWithButtonIndex(AlertView&, int /*buttonIndex*/) { }
    virtual void didDismissWithButtonIndex(AlertView&, int /*buttonIndex*/) { }
    virtual void alertViewCancel(AlertView&) { }
};

class AlertView : public ButtonPopupView {
public:
    static std::shared_ptr<AlertView> create(std::string title, std::string message,
        std::weak_ptr<AlertViewDelegate> delegate, std::string cancelButtonTitle,
        std::vector<std::string> otherButtonTitles = {});
    AlertView(std::string title, std::string message);

    const std::string& message() const { return messageText(); }
    void setMessage(std::string message) { setMessageText(std::move(message)); }
    std::shared_ptr<AlertViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void show() { presentPopup(); }

protected:
    Rect cardFrame(double contentHeight) const override;
    void tellClicked(int index) override;
    void tellWillPresent() override;
    void tellDidPresent() override;
    void tellWillDismiss(int index) override;
    void tellDidDismiss(int index) override;

private:
    std::weak_ptr<AlertViewDelegate> m_delegate;
};

} // namespace kit::ui
