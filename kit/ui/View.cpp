/*
 * Runs a view's working life: geometry setters, changes of the tree, layout, recorded drawing, hit
 * testing and conversion between coordinate spaces. A setter first tells an open animation block
 * about the old state, marks the screen, writes the field and marks the screen again, so both the
 * old and the new place are repainted. Those marks also take numbers from one counter shared by
 * all views, and comparing the numbers tells whether a kept drawing still holds. Layout and
 * drawing requests set a flag and schedule the view with the display cycle; layoutIfNeeded() then
 * lays out from the top down and draws. Tree changes run their "will" hooks before the links
 * change and their "did" hooks after.
 */
#include "kit/ui/View.h"

#include "kit/ui/AnimationBlock.h"
#include "kit/ui/ContentMove.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Layer.h"
#include "kit/ui/PaintedArea.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace kit::ui {

std::shared_ptr<View> View::create(Rect frame)
{
    return std::make_shared<View>(frame);
}

View::View(Rect frame)
{
    // No shared_ptr owns the view yet, so the setNeedsLayout() reached from here finds an expired
    // weak pointer and schedules nothing; the flag stays set until the view joins a tree or is
    // laid out.
    View::setFrame(frame);
}

View::~View() = default;

Rect View::frame() const
{
    // The origin of the bounds plays no part here: only their size, the transform and the centre
    // do. Bounds of 100 x 40 under a quarter turn with the centre at (50, 50) become (-20, -50,
    // 40, 100) about zero, and so the frame (30, 0, 40, 100).
    Rect centred { -m_bounds.width() / 2, -m_bounds.height() / 2, m_bounds.width(), m_bounds.height() };
    Rect transformed = m_transform.isIdentity() ? centred : m_transform.applyToRect(centred);
    return transformed.offsetBy(m_center.x, m_center.y);
}

namespace {

// Counts the changes of what views show, main thread only: a drawing recorded after a view's last
// change is still what it draws.
std::uint64_t shownChangesOfViews = 0;

} // namespace

std::uint64_t View::nextChange()
{
    // Counting up first makes 1 the first value handed out, so the 0 that a new view's fields
    // start with is older than any real change.
    return ++shownChangesOfViews;
}

void View::screenChanged() const
{
    // Stamped before the early returns: a kept drawing has to go stale even when the screen needs
    // no further marking.
    m_shownChange = nextChange();
    auto& cycle = DisplayCycle::shared();
    if (cycle.dirtyRegion().isAll())
        return;
    // No placement means there is nothing to mark. Otherwise the view's own area is cut to what
    // its clip lets show, and the work is skipped when the dirty region already covers that clip.
    if (auto placement = PaintedArea::place(*this); placement && !cycle.dirtyRegion().covers(placement->clip))
        cycle.markDirty(PaintedArea::own(*this, placement->toScreen).intersection(placement->clip));
}

ShownState View::shownState() const
{
    // Starts from the model's values; the animations then apply in the order they were added, each
    // to what the ones before it left.
    ShownState state { m_center, m_bounds, m_transform, m_alpha, m_backgroundColor };
    double time = DisplayCycle::shared().frameTime();
    for (const auto& animation : m_animations)
        animation->apply(state, time);
    return state;
}

void View::addShownAnimation(std::shared_ptr<ViewAnimation> animation)
{
    // While this list holds anything, drawingIsCurrent() answers false and setBounds() does not
    // try to keep moved pixels.
    m_animations.push_back(std::move(animation));
}

void View::removeShownAnimation(const ViewAnimation* animation)
{
    std::erase_if(m_animations, [animation](const auto& shown) { return shown.get() == animation; });
}

void View::willChangeAnimated()
{
    // Has to run before the field is written, or the block would take the new value for the
    // starting one.
    AnimationBlock::willChange(*this);
}

void View::setBackgroundColor(Color color)
{
    if (color == m_backgroundColor)
        return;
    // The subviews do not change with the colour, so changeShown() marks just this view's own
    // painting, unlike the setters that move the view.
    willChangeAnimated();
    changeShown(m_backgroundColor, std::move(color));
}

