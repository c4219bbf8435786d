/*
 * Operates the user interface from inside the program and finds what to act on by walking the
 * shown views from the given root or the key window. Taps, long presses, swipes and pinches first
 * look for a point of the view that a hit test reaches, then send touches to a dispatcher for the
 * tree the view is in; dragging and typing call the scroll view or text input directly. Actions
 * settle the run loop and the layout before they report success, so the next step sees their
 * results. Time passes through the installed clock, manual or real, and failures come back as a
 * status with a message.
 */
#include "kit/testing/UiDriver.h"

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/media/Image.h"
#include "kit/net/UrlConnection.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/ViewTreePrinter.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ButtonPopupView.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ModalAlertView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/TouchDispatcher.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <chrono>

namespace kit::testing {

using namespace kit::ui;

namespace {

// Looks at the view alone. Its ancestors are the caller's concern: `collect` does not go below a
// view that fails this, and `hittablePoint` climbs the superviews.
bool isShown(const View& view)
{
    return !view.isHidden() && view.alpha() >= 0.01;
}

// Whether a shown window above `root` (the status bar's, an alert's) takes a touch at `point` of
// the root's coordinates, so that a finger there never reaches the root.
bool coveredByWindowAbove(const View& root, Point point)
{
    auto own = dynamic_cast<const Window*>(&root);
    if (!own || own->isHidden())
        return false;
    // From the window's own coordinates to the screen's: in a window whose frame starts at 0,20
    // and whose bounds start at 0,0, the point 10,5 lies at 10,25.
    Point onScreen { point.x - own->bounds().minX() + own->frame().minX(),
        point.y - own->bounds().minY() + own->frame().minY() };
    for (const auto& window : Application::sharedApplication().windows()) {
        if (window.get() == own || window->isHidden() || window->windowLevel() <= own->windowLevel())
            continue;
        Point inWindow { onScreen.x - window->frame().minX() + window->bounds().minX(),
            onScreen.y - window->frame().minY() + window->bounds().minY() };
        // A higher window counts only where its hit test finds a view, so one that lets touches
        // through at this point does not cover the root.
        if (window->hitTest(inWindow, nullptr))
            return true;
    }
    return false;
}

// Walks depth first, a parent before its subviews and subviews in their order. A view that is not
// shown takes its whole subtree out of the search; with `firstOnly`, the calls still to come
// return at once after a match.
void collect(const std::shared_ptr<View>& view, const UiDriver::Predicate& predicate, bool firstOnly,
    std::vector<std::shared_ptr<View>>& found)
{
    if (!isShown(*view) || (firstOnly && !found.empty()))
        return;
    if (predicate(*view))
        found.push_back(view);
    for (auto& subview : view->subviews())
        collect(subview, predicate, firstOnly, found);
}

// Splits UTF-8 into code points: a byte of the form 10xxxxxx joins the piece before it, so the
// bytes C3 A9 (é) make one entry. A text that starts with such a byte still opens a piece, which
// keeps `back()` off an empty vector. A letter followed by a combining mark makes two entries.
std::vector<std::string> characters(std::string_view text)
{
    std::vector<std::string> split;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 || split.empty())
            split.emplace_back();
        split.back() += c;
    }
    return split;
}

Error failure(std::string message)
{
    return makeError(std::move(message));
}

std::string describe(const View& view)
{
    return ViewTreePrinter::describe(view);
}

} // namespace

// The key window is looked up anew on each call when no root was given, so a search follows a
// change of key window. The layout makes frames current before anyone measures or hit tests.
std::shared_ptr<View> UiDriver::root() const
{
    std::shared_ptr<View> root = m_root;
    if (!root)
        root = Application::sharedApplication().keyWindow();
    if (root)
        root->layoutIfNeeded();
    return root;
}

std::vector<std::shared_ptr<View>> UiDriver::findAll(const Predicate& predicate) const
{
    std::vector<std::shared_ptr<View>> found;
    if (auto top = root())
        collect(top, predicate, false, found);
    return found;
}

std::shared_ptr<View> UiDriver::find(const Predicate& predicate) const
{
    std::vector<std::shared_ptr<View>> found;
    if (auto top = root())
        collect(top, predicate, true, found);
    return found.empty() ? nullptr : found.front();
}

