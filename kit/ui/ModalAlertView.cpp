/*
 * Shows modal alert cards one at a time and queues the others. show() either queues the alert or
 * calls display(), which presents it, builds its subviews through setup() and lays them out. A
 * button tap goes through buttonAction() to dismissAnimated(), and finishDismiss() then takes the
 * card down and displays the next in the queue. The slot for the visible alert, the queue and the
 * animating flag are shared by all alerts, so each step must leave them right for the next alert.
 */
#include "kit/ui/ModalAlertView.h"

#include "kit/foundation/RunLoop.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"

#include <algorithm>
#include <deque>

namespace kit::ui {

namespace {

constexpr double cardWidth = 300;
constexpr double innerMargin = 10;
constexpr double alertButtonHeight = 44;

// Both the slot and the queue own their alerts, so a caller may drop its pointer after show() and
// the alert still comes up.
struct Shared {
    std::shared_ptr<ModalAlertView> visible;
    std::deque<std::shared_ptr<ModalAlertView>> queue;
    bool animating = false;
};

Shared& shared()
{
    static Shared state;
    return state;
}

} // namespace

std::shared_ptr<ModalAlertView> ModalAlertView::create(std::string title, std::string message)
{
    return std::make_shared<ModalAlertView>(std::move(title), std::move(message));
}

ModalAlertView::ModalAlertView(std::string title, std::string message)
    : m_title(std::move(title))
    , m_message(std::move(message))
{
    setBackgroundColor(Color::white(0, 0.4));
}

bool ModalAlertView::isAnimating() { return shared().animating; }
void ModalAlertView::setAnimating(bool animating) { shared().animating = animating; }
std::shared_ptr<ModalAlertView> ModalAlertView::visibleAlert() { return shared().visible; }

std::vector<std::shared_ptr<ModalAlertView>> ModalAlertView::pendingAlerts()
{
    return { shared().queue.begin(), shared().queue.end() };
}

void ModalAlertView::resetForTesting()
{
    shared() = Shared {};
}

void ModalAlertView::setTitle(std::string title)
{
    m_title = std::move(title);
    if (m_titleLabel)
        m_titleLabel->setText(m_title);
    invalidateLayout();
}

void ModalAlertView::setMessage(std::string message)
{
    m_message = std::move(message);
    if (m_messageLabel)
        m_messageLabel->setText(m_message);
    invalidateLayout();
}

// Only stores the item. Buttons are made from the items in setupButtons() when the alert is
// displayed, so items belong here before show().
void ModalAlertView::addButtonWithTitle(std::string title, ModalAlertButtonType type, Handler handler)
{
    m_items.push_back({ std::move(title), type, std::move(handler) });
}

void ModalAlertView::setViewBackgroundColor(Color color)
{
    m_viewBackgroundColor = std::move(color);
    if (m_containerView)
        m_containerView->setBackgroundColor(m_viewBackgroundColor);
}

void ModalAlertView::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    if (m_containerView)
        m_containerView->layer().setCornerRadius(radius);
}

void ModalAlertView::setButtonFont(Font font)
{
    m_buttonFont = std::move(font);
    for (auto& button : m_buttons)
        button->titleLabel()->setFont(m_buttonFont);
}

void ModalAlertView::show()
{
    auto self = sharedSelf<ModalAlertView>();
    auto& state = shared();
    // An alert already up or waiting is not added twice. m_visible stays true until
    // finishDismiss(), so show() during the closing transition does nothing either.
    if (m_visible || std::find(state.queue.begin(), state.queue.end(), self) != state.queue.end())
        return;
    if (state.visible) {
        state.queue.push_back(self);
        return;
    }
    display();
}

void ModalAlertView::display()
{
    auto alert = sharedSelf<ModalAlertView>();
    shared().visible = alert;
    m_visible = true;
    AlertPresenter::shared().present(alert);
    setup();
    // Runs after setup(), so the handler can already reach the container, labels and buttons, and
    // before the layout pass, so its changes to them are laid out at once.
    if (willShowHandler)
        willShowHandler(*this);
    setAnimating(true);
    layoutIfNeeded();
    // The weak pointer keeps the timer from prolonging the alert's life. If the alert was
    // dismissed within the 0.3 seconds, the callback leaves the animating flag alone, because by
    // then it belongs to the dismissal or to the next alert, and didShowHandler is not called.
    RunLoop::main().postAfter(transitionDuration, [weak = weakSelf<ModalAlertView>()] {
        auto self = weak.lock();
        if (!self || !self->m_visible || self->m_dismissing)
            return;
        setAnimating(false);
        if (self->didShowHandler)
            self->didShowHandler(*self);
    });
}