void View::placementChanged() const
{
    // Callers run this before and after a change. The superview gets the same number, which makes
    // its own kept drawing stale too.
    m_placementChange = nextChange();
    // A view may draw where its subviews are (lines between them).
    if (auto parent = m_superview.lock())
        parent->m_placementChange = m_placementChange;
    auto& cycle = DisplayCycle::shared();
    if (cycle.dirtyRegion().isAll())
        return;
    if (auto placement = PaintedArea::place(*this); placement && !cycle.dirtyRegion().covers(placement->clip))
        cycle.markDirty(PaintedArea::withSubviews(*this, placement->toScreen).intersection(placement->clip));
}

void View::setFrame(Rect frame)
{
    // The centre is set first and stays set even if the size cannot be solved below. The origin of
    // the bounds is left alone.
    changeAnimated(m_center, frame.center());
    Size size = frame.size;
    if (!m_transform.isIdentity()) {
        // Solve for the bounds whose transformed box is the frame; a transform that is no quarter
        // turn or scale keeps the bounds as they are.
        double a = std::abs(m_transform.a), b = std::abs(m_transform.b);
        double c = std::abs(m_transform.c), d = std::abs(m_transform.d);
        // The transformed box has width a*w + c*h and height b*w + d*h, and this is the
        // determinant of those two equations. For a quarter turn a and d are 0, b and c are 1 and
        // det is -1, so a frame of 40 x 100 gives bounds of 100 x 40.
        double det = a * d - b * c;
        // At 45 degrees all four factors are equal and det is 0 but for rounding: many sizes would
        // give the same box, so the old one stays.
        if (std::abs(det) < 1e-9)
            return;
        size = { (frame.width() * d - frame.height() * c) / det, (frame.height() * a - frame.width() * b) / det };
    }
    applyBoundsSize(size);
}

void View::setBounds(Rect bounds)
{
    // Noted before the origin is overwritten, as the layout request at the end still needs it.
    bool moved = bounds.origin != m_bounds.origin;
    if (moved) {
        // The subviews move on the screen, while this view's own box stays: the screen may keep
        // their pixels, moved, where they show unchanged otherwise.
        willChangeAnimated();
        // The order of the tests matters: ContentMove::mark() is not called while this view is
        // animated or a block collects changes. When it answers true, both calls of
        // placementChanged() are left out, so neither this view nor its superview gets a new
        // placement number.
        bool kept = !hasShownAnimations() && !AnimationBlock::isCollecting()
            && ContentMove::mark(*this, m_bounds.origin, bounds.origin);
        if (!kept)
            placementChanged();
        m_bounds.origin = bounds.origin;
        if (!kept)
            placementChanged();
    }
    applyBoundsSize(bounds.size);
    if (moved)
        setNeedsLayout();
}

void View::applyBoundsSize(Size size)
{
    // The subviews need the old size to work out their right and bottom margins. The new size must
    // be stored before they are resized, because they read it from their superview.
    Size old = m_bounds.size;
    if (old == size)
        return;
    willChangeAnimated();
    placementChanged();
    m_bounds.size = size;
    if (m_autoresizesSubviews)
        resizeSubviews(old);
    placementChanged();
    setNeedsLayout();
}

void View::resizeSubviews(Size oldSize)
{
    // Works on a copy, since setFrame() is virtual and an override may change the list of subviews
    // during the loop.
    for (auto& subview : std::vector(m_subviews))
        subview->resizeWithOldSuperviewSize(oldSize);
}