// Gathers the texts a view can be found by. The list may hold the same string more than once,
// which does no harm to a search.
std::vector<std::string> UiDriver::textsOf(const View& view)
{
    std::vector<std::string> texts;
    if (auto label = view.accessibilityLabel(); !label.empty())
        texts.push_back(label);
    if (auto field = dynamic_cast<const TextField*>(&view); field && !field->text().empty())
        texts.push_back(field->displayedText());
    if (view.reportsDrawnText()) {
        for (auto& drawn : view.drawnTexts())
            texts.push_back(drawn);
    }
    return texts;
}

std::shared_ptr<View> UiDriver::findByText(std::string_view text) const
{
    // The whole string has to match: "Save" does not find "Save all". As parents are visited
    // first, a container whose label equals the text is found before the view inside it that draws
    // the text.
    return find([text](const View& view) {
        auto texts = textsOf(view);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    });
}

bool UiDriver::showsImage(const View& view, std::string_view name)
{
    auto picture = dynamic_cast<const ImageView*>(&view);
    return picture && picture->image() && picture->image()->name() == name;
}

std::shared_ptr<ImageView> UiDriver::findByImage(std::string_view name) const
{
    // The cast is sound because `showsImage` is true only for image views.
    return std::static_pointer_cast<ImageView>(find([name](const View& view) { return showsImage(view, name); }));
}

bool UiDriver::isSpinning() const
{
    return find([](const View& view) {
        auto spinner = dynamic_cast<const ActivityIndicatorView*>(&view);
        return spinner && spinner->isAnimating();
    }) != nullptr;
}

std::shared_ptr<View> UiDriver::findByTag(int tag) const
{
    return find([tag](const View& view) { return view.tag() == tag; });
}

std::shared_ptr<View> UiDriver::rootOf(const View& view) const
{
    // The view has to be owned by a shared pointer, or `shared_from_this` throws. The result is
    // the window, or the topmost view of a tree outside any window.
    auto top = std::const_pointer_cast<View>(std::static_pointer_cast<const View>(view.shared_from_this()));
    while (auto parent = top->superview())
        top = parent;
    return top;
}

// Gives a point in the view's own coordinates at which a finger reaches it, or nothing if it or an
// ancestor is not shown or each point tried is covered.
std::optional<Point> UiDriver::hittablePoint(const View& view) const
{
    for (auto current = &view; current; current = current->superview().get()) {
        if (!isShown(*current))
            return std::nullopt;
    }
    auto top = rootOf(view);
    Rect b = view.bounds();
    // The middle first, then the rest of a grid: part of the view may be under a bar.
    const double fractions[] = { 0.5, 1.0 / 6, 5.0 / 6 };
    // For a view 60 by 60 the points are 30,30, then 10,30 and 50,30, then the same three columns
    // at height 10 and at height 50.
    for (double fy : fractions) {
        for (double fx : fractions) {
            Point local { b.x() + b.width() * fx, b.y() + b.height() * fy };
            Point inRoot = view.convertPointToView(local, nullptr);
            auto hit = top->hitTest(top->convertPointFromView(inRoot, nullptr), nullptr);
            // A hit inside the view counts, such as a label in a button, and so does a hit on an
            // ancestor, which is what comes back when the view itself takes no touches. A sibling
            // lying on top does not count.
            bool reaches = hit
                && (hit.get() == &view || hit->isDescendantOfView(&view) || view.isDescendantOfView(hit.get()));
            if (reaches && !coveredByWindowAbove(*top, inRoot))
                return local;
        }
    }
    return std::nullopt;
}

// Runs the gesture before returning, so callers can capture their locals by reference. The gesture
// has to end the touches it begins.
void UiDriver::touch(const View& view, const std::function<void(TouchDispatcher&)>& gesture) const
{
    // A window's own dispatcher keeps what spans sequences (the count of a double tap); a tree
    // outside any window gets one for this gesture alone.
    auto top = rootOf(view);
    if (auto window = std::dynamic_pointer_cast<Window>(top))
        return gesture(window->touchDispatcher());
    TouchDispatcher local(top);
    gesture(local);
}

Status UiDriver::tap(const std::shared_ptr<View>& view)
{
    if (!view)
        return failure("tap: no such view");
    // Work still queued may move or cover the view, so it runs before the point is chosen.
    settle();
    auto point = hittablePoint(*view);
    if (!point)
        return failure("tap: not visible or covered: " + describe(*view));
    // Converted once, before the finger goes down, because handling the touch may move the view or
    // take it out of its window.
    Point start = view->convertPointToView(*point, nullptr);
    touch(*view, [&](TouchDispatcher& touches) {
        touches.touchesBegan({ start });
        touches.touchesEnded();
    });
    settle();
    return ok();
}

