#pragma once

// Drives the headless user interface the way a person would: it finds views by their text, tag,
// type or a predicate, and acts through the same paths as a finger or the keyboard (touches
// hit-tested from the window, text typed key by key through the input's delegate, buttons of the
// alert shown on top). An action that a person could not do (the view is covered, hidden or
// gone; the field refuses to edit) fails with a message and changes nothing.
//
// Without a root the driver works on the application's key window, taken afresh for each call,
// so that alerts (which show in a window of their own) are found while they are up.

#include "kit/foundation/Result.h"
#include "kit/graphics/Geometry.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/SwipeGestureRecognizer.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::ui {
class ImageView;
class ScrollView;
class TabBarController;
class NavigationController;
class TouchDispatcher;
class View;
}

namespace kit::testing {

class UiDriver {
public:
    using Predicate = std::function<bool(const ui::View&)>;

    UiDriver() = default;
    explicit UiDriver(std::shared_ptr<ui::View> root) : m_root(std::move(root)) { }

    // The root searched now (laid out first); null when there is no key window.
    std::shared_ptr<ui::View> root() const;

    // Finding, depth first, among visible views only.
    std::shared_ptr<ui::View> find(const Predicate& predicate) const;
    std::vector<std::shared_ptr<ui::View>> findAll(const Predicate& predicate) const;
    // A view whose text (what a person reads on it: a label's text, a button's title, a field's
    // placeholder, text the view drew) is exactly `text`.
    std::shared_ptr<ui::View> findByText(std::string_view text) const;
    std::shared_ptr<ui::View> findByTag(int tag) const;
    template<typename T>
    std::vector<std::shared_ptr<T>> findAllByType() const
    {
        std::vector<std::shared_ptr<T>> typed;
        for (auto& shown : findAll([](const ui::View& view) { return dynamic_cast<const T*>(&view) != nullptr; }))
            typed.push_back(std::static_pointer_cast<T>(std::move(shown)));
        return typed;
    }
    template<typename T>
    std::shared_ptr<T> findByType(size_t index = 0) const
    {
        auto all = findAllByType<T>();
        return index < all.size() ? all[index] : nullptr;
    }
    // The controller of type T whose view is shown here.
    template<typename T>
    std::shared_ptr<T> findController() const
    {
        auto shown = find(
            [](const ui::View& view) { return std::dynamic_pointer_cast<T>(view.viewController()) != nullptr; });
        return shown ? std::dynamic_pointer_cast<T>(shown->viewController()) : nullptr;
    }
    // An image view showing the bundle picture `name`.
    std::shared_ptr<ui::ImageView> findByImage(std::string_view name) const;
    static bool showsImage(const ui::View& view, std::string_view name);
    // Whether an activity indicator turns here.
    bool isSpinning() const;
    // Every text shown on a view, as findByText matches them.
    static std::vector<std::string> textsOf(const ui::View& view);

    // Whether a finger could touch the view now (shown, in sight and not covered).
    bool isHittable(const ui::View& view) const { return hittablePoint(view).has_value(); }

    // Taps (touch down and up at the middle of the view's visible part).
    Status tap(const std::shared_ptr<ui::View>& view);
    Status tapText(std::string_view text);
    Status tapTag(int tag);
    Status longPress(const std::shared_ptr<ui::View>& view, double seconds = 1);
    Status swipe(const std::shared_ptr<ui::View>& view, ui::SwipeDirection direction);
    Status pinch(const std::shared_ptr<ui::View>& view, double scale);

    // The keyboard: focuses the input (text field, text view or search bar) with a tap when it is
    // not editing yet, then types one character at a time.
    Status typeText(const std::shared_ptr<ui::View>& input, std::string_view text);
    // As a person replaces what an input holds: erases it key by key, then types `text`.
    Status replaceText(const std::shared_ptr<ui::View>& input, std::string_view text);
    Status pressReturn();

    // Tables and scroll views.
    Status scrollToRow(const std::shared_ptr<ui::TableView>& table, ui::IndexPath indexPath,
        ui::TableViewScrollPosition position = ui::TableViewScrollPosition::Middle);
    // Scrolls the row into view if it is not, then taps it.
    Status selectRow(const std::shared_ptr<ui::TableView>& table, ui::IndexPath indexPath);
    // A finger drag through the offsets, `stepSeconds` apart, then a release (gliding to
    // `decelerateTo` when given). Deceleration runs on after the call.
    Status drag(const std::shared_ptr<ui::ScrollView>& scrollView, const std::vector<ui::Point>& offsets,
        double stepSeconds = 0.05, std::optional<ui::Point> decelerateTo = {});

    // The alert, action sheet or modal alert shown on top.
    Status pressAlertButton(int index);
    Status pressAlertButton(std::string_view title);
    bool isAlertShown() const;

    // The navigation controller and the tab bar controller a person sees now.
    std::shared_ptr<ui::NavigationController> visibleNavigationController() const;
    std::shared_ptr<ui::TabBarController> visibleTabBarController() const;
    // The screen a person is on: what the front window presents, through the tab it shows and the
    // top of the navigation.
    static std::shared_ptr<ui::ViewController> visibleScreen();
    // Taps the back button (or, when the screen has its own, its left bar item). Refused while an
    // alert or sheet is shown. A screen that hides the navigation bar is popped, and the root of a
    // navigation shown modally without a way back is dismissed, as the platform's edge swipe would.
    Status goBack();
    Status switchTab(int index);

    // Lets time pass: the manual clock is advanced in tests; otherwise the run loop runs for the
    // time in real time.
    void wait(double seconds) const;
    // Lets at least `seconds` pass, then, on the real clock, more while HTTP loads run (and a
    // moment after the last one, for what its reply starts), for at most `limitSeconds` in all.
    void waitUntilSettled(double seconds, double limitSeconds) const;
    // Lets the view animations in sight that end within `limitSeconds` (a slide, a page turning) run
    // to their end, frame by frame; those that go on longer or for good (a spinner) are not waited for.
    void waitForAnimations(double limitSeconds) const;
    // Runs what is due on the run loop and lays the tree out.
    void settle() const;
    std::string printTree() const;

private:
    // Runs a gesture through the touch dispatcher of the view's tree.
    void touch(const ui::View& view, const std::function<void(ui::TouchDispatcher&)>& gesture) const;
    std::optional<ui::Point> hittablePoint(const ui::View& view) const;
    std::shared_ptr<ui::View> alertOnTop() const;
    std::shared_ptr<ui::View> rootOf(const ui::View& view) const;
    Status focus(const std::shared_ptr<ui::View>& input, std::shared_ptr<ui::View>& target);

    std::shared_ptr<ui::View> m_root;
};

} // namespace kit::testing