namespace {

// Shares the change of the superview's size among the flexible parts of one axis in proportion to
// their sizes (equally when they are all zero), as the platform does.
void resizeAxis(double& margin1, double& length, double& margin2, bool flex1, bool flexLength, bool flex2, double delta)
{
    // With a left margin of 20, a length of 120 and a right margin of 60, flexible length and
    // right margin give a total of 180. A superview growing by 60 then adds 40 to the length and
    // 20 to the right margin, and the left margin stays.
    double total = (flex1 ? margin1 : 0) + (flexLength ? length : 0) + (flex2 ? margin2 : 0);
    int count = int(flex1) + int(flexLength) + int(flex2);
    if (count == 0 || delta == 0)
        return;
    // The equal split also avoids a division by zero, and it serves when negative margins bring
    // the total below zero.
    auto share = [&](double part) { return total > 0 ? delta * part / total : delta / count; };
    double d1 = flex1 ? share(margin1) : 0;
    double dLength = flexLength ? share(length) : 0;
    double d2 = flex2 ? share(margin2) : 0;
    margin1 += d1;
    length += dLength;
    margin2 += d2;
}

} // namespace

void View::resizeWithOldSuperviewSize(Size oldSize)
{
    auto parent = superview();
    if (!parent || m_autoresizingMask == AutoresizingMask::None)
        return;
    Size newSize = parent->bounds().size;
    Rect f = frame();
    // The superview already has its new size here, so the right and bottom margins are measured
    // against the old one. The frame is used rather than the bounds, so a transformed view is
    // resized by the box it fills.
    double left = f.minX(), width = f.width(), right = oldSize.width - f.maxX();
    double top = f.minY(), height = f.height(), bottom = oldSize.height - f.maxY();
    auto mask = m_autoresizingMask;
    resizeAxis(left, width, right, hasAny(mask, AutoresizingMask::FlexibleLeftMargin),
        hasAny(mask, AutoresizingMask::FlexibleWidth), hasAny(mask, AutoresizingMask::FlexibleRightMargin),
        newSize.width - oldSize.width);
    resizeAxis(top, height, bottom, hasAny(mask, AutoresizingMask::FlexibleTopMargin),
        hasAny(mask, AutoresizingMask::FlexibleHeight), hasAny(mask, AutoresizingMask::FlexibleBottomMargin),
        newSize.height - oldSize.height);
    setFrame({ left, top, width, height });
}

void View::addSubview(std::shared_ptr<View> view)
{
    if (!view)
        return;
    // insertSubview() takes the view out before it uses the index. With three subviews, one of
    // them moving to the front, two remain and the index must be 2.
    size_t index = m_subviews.size();
    if (view->superview().get() == this)
        --index; // Moving to the front of its own superview.
    insertSubview(std::move(view), index);
}

void View::insertSubview(std::shared_ptr<View> view, size_t index)
{
    if (!view || view.get() == this)
        return;
    // `view` is moved into the list below, while the later hooks still need the view.
    auto keepAlive = view;
    Window* oldWindow = view->window().get();
    // window() calls shared_from_this(), which throws for an object no shared_ptr owns, so a view
    // cannot add subviews in its own constructor.
    Window* newWindow = window().get();
    // A window that receives the view counts as the new window itself, even if it has a superview
    // of its own.
    if (auto window = dynamic_cast<Window*>(this))
        newWindow = window;
    // Moves within one window skip the window hooks, and moves within one superview skip the
    // superview hooks; didAddSubview() runs in either case.
    if (oldWindow != newWindow)
        view->notifyWindowChange(newWindow, true);
    bool sameParent = view->superview().get() == this;
    if (!sameParent)
        view->willMoveToSuperview(this);
    view->detachFromSuperview();
    // The index counts positions after the view has left its old place. One past the end, such as
    // onTop, is cut down to mean the front.
    attachSubview(std::move(view), std::min(index, m_subviews.size()));
    if (!sameParent)
        keepAlive->didMoveToSuperview();
    if (oldWindow != newWindow)
        keepAlive->notifyWindowChange(newWindow, false);
    didAddSubview(*keepAlive);
}

void View::attachSubview(std::shared_ptr<View> view, size_t index)
{
    // The link to the superview comes first, so that placementChanged() below can reach the new
    // superview and the screen through it.
    view->m_superview = weakSelf<View>();
    view->setNeedsLayout();
    auto& added = *m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), std::move(view));
    setNeedsLayout();
    added->placementChanged(); // Also while this view lays itself out, when it asks for no second pass.
}