Status UiDriver::tapText(std::string_view text)
{
    auto view = findByText(text);
    if (!view)
        return failure("tap: nothing shows \"" + std::string(text) + "\"");
    return tap(view);
}

Status UiDriver::tapTag(int tag)
{
    auto view = findByTag(tag);
    if (!view)
        return failure("tap: no view has tag " + std::to_string(tag));
    return tap(view);
}

Status UiDriver::longPress(const std::shared_ptr<View>& view, double seconds)
{
    auto point = view ? hittablePoint(*view) : std::nullopt;
    if (!point)
        return failure("long press: no visible view");
    touch(*view, [&](TouchDispatcher& touches) {
        touches.touchesBegan({ view->convertPointToView(*point, nullptr) });
        // The finger stays down while the clock moves on, so a timer that comes due during the
        // hold can fire before the touch ends.
        wait(seconds);
        touches.touchesEnded();
    });
    settle();
    return ok();
}

Status UiDriver::swipe(const std::shared_ptr<View>& view, SwipeDirection direction)
{
    auto point = view ? hittablePoint(*view) : std::nullopt;
    if (!point)
        return failure("swipe: no visible view");
    Point start = view->convertPointToView(*point, nullptr);
    double dx = direction == SwipeDirection::Right ? 1 : direction == SwipeDirection::Left ? -1 : 0;
    double dy = direction == SwipeDirection::Down ? 1 : direction == SwipeDirection::Up ? -1 : 0;
    touch(*view, [&](TouchDispatcher& touches) {
        touches.touchesBegan({ start });
        // Five moves of 20 points make 100 in all: a swipe right that starts at x 160 passes 180,
        // 200, 220 and 240 and ends at 260. The short waits spread the moves over time.
        for (int step = 1; step <= 5; ++step) {
            wait(0.01);
            touches.touchesMoved({ { start.x + dx * 20 * step, start.y + dy * 20 * step } });
        }
        touches.touchesEnded();
    });
    settle();
    return ok();
}

Status UiDriver::pinch(const std::shared_ptr<View>& view, double scale)
{
    auto point = view ? hittablePoint(*view) : std::nullopt;
    if (!point)
        return failure("pinch: no visible view");
    Point centre = view->convertPointToView(*point, nullptr);
    touch(*view, [&](TouchDispatcher& touches) {
        // The fingers start 100 points apart and end at 100 times `scale`: a scale of 2 leaves
        // them 200 apart, 0.5 leaves them 50 apart. Only the centre was tested for reach, so on a
        // narrow view the fingers may land outside it.
        touches.touchesBegan({ { centre.x - 50, centre.y }, { centre.x + 50, centre.y } });
        wait(0.1);
        touches.touchesMoved({ { centre.x - 50 * scale, centre.y }, { centre.x + 50 * scale, centre.y } });
        touches.touchesEnded();
    });
    settle();
    return ok();
}

// The input that takes the keys for `input` (a search bar's field), editing.
Status UiDriver::focus(const std::shared_ptr<View>& input, std::shared_ptr<View>& target)
{
    // `target` is what the callers type into, so it is set to the search bar's inner field before
    // the type check.
    target = input;
    if (auto bar = std::dynamic_pointer_cast<SearchBar>(input))
        target = bar->searchField();
    if (!std::dynamic_pointer_cast<TextField>(target) && !std::dynamic_pointer_cast<TextView>(target))
        return failure("type: not a text input: " + (input ? describe(*input) : std::string("nothing")));
    // An input that is already editing is not tapped again. After a tap the state is checked once
    // more, since a tap that lands does not prove that editing began.
    if (!target->isFirstResponder()) {
        KIT_TRY(tap(target));
        if (!target->isFirstResponder())
            return failure("type: the input did not start editing: " + describe(*target));
    }
    return ok();
}

