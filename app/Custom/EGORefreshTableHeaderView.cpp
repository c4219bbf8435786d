/*
 * Turns the table's scroll events into header states and keeps the table's top inset in step with
 * them. Scrolling switches between normal and pulling, the end of a drag asks the delegate to
 * load, and the finishing calls give the inset back and return to normal. The inset work rests on
 * m_heldRoom, the part of the top inset that is the header's own: it must be recorded with every
 * change the header makes, because the rest inset is worked out by subtracting it. Whether a load
 * runs is asked of the delegate each time, separately from m_state.
 */
#include "Custom/EGORefreshTableHeaderView.h"

#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/Image.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <algorithm>
#include <numbers>

namespace zelmora {

using kit::ui::AutoresizingMask;
using kit::ui::Color;
using kit::ui::EdgeInsets;
using kit::ui::Font;
using kit::ui::Label;
using kit::ui::Rect;
using kit::ui::ScrollView;

std::shared_ptr<EGORefreshTableHeaderView> EGORefreshTableHeaderView::create(Rect frame)
{
    auto view = std::make_shared<EGORefreshTableHeaderView>(Private {}, frame);
    view->buildLayout();
    return view;
}

EGORefreshTableHeaderView::EGORefreshTableHeaderView(Private, Rect frame)
    : View(frame)
{
    setAutoresizingMask(AutoresizingMask::FlexibleWidth);
    setBackgroundColor(Color::whiteColor());
}

void EGORefreshTableHeaderView::buildLayout()
{
    double height = frame().height();
    // The pieces are placed from the bottom edge, which comes into view first. The highest of them
    // starts 48 points up, so all fit in the 60 points held while loading.
    m_statusLabel = makeLabel(height - 48, Font::boldSystemFont(13));
    m_lastUpdatedLabel = makeLabel(height - 30, Font::systemFont(12));
    m_activityView = kit::ui::ActivityIndicatorView::create(kit::ui::ActivityIndicatorViewStyle::Gray);
    m_activityView->setFrame({ 25, height - 38, 20, 20 });
    addSubview(m_activityView);
    // The arrow shares the spinner's centre.
    m_arrowView = kit::ui::ImageView::create({ 20, height - 48, 30, 40 });
    m_arrowView->setImage(kit::ui::Image::imageNamed("Arrow.png"));
    m_arrowView->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    addSubview(m_arrowView);
    // Comes last because setState() uses the labels, the spinner and the arrow. m_state is not
    // loading yet, so the delegate is not asked for a date here.
    setState(kStateNormal);
}

std::shared_ptr<Label> EGORefreshTableHeaderView::makeLabel(double y, const Font& font)
{
    auto label = Label::create({ 0, y, frame().width(), 20 });
    label->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
    label->setFont(font);
    label->setTextColor(Color::rgb255(170, 170, 170));
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    addSubview(label);
    return label;
}

void EGORefreshTableHeaderView::showArrow(int state)
{
    m_arrowView->setHidden(state == kStateLoading);
    auto turn = state == kStatePulling ? kit::ui::AffineTransform::makeRotation(std::numbers::pi)
                                       : kit::ui::AffineTransform {};
    // A load leaves the arrow as it was, hidden and usually still turned from the pull. The
    // comparison keeps a repeated state from starting the animation again.
    if (state == kStateLoading || m_arrowView->transform() == turn)
        return;
    // Turned on the way between pulling and normal; shown upright at once after a load.
    if (m_state == kStateLoading)
        return m_arrowView->setTransform(turn);
    View::animateWithDuration(0.2, [arrow = m_arrowView, turn] { arrow->setTransform(turn); });
}

void EGORefreshTableHeaderView::setState(int state)
{
    // Has to run before m_state changes at the end: showArrow() reads m_state as the state being
    // left, and so does the normal case below when it decides whether a load has just ended.
    showArrow(state);
    setHidden(false);
    switch (state) {
    case kStateLoading:
        m_statusLabel->setText(kit::localized("Loading..."));
        m_activityView->startAnimating();
        break;
    case kStateNormal:
        setHidden(true);
        m_statusLabel->setText(kit::localized("Pull down to refresh..."));
        m_activityView->stopAnimating();
        if (m_state == kStateLoading)
            refreshLastUpdatedDate();
        break;
    case kStatePulling:
        m_statusLabel->setText(kit::localized("Release to refresh..."));
        break;
    }
    m_state = state;
}

void EGORefreshTableHeaderView::refreshLastUpdatedDate()
{
    auto delegate = m_delegate.lock();
    // A delegate that is gone counts as one without a date: the line is cleared, and the text
    // saved earlier stays in the defaults.
    auto date = delegate ? delegate->egoRefreshTableHeaderDataSourceLastUpdated(*this) : std::nullopt;
    if (!date) {
        m_lastUpdatedLabel->setText({});
        return;
    }
    kit::DateFormatter formatter(kit::localized("refreshtable_dateformat"));
    auto line = kit::format(kit::localized("Last Updated").c_str(), formatter.stringFromDate(*date));
    m_lastUpdatedLabel->setText(line);
    auto& defaults = kit::UserDefaults::standard();
    // What is saved is the finished, localized line, not the date itself.
    defaults.setString("EGORefreshTableView_LastRefresh", line);
    if (!defaults.synchronize())
        kit::log::warning("refresh header: the last refresh time was not saved");
}

// The table's top inset less the room the header holds is what the table has without the header:
// the room the controller gives it under translucent bars, which may change while the header
// holds its own. The header adds to it and gives it back, never less than `topInSet`.
double EGORefreshTableHeaderView::restTop(const ScrollView& scrollView) const
{
    // With topInSet 64, a top inset of 124 and 60 held, the rest is 64; if the controller raises
    // the inset to 148 meanwhile, it becomes 88. The explicit double is needed because topInSet is
    // a float.
    return std::max<double>(m_topInSet, scrollView.contentInset().top - m_heldRoom);
}

double EGORefreshTableHeaderView::pull(const ScrollView& scrollView) const
{
    // With a rest of 64, an offset of -64 gives 0 and an offset of -130 gives -66, just past the
    // pull distance.
    return scrollView.contentOffset().y + restTop(scrollView);
}

// Only the top is the header's: the sides and the bottom keep the room the bars take.
void EGORefreshTableHeaderView::restInset(ScrollView& scrollView)
{
    holdRoom(scrollView, 0);
}

void EGORefreshTableHeaderView::holdRoom(ScrollView& scrollView, double room)
{
    // The rest must be taken before m_heldRoom changes, since it subtracts the old room. Going
    // from 60 held to 20 with an inset of 124 gives 64 + 20 = 84; with the new room recorded first
    // it would give 104 + 20 and never shrink.
    double top = restTop(scrollView) + room;
    m_heldRoom = room;
    setInsetTop(scrollView, top);
}

void EGORefreshTableHeaderView::setInsetTop(ScrollView& scrollView, double top)
{
    EdgeInsets inset = scrollView.contentInset();
    inset.top = top;
    scrollView.setContentInset(inset);
}

void EGORefreshTableHeaderView::egoRefreshScrollViewDidScroll(ScrollView& scrollView)
{
    double pulled = pull(scrollView);
    setHidden(pulled >= 0);
    if (m_state == kStateLoading) {
        // While loading the header keeps at most its own height of room as the user scrolls.
        double room = std::clamp(-scrollView.contentOffset().y - restTop(scrollView), 0.0, kLoadingHeight);
        // With a rest of 64, an offset of -100 holds 36 points, -200 is capped at 60, and -64 or
        // anything scrolled further up holds none.
        holdRoom(scrollView, room);
        return;
    }
    // Only the user's finger changes the state below; the spring back after a release does not.
    if (!scrollView.isDragging())
        return;
    // A release the delegate declined leaves the state at pulling; the next drag brings it back to
    // normal here, once it is within 65 points of the rest. Both comparisons are strict, so at
    // exactly 65 the state stays as it is.
    bool loading = !isFinishedLoading();
    if (m_state == kStatePulling && pulled > -kPullDistance && pulled < 0 && !loading)
        setState(kStateNormal);
    else if (m_state == kStateNormal && pulled < -kPullDistance && !loading)
        setState(kStatePulling);
    // Gives back room still held from a load, and lifts an inset that is smaller than topInSet.
    // The inset is set only when it differs, not on each scroll event.
    if (scrollView.contentInset().top != restTop(scrollView))
        restInset(scrollView);
}

void EGORefreshTableHeaderView::egoRefreshScrollViewDidEndDragging(ScrollView& scrollView)
{
    bool loading = !isFinishedLoading();
    if (pull(scrollView) > -kPullDistance || loading)
        return;
    auto keepAlive = sharedSelf<EGORefreshTableHeaderView>(); // The delegate may drop the header.
    if (auto delegate = m_delegate.lock())
        delegate->egoRefreshTableHeaderDidTriggerRefresh(*this);
    // The delegate must report the load as running by the time its trigger returns. One that
    // starts later is taken as declining, and so is a missing one.
    if (isFinishedLoading())
        return; // The delegate declined: the header hides as the table springs back.
    setState(kStateLoading);
    View::animateWithDuration(0.2, [this, &scrollView] { holdRoom(scrollView, kLoadingHeight); });
}

void EGORefreshTableHeaderView::reloadTableViewHeadWith(ScrollView& scrollView)
{
    auto keepAlive = sharedSelf<EGORefreshTableHeaderView>();
    // Set before the offset moves, so that a scroll event caused by the move is handled as
    // loading. Unlike after a drag, the delegate's answer is not checked: the header stays in
    // loading until the owner reports the end.
    setState(kStateLoading);
    View::animateWithDuration(0.2, [this, &scrollView] {
        scrollView.setContentOffset({ 0, -(restTop(scrollView) + kLoadingHeight) });
        holdRoom(scrollView, kLoadingHeight);
    });
    if (auto delegate = m_delegate.lock())
        delegate->egoRefreshTableHeaderDidTriggerRefresh(*this);
}

void EGORefreshTableHeaderView::egoRefreshScrollViewDataSourceDidFinishedLoading(ScrollView& scrollView)
{
    View::animateWithDuration(0.3, [this, &scrollView] { restInset(scrollView); });
    // setState() still finds loading as the old state and so renews the last-update line; a second
    // report finds normal and leaves the line alone.
    setState(kStateNormal);
}

void EGORefreshTableHeaderView::egoRefreshScrollViewDataSourceDidFinishedLoading(ScrollView& scrollView, bool withAnimation)
{
    if (withAnimation)
        return egoRefreshScrollViewDataSourceDidFinishedLoading(scrollView);
    restInset(scrollView);
    setState(kStateNormal);
}

bool EGORefreshTableHeaderView::isFinishedLoading()
{
    auto delegate = m_delegate.lock();
    // Without a delegate nothing can be loading, so the answer is true.
    return !(delegate && delegate->egoRefreshTableHeaderDataSourceIsLoading(*this));
}

} // namespace zelmora