void View::detachFromSuperview()
{
    auto parent = superview();
    if (!parent)
        return;
    // Where this view was shown changes, whether it goes elsewhere or nowhere.
    placementChanged();
    auto& siblings = parent->m_subviews;
    // Compares addresses, as there is no shared_ptr to this view at hand. The link is cleared
    // before the erase because the erase may destroy this view, after which no field may be
    // touched.
    auto found = std::find_if(siblings.begin(), siblings.end(), [this](const auto& v) { return v.get() == this; });
    m_superview.reset();
    if (found != siblings.end())
        siblings.erase(found); // May drop the last owner: callers keep this view alive.
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling)
{
    // An unknown sibling puts the view in front of the others.
    auto found = std::find(m_subviews.begin(), m_subviews.end(), sibling);
    if (found == m_subviews.end())
        return addSubview(std::move(view));
    size_t index = static_cast<size_t>(found - m_subviews.begin());
    if (view->superview().get() == this) {
        auto current = std::find(m_subviews.begin(), m_subviews.end(), view);
        // Taking the view out shifts the later ones down by one. In [A, B, C], moving A below C
        // starts with index 2 and lowers it to 1, which gives [B, A, C].
        if (current < found)
            --index;
    }
    insertSubview(std::move(view), index);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling)
{
    auto found = std::find(m_subviews.begin(), m_subviews.end(), sibling);
    if (found == m_subviews.end())
        return addSubview(std::move(view));
    size_t index = static_cast<size_t>(found - m_subviews.begin()) + 1;
    if (view->superview().get() == this) {
        auto current = std::find(m_subviews.begin(), m_subviews.end(), view);
        // Moving A above B in [A, B, C] starts with index 2 and lowers it to 1, as A's leaving
        // moves B to 0; the result is [B, A, C].
        if (current < found)
            --index;
    }
    insertSubview(std::move(view), index);
}

void View::removeFromSuperview()
{
    auto parent = superview();
    if (!parent)
        return;
    // The superview may be the last owner, and the hooks after the detaching still run on this
    // view.
    auto keepAlive = sharedSelf<View>();
    endEditing(true); // An input that leaves the screen stops editing, as on the platform.
    Window* oldWindow = window().get();
    if (oldWindow)
        notifyWindowChange(nullptr, true);
    // This hook and the two "will" hooks still find the view in its old place, with its superview
    // and window reachable.
    parent->willRemoveSubview(*this);
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    parent->setNeedsLayout();
    didMoveToSuperview();
    if (oldWindow)
        notifyWindowChange(nullptr, false);
}

void View::notifyWindowChange(Window* window, bool before)
{
    if (before)
        willMoveToWindow(window);
    else
        didMoveToWindow();
    // A view hears of the change before its subviews do. The copy keeps the loop valid if a hook
    // adds or removes subviews.
    for (auto& subview : std::vector(m_subviews))
        subview->notifyWindowChange(window, before);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view)
{
    auto found = std::find(m_subviews.begin(), m_subviews.end(), view);
    if (found == m_subviews.end())
        return;
    // The last subview is the frontmost. Bringing B forward in [A, B, C, D] gives [A, C, D, B];
    // the others keep their order, and no tree hooks run because nothing leaves the tree.
    std::rotate(found, found + 1, m_subviews.end());
    view->placementChanged();
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view)
{
    auto found = std::find(m_subviews.begin(), m_subviews.end(), view);
    if (found == m_subviews.end())
        return;
    // Sending C back in [A, B, C, D] rotates the first three into [C, A, B] and leaves D alone.
    std::rotate(m_subviews.begin(), found, found + 1);
    view->placementChanged();
}

bool View::isDescendantOfView(const View* view) const
{
    if (!view)
        return false;
    // Starts at the view itself, so a view counts as its own descendant; endEditing() relies on
    // this to cover the view it is called on.
    for (const View* current = this; current; current = current->m_superview.lock().get()) {
        if (current == view)
            return true;
    }
    return false;
}

