#pragma once

// An animation of a view's shown values (position, size, turn, alpha, colour): the screen shows them
// moving while the view's own values already hold where they end, as on the platform. The view lists
// it (View::shownState() applies it) and the display cycle steps it; it leaves both once it ends.

#include "kit/ui/FrameAnimation.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewSlide.h"

#include <memory>
#include <optional>

namespace kit::ui {

class ViewAnimation : public FrameAnimation, public std::enable_shared_from_this<ViewAnimation> {
public:
    explicit ViewAnimation(std::weak_ptr<View> view);

    // Starts it: the view shows it and the display cycle steps it.
    static void start(const std::shared_ptr<ViewAnimation>& animation);
    // Stops it at once; the view shows its own values again.
    void stop();

    // Lays what it shows at `time` over `state` (the view's values, or what animations before it made).
    virtual void apply(ShownState& state, double time) const = 0;

    void beforeFrame() override;
    void afterFrame() override;
    double nextChange(double now) const override;
    bool hasEnded(double now) const final;
    void didEnd() override;

    std::shared_ptr<View> view() const { return m_view.lock(); }

protected:
    // Whether it moves nothing but the view's bounds origin (its content slides).
    virtual bool slidesContentOnly() const { return false; }
    // Whether it moves nothing but the view's place on the screen (the view slides whole).
    virtual bool slidesViewOnly() const { return false; }
    // When it next changes while its view is on the screen.
    virtual double nextChangeOnScreen(double now) const = 0;
    // Whether it is over at `now`, its view still there.
    virtual bool endsBy(double now) const = 0;

private:
    static bool looksTheSame(const ShownState& one, const ShownState& other);

    std::weak_ptr<View> m_view;
    // Where the content was before a step, when the screen may keep its pixels moved.
    std::optional<Point> m_slidFrom;
    // Where the view showed before a step, when it slides whole.
    std::optional<ViewSlide> m_viewSlide;
};

} // namespace kit::ui