// On an alert that is still waiting this only withdraws it from the queue, without calling any
// handler. `self` holds the alert, since the queue may own the last other reference to it.
void ModalAlertView::dismissAnimated(bool animated)
{
    auto self = sharedSelf<ModalAlertView>();
    auto& queue = shared().queue;
    if (!m_visible) {
        queue.erase(std::remove(queue.begin(), queue.end(), self), queue.end());
        return;
    }
    if (m_dismissing)
        return;
    // Set before the handler runs, so a handler that dismisses the alert again returns at the
    // check above instead of starting over.
    m_dismissing = true;
    if (willDismissHandler)
        willDismissHandler(*this);
    if (!animated)
        return finishDismiss();
    setAnimating(true);
    // The strong capture keeps the alert alive until finishDismiss() has run, even if its owner
    // lets go during the transition.
    RunLoop::main().postAfter(transitionDuration, [self] { self->finishDismiss(); });
}

// Ends a dismissal and hands over to the queue. The alert's own marks and the shared slot are
// cleared before didDismissHandler runs, so the handler may show this alert again or show another
// one. `self` keeps the object alive after the slot lets go of it.
void ModalAlertView::finishDismiss()
{
    auto self = sharedSelf<ModalAlertView>();
    teardown();
    AlertPresenter::shared().remove(*this);
    m_visible = false;
    m_dismissing = false;
    auto& state = shared();
    if (state.visible == self)
        state.visible.reset();
    state.animating = false;
    if (didDismissHandler)
        didDismissHandler(*this);
    // didDismissHandler may have shown an alert; that one then holds the slot, and the queue waits
    // for its dismissal.
    if (state.visible || state.queue.empty())
        return;
    auto next = state.queue.front();
    state.queue.pop_front();
    next->display();
}

// Runs the handler of the tapped button's item, then dismisses. The flag goes up before the
// handler, so a second tap during it is ignored. If the handler has already begun an animated
// dismissal, the call at the end changes nothing.
void ModalAlertView::buttonAction(Button& button)
{
    if (isAnimating())
        return;
    auto found = std::find_if(m_buttons.begin(), m_buttons.end(), [&](const auto& b) { return b.get() == &button; });
    if (found == m_buttons.end())
        return;
    auto self = sharedSelf<ModalAlertView>();
    // Buttons and items share their order, so the button's position finds the item. It is copied
    // because the handler may add items, which can move the vector's storage.
    auto item = m_items[size_t(found - m_buttons.begin())];
    setAnimating(true);
    if (item.action)
        item.action(*this);
    dismissAnimated(true);
}

void ModalAlertView::setup()
{
    setupContainerView();
    setupTitleLabel();
    setupMessageLabel();
    setupButtons();
    invalidateLayout();
}

void ModalAlertView::setupContainerView()
{
    m_containerView = View::create();
    m_containerView->setBackgroundColor(m_viewBackgroundColor);
    m_containerView->layer().setCornerRadius(m_cornerRadius);
    m_containerView->layer().setShadowOffset({ 0, 2 });
    m_containerView->layer().setShadowOpacity(0.5);
    addSubview(m_containerView);
}

void ModalAlertView::setupTitleLabel()
{
    if (m_title.empty() || !m_containerView)
        return;
    m_titleLabel = Label::create();
    m_titleLabel->setText(m_title);
    m_titleLabel->setFont(m_titleFont);
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_containerView->addSubview(m_titleLabel);
}

void ModalAlertView::setupMessageLabel()
{
    if (m_message.empty() || !m_containerView)
        return;
    m_messageLabel = Label::create();
    m_messageLabel->setText(m_message);
    m_messageLabel->setFont(m_messageFont);
    m_messageLabel->setTextAlignment(TextAlignment::Center);
    m_messageLabel->setNumberOfLines(0);
    m_containerView->addSubview(m_messageLabel);
}