Status UiDriver::typeText(const std::shared_ptr<View>& input, std::string_view text)
{
    std::shared_ptr<View> target;
    KIT_TRY(focus(input, target));
    auto field = std::dynamic_pointer_cast<TextField>(target);
    auto textView = std::dynamic_pointer_cast<TextView>(target);
    // One insertion per code point, as separate key presses would make, so the input handles each
    // character by itself. `focus` succeeds only for a text field or a text view, which is why the
    // second branch needs no check.
    for (auto& character : characters(text)) {
        if (field)
            field->insertText(character);
        else
            textView->insertText(character);
    }
    settle();
    return ok();
}

Status UiDriver::replaceText(const std::shared_ptr<View>& input, std::string_view text)
{
    std::shared_ptr<View> target;
    KIT_TRY(focus(input, target));
    // One key per character at most, so a delegate that refuses a deletion cannot hold us here.
    if (auto field = std::dynamic_pointer_cast<TextField>(target)) {
        // "abc" allows three deletions at most. The loop ends sooner if one deletion removes more
        // than one code point, such as a letter with its accent.
        for (auto count = characters(field->text()).size(); count > 0 && !field->text().empty(); --count)
            field->deleteBackward();
        if (!field->text().empty())
            return failure("type: the field kept its text: " + describe(*field));
    } else if (auto textView = std::dynamic_pointer_cast<TextView>(target)) {
        // The range counts UTF-16 units, not bytes or code points: an emoji outside the basic
        // plane takes two. With everything selected, a single deletion empties the view.
        textView->setSelectedRange({ 0, text::utf16Length(textView->text()) });
        if (!textView->text().empty())
            textView->deleteBackward();
        if (!textView->text().empty())
            return failure("type: the text view kept its text: " + describe(*textView));
    }
    // This goes through `focus` again, which passes straight on while the target is still editing
    // and taps it again if the deletions ended that.
    return typeText(target, text);
}

Status UiDriver::pressReturn()
{
    auto responder = Responder::firstResponder();
    bool pressed = false;
    if (auto field = std::dynamic_pointer_cast<TextField>(responder))
        pressed = field->pressReturnKey();
    else if (auto textView = std::dynamic_pointer_cast<TextView>(responder))
        pressed = textView->pressReturnKey();
    else
        return failure("return: no text input is editing");
    // Settles even when the key was refused, so the caller finds the same idle state on success
    // and on failure.
    settle();
    return pressed ? ok() : failure("return: the return key is disabled");
}

Status UiDriver::scrollToRow(const std::shared_ptr<TableView>& table, IndexPath indexPath, TableViewScrollPosition position)
{
    if (!table)
        return failure("scroll: no table");
    // Laid out first, so that the row count and the scroll below work from a current table.
    table->layoutIfNeeded();
    if (indexPath.row < 0 || indexPath.row >= table->numberOfRowsInSection(indexPath.section))
        return failure("scroll: the table has no such row");
    table->scrollToRowAtIndexPath(indexPath, position, false);
    settle();
    return ok();
}

Status UiDriver::selectRow(const std::shared_ptr<TableView>& table, IndexPath indexPath)
{
    KIT_TRY(scrollToRow(table, indexPath, TableViewScrollPosition::None));
    auto cell = table->cellForRowAtIndexPath(indexPath);
    // The first scroll can leave the row without a cell or with its cell under a bar. Scrolling it
    // to the middle is the second try, and the cell is fetched again because the table may have
    // given the row another one.
    if (!cell || !hittablePoint(*cell)) {
        KIT_TRY(scrollToRow(table, indexPath, TableViewScrollPosition::Middle));
        cell = table->cellForRowAtIndexPath(indexPath);
    }
    if (!cell)
        return failure("select: the row has no cell");
    return tap(cell);
}

// The points are content offsets, not finger positions, and go to the scroll view without a hit
// test. A caller that wants only what a person could touch has to check `isHittable` first, as the
// console commands do. A larger y shows content further down.
Status UiDriver::drag(const std::shared_ptr<ScrollView>& scrollView, const std::vector<Point>& offsets, double stepSeconds,
    std::optional<Point> decelerateTo)
{
    if (!scrollView || !scrollView->isScrollEnabled())
        return failure("drag: no scroll view, or scrolling is off");
    scrollView->beginDragging();
    for (auto& offset : offsets) {
        // Time passes before each offset, so the drag has a duration, and work triggered by one
        // offset is done before the next.
        wait(stepSeconds);
        scrollView->dragToContentOffset(offset);
    }
    scrollView->endDragging(decelerateTo);
    settle();
    return ok();
}