std::shared_ptr<Window> View::window() const
{
    std::shared_ptr<const View> root = std::static_pointer_cast<const View>(shared_from_this());
    while (auto parent = root->superview())
        root = parent;
    return std::dynamic_pointer_cast<Window>(std::const_pointer_cast<View>(root));
}

std::shared_ptr<View> View::viewWithTag(int tag)
{
    // Tags are 0 unless set, so a search for 0 stops at this view if it has no tag.
    if (m_tag == tag)
        return sharedSelf<View>();
    for (auto& subview : m_subviews) {
        if (auto found = subview->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

Layer& View::layer() const
{
    // Made on first use, which is why m_layer is mutable. It needs a shared_ptr to own the view,
    // so it cannot be called in a constructor. Code that merely wants to look should use
    // existingLayer(), which creates nothing.
    if (!m_layer) {
        m_layer = Layer::create();
        m_layer->setView(std::static_pointer_cast<View>(std::const_pointer_cast<Object>(shared_from_this())));
    }
    return *m_layer;
}

void View::setNeedsLayout()
{
    if (m_layingOut)
        return; // Changes a view makes while it lays itself out need no second pass.
    m_needsLayout = true;
    auto weak = weak_from_this();
    // Expired while the view is being constructed; the flag alone is kept then, and
    // attachSubview() asks again once the view has a superview.
    if (!weak.expired())
        DisplayCycle::shared().schedule(std::static_pointer_cast<View>(weak.lock()));
}

void View::layoutIfNeeded()
{
    // Hooks and layout code may take this view out of the tree, and it still has to finish the
    // pass.
    auto keepAlive = weak_from_this().lock();
    if (m_needsLayout) {
        // Cleared before the layout runs; while m_layingOut is set, setNeedsLayout() returns at
        // once, so a view that resizes itself here does not ask for pass after pass.
        m_needsLayout = false;
        m_layingOut = true;
        auto controller = viewController();
        if (controller)
            controller->viewWillLayoutSubviews();
        layoutSubviews();
        if (controller)
            controller->viewLaidOut();
        m_layingOut = false;
    }
    // Visited even when this view needed no layout, since a subview may have been marked alone.
    // They come after this view's own layout, which may have given them new sizes.
    for (auto& subview : std::vector(m_subviews))
        subview->layoutIfNeeded();
    // Comes last so that draw() works with the bounds the layout settled on.
    displayIfNeeded();
}

Size View::sizeThatFits(Size) const
{
    // The plain view is content with the size it has, so sizeToFit() changes something only where
    // a subclass overrides this or a transform is set.
    return m_bounds.size;
}

void View::sizeToFit()
{
    Rect f = frame();
    Size fitting = sizeThatFits(m_bounds.size);
    // Keeps the frame's origin, so the view grows or shrinks at its right and bottom edges.
    setFrame({ f.origin, fitting });
}

void View::setNeedsDisplay()
{
    // Gives the view a new change number, so a kept drawing is stale from now on and not just from
    // the next pass.
    screenChanged();
    m_needsDisplay = true;
    auto weak = weak_from_this();
    if (!weak.expired())
        DisplayCycle::shared().schedule(std::static_pointer_cast<View>(weak.lock()));
}

void View::displayIfNeeded()
{
    if (!m_needsDisplay)
        return;
    // Cleared before draw(), so a request made while drawing survives for the next pass.
    m_needsDisplay = false;
    // Taken before draw() for the same reason: if this is 7 and something changes during the
    // drawing, that change gets 8 or more and the drawing counts as outdated.
    auto drawnAt = nextChange();
    auto context = std::make_shared<DrawingContext>(m_bounds);
    draw(*context);
    keepDrawing(m_bounds, std::move(context), drawnAt);
}

void View::keepDrawing(Rect bounds, std::shared_ptr<DrawingContext> drawing, std::uint64_t drawnAt)
{
    // A drawing without commands is kept as null, but its bounds and number are still stored:
    // having drawn nothing can be current too.
    m_lastDrawing = drawing && !drawing->commands().empty() ? std::move(drawing) : nullptr;
    m_drawnBounds = bounds;
    m_drawnAt = drawnAt;
}

// A view under an animation may draw what the animation moves (its colour, its size).
bool View::drawingIsCurrent(Rect bounds, std::uint64_t superviewsChanged) const
{
    // With superviews changed at 11, the view's painting at 9 and its placement at 10, a drawing
    // from 12 is current; moving the view then stamps 13 and ends that.
    return !m_needsDisplay && m_animations.empty() && bounds == m_drawnBounds
        && m_drawnAt > std::max({ m_shownChange, m_placementChange, superviewsChanged });
}

// Not scheduled: a view out of sight would draw again at once; any pass that lays it out draws it.
void View::discardDrawing()
{
    // The raised flag also makes drawingIsCurrent() answer false, so the missing drawing is not
    // taken for an empty one.
    m_lastDrawing.reset();
    m_needsDisplay = true;
}

std::vector<std::string> View::drawnTexts() const
{
    std::vector<std::string> texts;
    if (!m_lastDrawing)
        return texts;
    for (auto& command : m_lastDrawing->commands()) {
        if (auto text = std::get_if<draw::DrawText>(&command))
            texts.push_back(text->text);
    }
    return texts;
}

bool View::endEditing(bool force)
{
    auto responder = Responder::firstResponder();
    auto view = std::dynamic_pointer_cast<View>(responder);
    // Nothing to resign counts as success, including when the first responder is no view or sits
    // elsewhere in the tree. False can come only from an input that is asked without `force`.
    if (!view || !view->isDescendantOfView(this))
        return true;
    if (!force)
        return view->resignFirstResponder();
    Responder::forceResignFirstResponder();
    return true;
}

std::shared_ptr<View> View::hitTest(Point point, const Event* event)
{
    // The point is in this view's own coordinates. Failing here rules out the whole subtree, so a
    // subview is not hit where it reaches outside its superview's bounds, unless pointInside() is
    // overridden.
    if (m_hidden || !m_userInteractionEnabled || m_alpha < 0.01 || !pointInside(point, event))
        return nullptr;
    // Goes from the last subview to the first, so the frontmost wins; if it answers null, the one
    // behind it gets its turn.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        auto subview = *it;
        if (auto hit = subview->hitTest(subview->pointFromSuperview(point), event))
            return hit;
    }
    return sharedSelf<View>();
}

bool View::pointInside(Point point, const Event*) const
{
    return m_bounds.contains(point);
}

void View::replaceHeldSubview(std::shared_ptr<View>& held, std::shared_ptr<View> view, size_t index)
{
    if (held)
        held->removeFromSuperview();
    // `held` is the owner's own field, updated before the view goes in so that hooks such as
    // didAddSubview() already see the new one. The index counts positions after the old view has
    // left.
    held = std::move(view);
    if (!held)
        return;
    if (index == onTop)
        addSubview(held);
    else
        insertSubview(held, index);
}

AffineTransform View::boundsToSuperviewTransform() const
{
    // Uses the centre of the bounds, so their origin scrolls the content. With bounds (0, 100,
    // 200, 100) and the centre at (100, 50), the point (10, 120) becomes (-90, -30) about the
    // middle and then (10, 20) in the superview.
    Point mid = m_bounds.center();
    return AffineTransform::makeTranslation(-mid.x, -mid.y)
        .concat(m_transform)
        .concat(AffineTransform::makeTranslation(m_center.x, m_center.y));
}

Point View::pointToSuperview(Point point) const
{
    return boundsToSuperviewTransform().apply(point);
}

Point View::pointFromSuperview(Point point) const
{
    return boundsToSuperviewTransform().invert().apply(point);
}

namespace {

// The view's coordinates to those of the root of its tree.
AffineTransform toRoot(const View* view)
{
    AffineTransform transform;
    for (const View* current = view; current;) {
        auto parent = current->superview();
        if (!parent)
            break;
        // The step nearest the view is applied first and its superviews' steps follow. The root
        // adds none, since its coordinates are the target.
        transform = transform.concat(current->boundsToSuperviewTransform());
        current = parent.get();
    }
    return transform;
}

// From `from`'s coordinates to `to`'s; a null view stands for the root's.
AffineTransform between(const View* from, const View* to)
{
    auto up = from ? toRoot(from) : AffineTransform {};
    // Goes up to the root and down again by the inverse, so both views must belong to one tree for
    // the result to mean anything.
    return to ? up.concat(toRoot(to).invert()) : up;
}

} // namespace

Point View::convertPointToView(Point point, const View* view) const
{
    // The shortcut for the same view spares the way to the root and back, and the rounding it
    // would bring.
    return view == this ? point : between(this, view).apply(point);
}

Point View::convertPointFromView(Point point, const View* view) const
{
    return view == this ? point : between(view, this).apply(point);
}

// A turned rectangle comes out as the box around its corners, as the platform gives it.
Rect View::convertRectToView(const Rect& rect, const View* view) const
{
    return view == this ? rect : between(this, view).applyToRect(rect);
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const
{
    return view == this ? rect : between(view, this).applyToRect(rect);
}

std::shared_ptr<Responder> View::nextResponder() const
{
    // A controller's root view passes events to the controller before its superview; other views
    // go straight to the superview.
    if (auto controller = m_viewController.lock())
        return controller;
    return superview();
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer)
{
    if (!recognizer)
        return;
    // A recogniser belongs to one view at a time. Adding it again to the same view moves it to the
    // end of the list instead of listing it twice.
    if (auto old = recognizer->view())
        old->removeGestureRecognizer(recognizer);
    recognizer->setView(weakSelf<View>());
    m_gestureRecognizers.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    // The link is cleared only if the recogniser is listed here, so one that belongs to another
    // view keeps its own.
    auto found = std::find(m_gestureRecognizers.begin(), m_gestureRecognizers.end(), recognizer);
    if (found == m_gestureRecognizers.end())
        return;
    (*found)->setView({});
    m_gestureRecognizers.erase(found);
}

std::vector<std::string> View::debugAttributes() const
{
    std::vector<std::string> words;
    if (m_tag != 0)
        words.push_back("#" + std::to_string(m_tag));
    if (m_alpha < 1) {
        // A stream prints 0.5 as "0.5", where std::to_string would give "0.500000".
        std::ostringstream alpha;
        alpha << "alpha=" << m_alpha;
        words.push_back(alpha.str());
    }
    if (!m_transform.isIdentity())
        words.push_back("transformed");
    return words;
}

void View::animateWithDuration(double duration, std::function<void()> animations, std::function<void(bool)> completion)
{
    AnimationBlock::run(duration, 0, AnimationOptions::None, std::move(animations), std::move(completion));
}

void View::animateWithDuration(double duration, double delay, AnimationOptions options, std::function<void()> animations,
    std::function<void(bool)> completion)
{
    AnimationBlock::run(duration, delay, options, std::move(animations), std::move(completion));
}

// The state of a block lives in AnimationBlock and not in a view, so these are static and changes
// to several views can share one block.
void View::beginAnimations(const std::string& animationId) { AnimationBlock::begin(animationId); }
void View::setAnimationDuration(double duration) { AnimationBlock::setDuration(duration); }
void View::setAnimationDelay(double delay) { AnimationBlock::setDelay(delay); }
void View::setAnimationCurve(AnimationCurve curve) { AnimationBlock::setCurve(curve); }
void View::setAnimationDidStopHandler(std::function<void()> handler) { AnimationBlock::setDidStopHandler(std::move(handler)); }
void View::commitAnimations() { AnimationBlock::commit(); }
void View::setAnimationsEnabled(bool enabled) { AnimationBlock::setEnabled(enabled); }
bool View::areAnimationsEnabled() { return AnimationBlock::isEnabled(); }

} // namespace kit::ui
