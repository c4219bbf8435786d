/*
 * Draws the strip's signal dots, time and battery, and turns a tap on it into a scroll to the top.
 * While the strip is in a window, a one-shot timer on the main run loop redraws it at each turn of
 * the minute and then sets the next one. The touch handlers share one flag that says whether the
 * finger is still inside; when it lifts there, the windows below the status bar level are searched
 * from the last to the first for a scroll view to move.
 */
#include "kit/ui/StatusBar.h"

#include "kit/foundation/Date.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/Device.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Touch.h"
#include "kit/ui/Window.h"

#include <cmath>
#include <string>

namespace kit::ui {

namespace {

// Faint views take no part, as they take no touches.
constexpr double kUntouchableAlpha = 0.01;
constexpr double kEdge = 6;
constexpr double kDot = 5.5;
constexpr double kDotGap = 1;
constexpr int kDots = 5;
constexpr double kBatteryWidth = 24.5;
constexpr double kBatteryHeight = 11.5;
constexpr double kNubWidth = 1.5;
constexpr double kNubHeight = 4;

// Every style but the default one counts as light ink.
bool isLightInk(StatusBarStyle style)
{
    return style != StatusBarStyle::Default;
}

// Under version 7 the strip is opaque and screens are laid out below it.
Color backdropFor(StatusBarStyle style)
{
    if (isVersion7OrLater())
        return Color::clear();
    return isLightInk(style) ? Color::black() : Color::white(0.82);
}

bool isScrolledDown(const ScrollView& scrollView)
{
    // The half point keeps tiny leftovers from counting: an offset 0.3 below the minimum position
    // is still at the top.
    return scrollView.scrollsToTop() && scrollView.contentOffset().y > scrollView.minimumContentOffset().y + 0.5;
}

// Frontmost first: the last subview before the ones under it, a view's content before the view.
std::shared_ptr<ScrollView> frontmostScrolledDown(const std::shared_ptr<View>& view, const Window& window)
{
    // A hidden or faint view rules out everything inside it too, so the search does not go deeper.
    if (view->isHidden() || view->alpha() < kUntouchableAlpha)
        return nullptr;
    const auto& subviews = view->subviews();
    for (auto subview = subviews.rbegin(); subview != subviews.rend(); ++subview) {
        if (auto found = frontmostScrolledDown(*subview, window))
            return found;
    }
    auto scrollView = std::dynamic_pointer_cast<ScrollView>(view);
    // A scroll view already at its top does not end the search; the caller goes on to the views
    // beneath it.
    if (!scrollView || !isScrolledDown(*scrollView))
        return nullptr;
    // A scroll view that lies wholly outside its window is passed over, even when it is scrolled
    // down.
    Rect shown = view->convertRectToView(view->bounds(), nullptr).intersection(window.bounds());
    return shown.width() > 0 && shown.height() > 0 ? scrollView : nullptr;
}

} // namespace

std::shared_ptr<StatusBar> StatusBar::create(Rect frame)
{
    return std::make_shared<StatusBar>(frame);
}

StatusBar::StatusBar(Rect frame)
    : View(frame)
{
    setAutoresizingMask(AutoresizingMask::FlexibleWidth);
    setBackgroundColor(backdropFor(m_style));
    setOpaque(false);
}

StatusBar::~StatusBar()
{
    cancelMinuteTick();
}

void StatusBar::setStyle(StatusBarStyle style)
{
    changeDrawn(m_style, style);
    setBackgroundColor(backdropFor(style));
}

Color StatusBar::ink() const
{
    return isLightInk(m_style) ? Color::whiteColor() : Color::black();
}

std::string StatusBar::timeText() const
{
    Date now = Date::now();
    // Both texts come from the same moment, so hour and suffix agree even at noon. Hour 0 gives
    // "12:05 AM", hour 13 gives "1:05 PM".
    int hour = std::stoi(DateFormatter("H").stringFromDate(now));
    return DateFormatter("h:mm").stringFromDate(now) + (hour < 12 ? " AM" : " PM");
}

void StatusBar::draw(DrawingContext& context)
{
    Rect box { 0, 0, bounds().width(), bounds().height() };
    context.setFillColor(ink());
    Font font = Font::boldSystemFont(12);
    // 12 points give 14.4, rounded up to 15; centred in a strip 20 points high, the line starts at
    // 2.5.
    double lineHeight = std::ceil(font.pointSize * 1.2);
    context.drawText(timeText(), Rect { 0, (box.height() - lineHeight) / 2, box.width(), lineHeight }, font,
        LineBreakMode::Clip, TextAlignment::Center);
    drawSignal(context);
    drawBattery(context);
}

void StatusBar::drawSignal(DrawingContext& context) const
{
    double y = (bounds().height() - kDot) / 2;
    // The dots start at x = 6, 12.5, 19, 25.5 and 32, and the last ends at 37.5.
    for (int dot = 0; dot < kDots; ++dot)
        context.fillEllipse({ kEdge + dot * (kDot + kDotGap), y, kDot, kDot });
}

void StatusBar::drawBattery(DrawingContext& context) const
{
    // Laid out from the right edge: at a width of 320 the nub spans 312.5 to 314 and the body 288
    // to 312.5. The filling has a fixed size and follows no charge level.
    double right = bounds().width() - kEdge;
    double y = (bounds().height() - kBatteryHeight) / 2;
    Rect body { right - kNubWidth - kBatteryWidth, y, kBatteryWidth, kBatteryHeight };
    context.setStrokeColor(ink());
    context.strokePath(Path::roundedRect(body.insetBy(0.5, 0.5), 2.5));
    context.fillPath(Path::roundedRect(body.insetBy(2, 2), 1));
    context.fillPath(
        Path::roundedRect({ body.maxX(), y + (kBatteryHeight - kNubHeight) / 2, kNubWidth, kNubHeight }, 0.75));
}

void StatusBar::didMoveToWindow()
{
    if (window())
        scheduleMinuteTick();
    else
        cancelMinuteTick();
}

void StatusBar::scheduleMinuteTick()
{
    cancelMinuteTick();
    double seconds = Date::now().timeIntervalSince1970();
    // At 45 seconds past the minute this is 15. On the exact minute it is 60, not 0, so the tick
    // does not fire again at once.
    double toNextMinute = 60 - std::fmod(seconds, 60.0);
    // The weak reference lets the strip go away while a tick is pending.
    m_tick = RunLoop::main().postAfter(toNextMinute, [weak = weakSelf<StatusBar>()] {
        if (auto self = weak.lock()) {
            // This tick has already fired. Its id is cleared first because scheduleMinuteTick()
            // begins by cancelling whatever id is still stored.
            self->m_tick = 0;
            self->setNeedsDisplay();
            self->scheduleMinuteTick();
        }
    });
}

void StatusBar::cancelMinuteTick()
{
    if (m_tick)
        RunLoop::main().cancel(m_tick);
    // Zero stands for no pending tick, which makes cancelling twice harmless.
    m_tick = 0;
}

void StatusBar::touchesBegan(const TouchSet&, const Event*)
{
    m_tapInside = true;
}

void StatusBar::touchesMoved(const TouchSet& touches, const Event*)
{
    if (!touches.empty())
        m_tapInside = pointInside(touches.front()->locationInView(this), nullptr);
}

void StatusBar::touchesEnded(const TouchSet& touches, const Event* event)
{
    // The place where the finger lifts decides, so the flag is brought up to date before it is
    // read and cleared.
    touchesMoved(touches, event);
    if (!std::exchange(m_tapInside, false))
        return;
    if (auto scrollView = scrollViewForTap())
        scrollView->scrollToTop();
}

void StatusBar::touchesCancelled(const TouchSet&, const Event*)
{
    m_tapInside = false;
}

std::shared_ptr<ScrollView> StatusBar::scrollViewForTap()
{
    auto windows = Application::sharedApplication().windows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        // Windows at or above the status bar's level do not lie under the strip.
        if ((*window)->isHidden() || (*window)->windowLevel() >= WindowLevelStatusBar)
            continue;
        if (auto found = frontmostScrolledDown(*window, **window))
            return found;
    }
    return nullptr;
}

std::vector<std::string> StatusBar::debugAttributes() const
{
    auto words = View::debugAttributes();
    words.push_back(isLightInk(m_style) ? "light" : "dark");
    return words;
}

} // namespace kit::ui