std::shared_ptr<View> UiDriver::alertOnTop() const
{
    return AlertPresenter::shared().topView();
}

bool UiDriver::isAlertShown() const
{
    return alertOnTop() != nullptr;
}

Status UiDriver::pressAlertButton(int index)
{
    auto top = alertOnTop();
    if (!top)
        return failure("alert: no alert is shown");
    std::shared_ptr<Button> button;
    // `button` stays null for another kind of alert and, in a modal one, for an index out of
    // range, so the single check below reports these cases.
    if (auto popup = std::dynamic_pointer_cast<ButtonPopupView>(top))
        button = popup->buttonAtIndex(index);
    if (auto modal = std::dynamic_pointer_cast<ModalAlertView>(top)) {
        if (ModalAlertView::isAnimating())
            wait(ModalAlertView::transitionDuration); // A person waits for the card to settle.
        if (index >= 0 && index < int(modal->buttons().size()))
            button = modal->buttons()[size_t(index)];
    }
    if (!button)
        return failure("alert: no button " + std::to_string(index));
    return tap(button);
}

Status UiDriver::pressAlertButton(std::string_view title)
{
    auto top = alertOnTop();
    if (!top)
        return failure("alert: no alert is shown");
    if (ModalAlertView::isAnimating())
        wait(ModalAlertView::transitionDuration);
    std::vector<std::shared_ptr<View>> found;
    // The search starts at the alert and not at `root()`, so a button with the same title on the
    // screen beneath is not pressed. Only the current title counts, compared whole.
    collect(top, [title](const View& view) {
        auto button = dynamic_cast<const Button*>(&view);
        return button && button->currentTitle() == title;
    }, true, found);
    if (found.empty())
        return failure("alert: no button \"" + std::string(title) + "\"");
    return tap(found.front());
}

namespace {

// Walks the windows from the last in the list, passes over hidden ones and those without a root
// controller, and follows the chain of presented controllers to its end. Null when no window
// qualifies.
std::shared_ptr<ViewController> frontController()
{
    auto windows = Application::sharedApplication().windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (!(*it)->isHidden() && (*it)->rootViewController()) {
            auto controller = (*it)->rootViewController();
            while (auto presented = controller->presentedViewController())
                controller = presented;
            return controller;
        }
    }
    return nullptr;
}

// What a container shows: its tab, or the top of its navigation; none for a plain screen.
std::shared_ptr<ViewController> shownChild(const std::shared_ptr<ViewController>& controller)
{
    if (auto tabs = std::dynamic_pointer_cast<TabBarController>(controller))
        return tabs->selectedViewController();
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(controller))
        return navigation->topViewController();
    return nullptr;
}

// Goes down from the front controller and keeps the last match, so the innermost container wins:
// for a navigation inside a tab inside another navigation, the inner navigation is returned.
template<typename Wanted>
std::shared_ptr<Wanted> visibleContainer()
{
    std::shared_ptr<Wanted> found;
    for (auto controller = frontController(); controller; controller = shownChild(controller)) {
        if (auto wanted = std::dynamic_pointer_cast<Wanted>(controller))
            found = wanted;
    }
    return found;
}

} // namespace

std::shared_ptr<ViewController> UiDriver::visibleScreen()
{
    auto controller = frontController();
    // An empty container has no shown child, so the walk stops there and returns the container
    // itself. The null test covers the case without a front controller.
    while (auto child = controller ? shownChild(controller) : nullptr)
        controller = child;
    return controller;
}

std::shared_ptr<NavigationController> UiDriver::visibleNavigationController() const
{
    return visibleContainer<NavigationController>();
}

std::shared_ptr<TabBarController> UiDriver::visibleTabBarController() const
{
    return visibleContainer<TabBarController>();
}