void ModalAlertView::setupButtons()
{
    if (!m_containerView)
        return;
    // Starts from an empty list so that button positions keep matching item positions, which
    // buttonAction() relies on.
    m_buttons.clear();
    for (auto& item : m_items) {
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setTitle(item.title);
        button->titleLabel()->setFont(m_buttonFont);
        Color color = item.type == ModalAlertButtonType::Destructive ? Color::redColor()
            : item.type == ModalAlertButtonType::Cancel              ? Color::grayColor()
                                                                     : Color::systemTintColor();
        button->setTitleColor(color);
        // The alert owns its buttons, so a strong capture here would make a cycle that keeps both
        // alive.
        button->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<ModalAlertView>()](Control& sender) {
            if (auto self = weak.lock())
                self->buttonAction(static_cast<Button&>(sender));
        });
        m_containerView->addSubview(button);
        m_buttons.push_back(button);
    }
}

void ModalAlertView::teardown()
{
    if (m_containerView)
        m_containerView->removeFromSuperview();
    m_containerView.reset();
    m_titleLabel.reset();
    m_messageLabel.reset();
    m_buttons.clear();
}

// Used both for the card's height and for placing what comes below the title, so an override
// changes both together. An empty title takes no height, though the margins around it remain.
double ModalAlertView::heightForTitleLabel() const
{
    if (m_title.empty())
        return 0;
    return TextMeasurer::sizeOfText(m_title, m_titleFont, { cardWidth - 2 * innerMargin, 0 }, LineBreakMode::WordWrap).height;
}

double ModalAlertView::heightForMessageLabel() const
{
    if (m_message.empty())
        return 0;
    return TextMeasurer::sizeOfText(m_message, m_messageFont, { cardWidth - 2 * innerMargin, 0 }, LineBreakMode::WordWrap)
        .height;
}

// Adds up the same steps that validateLayout() takes downwards, so the two must change together.
// With a title 24 high and a message 20 high, the part above the buttons is 20 + 24 + 10 + 20 + 10
// = 84. Three buttons add 3 * 54 for 246 in all, while exactly two share one row for 138.
double ModalAlertView::preferredHeight() const
{
    double height = 2 * innerMargin + heightForTitleLabel() + innerMargin + heightForMessageLabel() + innerMargin;
    size_t rows = m_items.size() == 2 ? 1 : m_items.size();
    return height + double(rows) * (alertButtonHeight + innerMargin);
}

void ModalAlertView::invalidateLayout()
{
    m_layoutDirty = true;
    setNeedsLayout();
}

void ModalAlertView::validateLayout()
{
    // Without a container the mark stays up, so the layout is still done once there is one.
    if (!m_layoutDirty || !m_containerView)
        return;
    m_layoutDirty = false;
    double height = preferredHeight();
    Rect b = bounds();
    m_containerView->setTransform(AffineTransform::identity());
    m_containerView->setFrame({ (b.width() - cardWidth) / 2, (b.height() - height) / 2, cardWidth, height });
    double inner = cardWidth - 2 * innerMargin;
    double y = 2 * innerMargin;
    if (m_titleLabel)
        m_titleLabel->setFrame({ innerMargin, y, inner, heightForTitleLabel() });
    y += heightForTitleLabel() + innerMargin;
    if (m_messageLabel)
        m_messageLabel->setFrame({ innerMargin, y, inner, heightForMessageLabel() });
    y += heightForMessageLabel() + innerMargin;
    if (m_buttons.size() == 2) {
        // Inner width 280 leaves 135 for each button after the gap, placing them at 10 and 155 and
        // ending at 290, one margin short of the card's edge.
        double width = (inner - innerMargin) / 2;
        m_buttons[0]->setFrame({ innerMargin, y, width, alertButtonHeight });
        m_buttons[1]->setFrame({ innerMargin + width + innerMargin, y, width, alertButtonHeight });
        return;
    }
    for (auto& button : m_buttons) {
        button->setFrame({ innerMargin, y, inner, alertButtonHeight });
        y += alertButtonHeight + innerMargin;
    }
}

void ModalAlertView::layoutSubviews()
{
    if (m_layoutDirty)
        validateLayout();
}

} // namespace kit::ui
