/*
 * Runs a title button with three states. The constructor builds button and arrow; the factory then
 * adds them, wires the tap and enters the closed state. From there a tap goes through btnClicked()
 * to setPullState(), which keeps the arrow and the stored state in step, and on to the delegate.
 * The owner answers a choice with saPullNavHeaderDidEndPulling(), or blocks taps with
 * saPullNavHeaderDidDisable().
 */
#include "Custom/SAPullNavHeaderView.h"

#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <algorithm>
#include <numbers>

namespace zelmora {

using kit::ui::AffineTransform;
using kit::ui::AutoresizingMask;
using kit::ui::Button;
using kit::ui::Color;
using kit::ui::ControlState;
using kit::ui::Font;

namespace {

constexpr double kArrowSide = 16;

} // namespace

std::shared_ptr<SAPullNavHeaderView> SAPullNavHeaderView::initWithFrame(kit::ui::Rect frame,
    std::weak_ptr<SAPullNavHeaderDelegate> delegate)
{
    auto view = std::make_shared<SAPullNavHeaderView>(Private {}, frame);
    view->m_delegate = std::move(delegate);
    view->addSubview(view->m_pullBtn);
    view->addSubview(view->m_arrowImageView);
    // The view owns the button and the button keeps this closure, so a strong capture would form a
    // cycle that never frees the view.
    view->m_pullBtn->addTarget(kit::ui::ControlEvent::TouchUpInside,
        [weak = view->weakSelf<SAPullNavHeaderView>()](kit::ui::Control& sender) {
            auto self = weak.lock();
            auto* button = dynamic_cast<Button*>(&sender);
            if (self && button)
                self->btnClicked(*button);
        });
    // m_state starts as open in the class; without this call the first tap would report closed
    // instead of open.
    view->setPullState(kStateClosed);
    return view;
}

SAPullNavHeaderView::SAPullNavHeaderView(Private, kit::ui::Rect frame)
    : View(frame)
{
    setAutoresizingMask(AutoresizingMask::FlexibleWidth);
    setBackgroundColor(Color::clear());
    m_pullBtn = Button::buttonWithType(kit::ui::ButtonType::Custom);
    m_pullBtn->setFrame(bounds());
    m_pullBtn->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_pullBtn->titleLabel()->setFont(Font::boldSystemFont(17));
    m_pullBtn->setTitleColor(Color::whiteColor(), ControlState::Normal);
    m_pullBtn->setTitleColor(Color::whiteColor(), ControlState::Highlighted);
    m_arrowImageView = kit::ui::ImageView::create({ 25, 7, kArrowSide, kArrowSide });
    m_arrowImageView->setImage(kit::ui::Image::imageNamed("search_pull_arrow.png"));
}

void SAPullNavHeaderView::setPullState(int state)
{
    // Shown before the state is looked at, so leaving the disabled state brings the arrow back.
    m_arrowImageView->setHidden(false);
    if (state == kStateDisabled) {
        m_arrowImageView->setHidden(true);
    } else if (state == kStateClosed) {
        // Closing sets the upright arrow directly; only opening animates, by pi, which is half a
        // turn.
        m_arrowImageView->setTransform(AffineTransform::identity());
    } else if (state == kStateOpen) {
        View::animateWithDuration(0.18, [arrow = m_arrowImageView] {
            arrow->setTransform(AffineTransform::makeRotation(std::numbers::pi));
        });
    }
    m_state = state;
}

void SAPullNavHeaderView::btnClicked(Button& button)
{
    if (m_state == kStateDisabled)
        return;
    int next = m_state == kStateClosed ? kStateOpen : kStateClosed;
    // The state is stored before the delegate runs and not written after it, so a delegate that
    // ends or disables the pulling from inside the call keeps the state it set.
    setPullState(next);
    if (auto delegate = m_delegate.lock())
        delegate->saPullNavHeaderDidPullToState(next, static_cast<unsigned>(button.tag()));
}

void SAPullNavHeaderView::setTitle(const std::string& title, unsigned tag)
{
    // The tag rides on the button and goes back to the delegate with the next tap.
    m_pullBtn->setTag(static_cast<int>(tag));
    m_pullBtn->setTitle(title, ControlState::Normal);
}

void SAPullNavHeaderView::saPullNavHeaderDidEndPulling(const std::string& title, unsigned withTag)
{
    setTitle(title, withTag);
    double width = bounds().width();
    auto font = Font::systemFont(17);
    auto shown = kit::ui::TextMeasurer::truncatedText(title, font, width, kit::ui::LineBreakMode::TruncatingTail);
    // In a view 200 wide, a title measured at 80 ends at (200 + 80) / 2 = 140, which puts the
    // arrow at 145.
    double titleWidth = std::min(width, kit::ui::TextMeasurer::sizeOfText(shown, font).width);
    // Just right of the centred title.
    m_arrowImageView->setFrame({ (width + titleWidth) / 2 + 5, 14, kArrowSide, kArrowSide });
    setPullState(kStateClosed);
}

void SAPullNavHeaderView::saPullNavHeaderDidDisable(const std::string& title, unsigned withTag)
{
    setTitle(title, withTag);
    setPullState(kStateDisabled);
}

} // namespace zelmora