// Tries the ways back in the order a person would see them: the bar's back button, then the left
// item of the top screen. A pop by code happens only when the bar is hidden, and a dismissal only
// when nothing is left to pop.
Status UiDriver::goBack()
{
    if (isAlertShown())
        return failure("back: an alert or sheet is shown; answer it first");
    auto navigation = visibleNavigationController();
    if (!navigation)
        return failure("back: no navigation on screen");
    settle();
    // With fewer than two controllers on the stack there is nothing to pop.
    bool atRoot = navigation->viewControllers().size() < 2;
    if (!navigation->isNavigationBarHidden()) {
        auto bar = navigation->navigationBar();
        bar->layoutIfNeeded();
        if (auto back = bar->backButton())
            return tap(back);
        auto top = navigation->topViewController();
        auto left = top ? top->navigationItem()->leftBarButtonItem() : nullptr;
        if (auto view = left ? bar->viewForItem(*left) : nullptr)
            return tap(view);
        // A visible bar without a button gives a person nothing to tap, so this fails instead of
        // popping by code.
        if (!atRoot)
            return failure("back: the screen has no back button");
    } else if (!atRoot) {
        navigation->popViewControllerAnimated(true);
        settle();
        return ok();
    }
    // Reached only at the root of the navigation, where leaving means dismissing the whole
    // navigation if it was presented.
    if (navigation->presentingViewController()) {
        navigation->dismissViewControllerAnimated(true);
        settle();
        return ok();
    }
    return failure("back: this screen has no way back");
}

Status UiDriver::switchTab(int index)
{
    // A tab bar controller's bar, or a bar of its own that a screen shows.
    std::shared_ptr<TabBar> bar;
    // The controller's own bar is preferred; the search by type covers a screen that places a tab
    // bar itself.
    if (auto tabs = visibleTabBarController())
        bar = tabs->tabBar();
    else
        bar = findByType<TabBar>();
    if (!bar)
        return failure("tab: no tab bar on screen");
    if (index < 0 || index >= int(bar->items().size()))
        return failure("tab: no tab " + std::to_string(index));
    auto button = bar->buttonForItem(*bar->items()[size_t(index)]);
    if (!button)
        return failure("tab: the tab has no button");
    return tap(button);
}

// Under a manual clock the run loop is advanced by `seconds`. Otherwise the loop runs with a
// condition that never holds, so only the time limit ends it.
void UiDriver::wait(double seconds) const
{
    if (dynamic_cast<ManualClock*>(&Clock::current()))
        RunLoop::main().advance(seconds);
    else
        RunLoop::main().runUntil([] { return false; }, seconds);
    settle();
}

void UiDriver::waitUntilSettled(double seconds, double limitSeconds) const
{
    wait(seconds);
    // With a manual clock the plain wait is all there is; the polling below measures real time.
    if (dynamic_cast<ManualClock*>(&Clock::current()))
        return;
    // A reply often starts the next load or a transition: quiet means no load for a little while.
    constexpr double quietSeconds = 0.3;
    constexpr double stepSeconds = 0.05;
    auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    double quietSince = elapsed();
    // The first wait counts towards the limit: with `seconds` 1 and a limit of 10, the loop has 9
    // left. A load seen running restarts the quiet period, so one that ends 1 second in lets the
    // loop stop at about 1.3. Reaching the limit is not reported.
    while (elapsed() + seconds < limitSeconds) {
        if (UrlConnection::runningCount() > 0)
            quietSince = elapsed();
        else if (elapsed() - quietSince >= quietSeconds)
            break;
        RunLoop::main().runUntil([] { return false; }, stepSeconds);
    }
    settle();
}

void UiDriver::waitForAnimations(double limitSeconds) const
{
    double until = Clock::current().monotonic() + limitSeconds;
    // Holds while a shown view has an animation that is still running and will be over by the
    // limit. With a limit of 2 seconds, one ending after 0.3 is waited for and one ending after 5
    // is ignored, so an endless animation does not use up the time.
    auto endingSoon = [this, until] {
        double now = Clock::current().monotonic();
        return find([now, until](const View& view) {
            const auto& animations = view.shownAnimations();
            return std::any_of(animations.begin(), animations.end(),
                [&](const auto& animation) { return !animation->hasEnded(now) && animation->hasEnded(until); });
        }) != nullptr;
    };
    // Asked again after each frame, so an animation started when another ends is waited for too,
    // as long as it ends before the same fixed limit.
    while (Clock::current().monotonic() < until && endingSoon())
        wait(DisplayCycle::frameInterval);
}

// Queued work runs first because it may change views; the layout afterwards takes those changes
// in.
void UiDriver::settle() const
{
    RunLoop::main().runUntilIdle();
    if (auto top = root())
        top->layoutIfNeeded();
}

std::string UiDriver::printTree() const
{
    // Starts from the same laid-out root as the searches, so the printed frames are the ones they
    // work with.
    auto top = root();
    return top ? ViewTreePrinter::print(*top) : std::string("(no key window)\n");
}

} // namespace kit::testing
