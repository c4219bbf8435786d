/*
 * Keeps titles as plain strings until presentPopup() turns them into a card of labels and buttons
 * and hands the popup to AlertPresenter. Layout measures the contents between two calls to the
 * subclass's cardFrame(). A tap goes through pressButtonAtIndex() into
 * dismissWithClickedButtonIndex(), and the subclass hears of each step through its tell methods.
 * m_visible guards the whole path, so presenting twice or dismissing twice does nothing. Button
 * titles and the destructive index have to be set before presenting, because the card is not
 * rebuilt when they change.
 */
#include "kit/ui/ButtonPopupView.h"

#include "kit/foundation/RunLoop.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/PopupCardView.h"

namespace kit::ui {

namespace {

constexpr double padding = 16;
constexpr double buttonHeight = 44;
constexpr double titleMargin = 8;

} // namespace

ButtonPopupView::ButtonPopupView(std::string title)
    : m_title(std::move(title))
{
    setBackgroundColor(Color::white(0, 0.4));
}

void ButtonPopupView::setTitle(std::string title)
{
    m_title = std::move(title);
    // The label exists only once buildCard() has run; until then the stored string is enough, as
    // buildCard() reads it.
    if (m_titleLabel)
        m_titleLabel->setText(m_title);
    setNeedsLayout();
}

void ButtonPopupView::setMessageText(std::string message)
{
    m_message = std::move(message);
    if (m_messageLabel)
        m_messageLabel->setText(m_message);
    setNeedsLayout();
}

int ButtonPopupView::addButtonWithTitle(std::string title)
{
    m_buttonTitles.push_back(std::move(title));
    return int(m_buttonTitles.size()) - 1;
}

std::string ButtonPopupView::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < numberOfButtons() ? m_buttonTitles[size_t(index)] : std::string();
}

int ButtonPopupView::firstOtherButtonIndex() const
{
    // With three buttons, cancel at 0 and destructive at 1, this gives 2.
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != m_cancelButtonIndex && i != m_destructiveButtonIndex)
            return i;
    }
    return -1;
}

std::shared_ptr<Button> ButtonPopupView::buttonAtIndex(int index) const
{
    // Checked against the buttons built, not the titles: before the first presentation, or for a
    // title added since, the answer is null.
    return index >= 0 && index < int(m_buttons.size()) ? m_buttons[size_t(index)] : nullptr;
}

void ButtonPopupView::presentPopup()
{
    if (m_visible)
        return;
    auto keepAlive = sharedSelf<ButtonPopupView>();
    tellWillPresent();
    m_visible = true;
    buildCard();
    AlertPresenter::shared().present(keepAlive);
    layoutIfNeeded();
    // Held weakly, so the wait does not prolong the popup's life. A popup dismissed within the
    // 0.25 s is no longer visible and skips did-present.
    RunLoop::main().postAfter(fadeDuration, [weak = weakSelf<ButtonPopupView>()] {
        if (auto self = weak.lock(); self && self->m_visible)
            self->tellDidPresent();
    });
}

void ButtonPopupView::buildCard()
{
    // Presenting again starts from a fresh card, so the old one must go or both would be subviews.
    if (m_card)
        m_card->removeFromSuperview();
    m_card = PopupCardView::create();
    addSubview(m_card);
    m_titleLabel = Label::create();
    m_titleLabel->setText(m_title);
    m_titleLabel->setFont(Font::boldSystemFont(17));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setNumberOfLines(0);
    m_card->addSubview(m_titleLabel);
    m_messageLabel = Label::create();
    m_messageLabel->setText(m_message);
    m_messageLabel->setFont(Font::systemFont(14));
    m_messageLabel->setTextAlignment(TextAlignment::Center);
    m_messageLabel->setNumberOfLines(0);
    m_card->addSubview(m_messageLabel);
    m_buttons.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = Button::buttonWithType(ButtonType::System);
        button->setTitle(m_buttonTitles[size_t(i)]);
        if (i == m_destructiveButtonIndex)
            button->setTitleColor(Color::redColor());
        // A title longer than the card is wide shrinks to fit rather than losing its end.
        button->setContentEdgeInsets({ 0, titleMargin, 0, titleMargin });
        button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        button->titleLabel()->setMinimumScaleFactor(0.7);
        // The popup owns the button and the button owns this handler, so a strong reference here
        // would be a cycle that never frees the popup.
        button->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<ButtonPopupView>(), i] {
            if (auto self = weak.lock())
                self->pressButtonAtIndex(i);
        });
        m_card->addSubview(button);
        m_buttons.push_back(button);
    }
    setNeedsLayout();
}

// Stacks labels and buttons from the top and returns the height they take. With a title 20 high,
// no message and two buttons, y runs 16, 44, 52, and the result is 96.
double ButtonPopupView::layoutCard(double width)
{
    double inner = width - 2 * padding;
    double y = padding;
    for (auto& label : { m_titleLabel, m_messageLabel }) {
        // An empty label gets no height and adds no gap, so the next item moves up into its place.
        if (!label || label->text().empty()) {
            if (label)
                label->setFrame({ padding, y, inner, 0 });
            continue;
        }
        double height = label->sizeThatFits({ inner, 0 }).height;
        label->setFrame({ padding, y, inner, height });
        y += height + 8;
    }
    y += 8;
    // Two buttons share a row, as on the platform; more stand one under another.
    if (m_buttons.size() == 2) {
        m_buttons[0]->setFrame({ 0, y, width / 2, buttonHeight });
        m_buttons[1]->setFrame({ width / 2, y, width / 2, buttonHeight });
        return y + buttonHeight;
    }
    for (auto& button : m_buttons) {
        button->setFrame({ 0, y, width, buttonHeight });
        y += buttonHeight;
    }
    return y;
}

void ButtonPopupView::layoutSubviews()
{
    if (!m_card)
        return;
    // This first call is only for the width, which the text needs to wrap; the height comes out of
    // layoutCard(). cardFrame() must give the same width for both heights, or the contents would
    // not match the card.
    Rect frame = cardFrame(0);
    double height = layoutCard(frame.width());
    m_card->setFrame(cardFrame(height));
}

void ButtonPopupView::pressButtonAtIndex(int index)
{
    if (!m_visible || index < 0 || index >= numberOfButtons())
        return;
    auto keepAlive = sharedSelf<ButtonPopupView>();
    tellClicked(index);
    // If the clicked call has already dismissed the popup, m_visible is false by now and this
    // returns without telling the dismissal again.
    dismissWithClickedButtonIndex(index, true);
}

void ButtonPopupView::dismissWithClickedButtonIndex(int index, bool animated)
{
    if (!m_visible)
        return;
    auto keepAlive = sharedSelf<ButtonPopupView>();
    tellWillDismiss(index);
    m_visible = false;
    AlertPresenter::shared().remove(*this);
    if (!animated)
        return tellDidDismiss(index);
    // Held strongly, unlike in presentPopup(): did-dismiss must still arrive when nobody else
    // keeps the popup after its removal.
    RunLoop::main().postAfter(fadeDuration, [keepAlive, index] { keepAlive->tellDidDismiss(index); });
}

} // namespace kit::ui
