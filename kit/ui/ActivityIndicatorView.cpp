/*
 * Shows a spinner whose position is worked out from time rather than stored. Starting it registers
 * a frame sequence with the display cycle, stopping it takes the sequence out again, and the
 * leading spoke is read from the sequence at the current frame time.
 */
#include "kit/ui/ActivityIndicatorView.h"

#include "kit/foundation/Clock.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/FrameSequence.h"

namespace kit::ui {

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::create(ActivityIndicatorViewStyle style)
{
    return std::make_shared<ActivityIndicatorView>(style);
}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View(style == ActivityIndicatorViewStyle::WhiteLarge ? Rect { 0, 0, 37, 37 } : Rect { 0, 0, 20, 20 })
    , m_style(style)
{
    setUserInteractionEnabled(false);
    setOpaque(false);
    // A new spinner is stopped and hides when stopped, so it begins hidden.
    setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // Passing false shows a stopped spinner at once, even one its caller had hidden.
    setHidden(hides && !m_animating);
}

void ActivityIndicatorView::startAnimating()
{
    m_animating = true;
    setHidden(false);
    // A second start keeps the running sequence, so the spinner does not jump back to its first
    // step.
    if (m_turning)
        return;
    m_turning =
        std::make_shared<FrameSequence>(weakSelf<View>(), Clock::current().monotonic(), 1.0 / spokes, spokes, 0);
    DisplayCycle::shared().addAnimation(m_turning);
}

void ActivityIndicatorView::stopAnimating()
{
    m_animating = false;
    if (m_turning) {
        DisplayCycle::shared().removeAnimation(m_turning.get());
        m_turning.reset();
        screenChanged(); // The spokes rest where they began.
    }
    if (m_hidesWhenStopped)
        setHidden(true);
}

int ActivityIndicatorView::leadingSpoke() const
{
    if (!m_turning)
        return spokes - 1;
    auto step = static_cast<int>(m_turning->frameAt(DisplayCycle::shared().frameTime()));
    // At rest spoke 11 leads; at step 3 it is (11 + 3) % 12 = 2.
    return (spokes - 1 + step) % spokes;
}

std::vector<std::string> ActivityIndicatorView::debugAttributes() const
{
    auto words = View::debugAttributes();
    if (m_animating)
        words.push_back("animating");
    return words;
}

} // namespace kit::ui
