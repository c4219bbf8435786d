#pragma once

// What the platform's alert view and action sheet share: a title, a list of button titles with a
// cancel button, showing in the alert window and dismissal with a clicked index. A tap on a button
// tells the delegate clicked, then will-dismiss; the popup goes, and did-dismiss follows on the
// run loop once the fade-out (0.25 s) is over. Dismissing in code skips the clicked call.

#include "kit/ui/View.h"

#include <string>
#include <vector>

namespace kit::ui {

class Button;
class Label;

class ButtonPopupView : public View {
public:
    static constexpr double fadeDuration = 0.25;

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    int addButtonWithTitle(std::string title);
    std::string buttonTitleAtIndex(int index) const;
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    int cancelButtonIndex() const { return m_cancelButtonIndex; }
    void setCancelButtonIndex(int index) { m_cancelButtonIndex = index; }
    // The first button that is neither the cancel nor the destructive one, or -1.
    int firstOtherButtonIndex() const;
    bool isVisible() const { return m_visible; }
    // The button shown for an index, once shown.
    std::shared_ptr<Button> buttonAtIndex(int index) const;

    void dismissWithClickedButtonIndex(int index, bool animated);
    // A tap on the button at `index`.
    void pressButtonAtIndex(int index);

    void layoutSubviews() override;

protected:
    explicit ButtonPopupView(std::string title);
    void presentPopup();
    const std::string& messageText() const { return m_message; }
    void setMessageText(std::string message);
    int destructiveIndex() const { return m_destructiveButtonIndex; }
    void setDestructiveIndex(int index) { m_destructiveButtonIndex = index; }
    // The card's place in the popup's bounds, given the height its contents need.
    virtual Rect cardFrame(double contentHeight) const = 0;
    virtual void tellClicked(int index) = 0;
    virtual void tellWillPresent() = 0;
    virtual void tellDidPresent() = 0;
    virtual void tellWillDismiss(int index) = 0;
    virtual void tellDidDismiss(int index) = 0;

private:
    void buildCard();
    double layoutCard(double width);

    std::string m_title;
    std::vector<std::string> m_buttonTitles;
    std::shared_ptr<View> m_card;
    std::shared_ptr<Label> m_titleLabel;
    std::vector<std::shared_ptr<Button>> m_buttons;
    int m_cancelButtonIndex = -1;
    int m_destructiveButtonIndex = -1;
    std::shared_ptr<Label> m_messageLabel;
    std::string m_message;
    bool m_visible = false;
};

} // namespace kit::ui
