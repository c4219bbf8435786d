#pragma once

// The headless view: a real tree of rectangles with colours, texts and images that tests and the
// console inspect. Geometry follows the platform: a view keeps its centre, bounds and transform,
// and its frame is derived from them. Subviews are owned by their superview; the superview, the
// owning view controller and the window are reached through weak links.
//
// Layout is deferred like the platform's: setNeedsLayout() marks the view and a pass runs on the
// run loop (or at once through layoutIfNeeded()). Drawing is recorded through draw(DrawingContext&).

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/ui/EnumFlags.h"
#include "kit/ui/Responder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kit::ui {

class DrawingContext;
class GestureRecognizer;
class Layer;
class ViewAnimation;
class ViewController;
class Window;

enum class AutoresizingMask : unsigned {
    None = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};
KIT_UI_ENUM_FLAGS(AutoresizingMask)

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

enum class AnimationOptions : unsigned {
    None = 0,
    LayoutSubviews = 1 << 0,
    AllowUserInteraction = 1 << 1,
    BeginFromCurrentState = 1 << 2,
    Repeat = 1 << 3,
    Autoreverse = 1 << 4,
    CurveEaseInOut = 0,
    CurveEaseIn = 1 << 16,
    CurveEaseOut = 2 << 16,
    CurveLinear = 3 << 16,
};
KIT_UI_ENUM_FLAGS(AnimationOptions)

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// The values of a view that animations move: what the screen shows of them at the display's frame
// time, which is the model's values but while an animation runs.
struct ShownState {
    Point center;
    Rect bounds;
    AffineTransform transform;
    double alpha = 1;
    Color backgroundColor;
};

class View : public Responder {
public:
    static std::shared_ptr<View> create(Rect frame = {});
    explicit View(Rect frame = {});
    ~View() override;

    // Geometry.
    Rect frame() const;
    virtual void setFrame(Rect frame);
    Rect bounds() const { return m_bounds; }
    virtual void setBounds(Rect bounds);
    Point center() const { return m_center; }
    void setCenter(Point center) { changeAnimated(m_center, center); }
    AffineTransform transform() const { return m_transform; }
    void setTransform(AffineTransform transform) { changeAnimated(m_transform, transform); }

    // The tree.
    std::shared_ptr<View> superview() const { return m_superview.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    bool isDescendantOfView(const View* view) const;
    // The window at the root of this view's tree, if the root is one.
    std::shared_ptr<Window> window() const;
    // This view or the first of its descendants (depth first) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { changePlacement(m_hidden, hidden); }
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha) { changeAnimated(m_alpha, alpha); }
    const Color& backgroundColor() const { return m_backgroundColor; }
    virtual void setBackgroundColor(Color color);
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips) { changePlacement(m_clipsToBounds, clips); }
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool exclusive) { m_exclusiveTouch = exclusive; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }
    AutoresizingMask autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(AutoresizingMask mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool autoresizes) { m_autoresizesSubviews = autoresizes; }
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode) { changePlacement(m_contentMode, mode); }
    // The layer that carries corner radius, border, shadow, contents and animations.
    Layer& layer() const;
    // The layer if anything asked for it yet: a view without one has no corners, border or shadow.
    const Layer* existingLayer() const { return m_layer.get(); }

    // Layout.
    virtual void layoutSubviews() { }
    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return m_needsLayout; }
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();

    // Drawing: setNeedsDisplay() asks for draw() at the next display pass.
    void setNeedsDisplay();
    bool needsDisplay() const { return m_needsDisplay; }
    virtual void draw(DrawingContext&) { }
    // Draws the view now if it asked to be, keeping what it drew.
    void displayIfNeeded();
    // What the view drew last, if it drew anything.
    const DrawingContext* lastDrawing() const { return m_lastDrawing.get(); }
    // Lets go of what the view drew (and the pictures it drew), to be drawn again when next laid
    // out: for a view out of sight that drew large pictures.
    void discardDrawing();
    // Whether lastDrawing() is what draw() records now over `bounds`: nothing the view shows has
    // changed since it was recorded (setNeedsDisplay, screenChanged, a change of where or whether
    // it shows, an animation), nor has its superviews' own painting since `superviewsChanged`
    // (their shownChange()), for a view may draw what they hold. A display's painter draws again
    // only what is not; a picture drawn afresh calls draw() for every view.
    virtual bool drawingIsCurrent(Rect bounds, std::uint64_t superviewsChanged) const;
    // Keeps what draw() recorded over `bounds` from `drawnAt` (a shownChange() taken before the
    // call; null: nothing) as the view's last drawing.
    void keepDrawing(Rect bounds, std::shared_ptr<DrawingContext> drawing, std::uint64_t drawnAt);
    // When what the view paints itself last changed, in a count all views share.
    std::uint64_t shownChange() const { return m_shownChange; }
    // A new value of that count, for a drawing about to be recorded.
    static std::uint64_t nextChange();
    // For what changes the view's drawing without its own setters (its caret blinking): draws it
    // again, marking nothing.
    void drawingChanged() const { m_shownChange = nextChange(); }
    // The texts the view drew itself (not those of its subviews).
    std::vector<std::string> drawnTexts() const;
    // Whether the printer and the driver should look at drawnTexts(); views that show their text
    // otherwise (labels) say no.
    virtual bool reportsDrawnText() const { return true; }

    // Resigns the first responder if it is this view or one of its descendants. With `force` the
    // input is not asked whether it may stop editing.
    bool endEditing(bool force);

    // Touches.
    virtual std::shared_ptr<View> hitTest(Point point, const Event* event);
    virtual bool pointInside(Point point, const Event* event) const;
    // Conversions between coordinate spaces of views in one tree; a null view means the root's.
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;
    // Its bounds' coordinates to its superview's: the bounds' centre lands on center(), turned and
    // scaled by transform() about it.
    AffineTransform boundsToSuperviewTransform() const;
    std::shared_ptr<Responder> nextResponder() const override;

    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }

    // Hooks around changes of the tree.
    virtual void willMoveToSuperview(View*) { }
    virtual void didMoveToSuperview() { }
    virtual void willMoveToWindow(Window*) { }
    virtual void didMoveToWindow() { }
    virtual void didAddSubview(View&) { }
    virtual void willRemoveSubview(View&) { }

    // The text a person would read for this view (a label's text, a button's title); set it to
    // name views that show no text.
    virtual std::string accessibilityLabel() const { return m_accessibilityLabel; }
    void setAccessibilityLabel(std::string label) { m_accessibilityLabel = std::move(label); }
    // Words the view-tree printer shows after the frame: texts in quotes, then states.
    virtual std::vector<std::string> debugAttributes() const;
    // Subviews the view makes and shows itself (a button's title label), which the printer folds
    // into the view's own line.
    virtual bool isInternalSubview(const View&) const { return false; }

    // The view controller whose root view this is.
    std::shared_ptr<ViewController> viewController() const { return m_viewController.lock(); }
    void setViewController(std::weak_ptr<ViewController> controller) { m_viewController = std::move(controller); }

    // Animation blocks. The changes made in `animations` are applied at once; `completion` runs on
    // the run loop once `delay` and `duration` have passed (its argument: the animation finished).
    static void animateWithDuration(double duration, std::function<void()> animations,
        std::function<void(bool)> completion = {});
    static void animateWithDuration(double duration, double delay, AnimationOptions options,
        std::function<void()> animations, std::function<void(bool)> completion);
    static void beginAnimations(const std::string& animationId = {});
    static void setAnimationDuration(double duration);
    static void setAnimationDelay(double delay);
    static void setAnimationCurve(AnimationCurve curve);
    static void setAnimationDidStopHandler(std::function<void()> handler);
    static void commitAnimations();
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

    // What the screen shows of the animated values now (DisplayCycle::frameTime()).
    ShownState shownState() const;
    bool hasShownAnimations() const { return !m_animations.empty(); }
    const std::vector<std::shared_ptr<ViewAnimation>>& shownAnimations() const { return m_animations; }
    // Animations that change what the screen shows of this view (the display cycle steps them).
    void addShownAnimation(std::shared_ptr<ViewAnimation> animation);
    void removeShownAnimation(const ViewAnimation* animation);

    // Marks what this view paints itself (not its subviews) for the display to draw again, when
    // the screen can show it: in a shown window, under no hidden view. Views off screen change
    // much (an advert turning its pages in a tab not shown), and the screen stays the same.
    void screenChanged() const;
    // Marks what this view and its subviews paint, as a change of where or whether it shows does.
    void placementChanged() const;
    // What the view paints itself, in its bounds' coordinates: its bounds, or more where its
    // content spills over them.
    virtual Rect paintedBounds() const { return m_bounds; }

protected:
    static constexpr size_t onTop = static_cast<size_t>(-1);
    // Sets a field whose value the screen shows, marking the screen when it changes: where the
    // view painted (its content may have spilled over its bounds) and where it paints now.
    template<typename T, typename U>
    void changeShown(T& field, U&& value)
    {
        if (field == value)
            return;
        screenChanged();
        field = std::forward<U>(value);
        screenChanged();
    }
    // The same for a field that moves, shows or hides the view with its subviews: the screen is
    // marked where they were and where they are.
    template<typename T, typename U>
    void changePlacement(T& field, U&& value)
    {
        if (field == value)
            return;
        placementChanged();
        field = std::forward<U>(value);
        placementChanged();
    }
    // The same for a value an animation block animates.
    template<typename T, typename U>
    void changeAnimated(T& field, U&& value)
    {
        if (field == value)
            return;
        willChangeAnimated();
        changePlacement(field, std::forward<U>(value));
    }
    // Tells an open animation block what the screen shows of this view before it changes.
    void willChangeAnimated();
    // The same for a field that draw() reads: the view draws again.
    template<typename T, typename U>
    void changeDrawn(T& field, U&& value)
    {
        if (field == value)
            return;
        field = std::forward<U>(value);
        setNeedsDisplay();
    }
    // For views a view keeps a link to besides owning them as subviews (a background, a header):
    // takes the old one out of the tree and puts `view` (which may be null) in at `index`.
    void replaceHeldSubview(std::shared_ptr<View>& held, std::shared_ptr<View> view, size_t index = onTop);

    // Point conversion across one edge of the tree.
    Point pointToSuperview(Point point) const;
    Point pointFromSuperview(Point point) const;

private:
    void detachFromSuperview();
    void attachSubview(std::shared_ptr<View> view, size_t index);
    void resizeSubviews(Size oldSize);
    void resizeWithOldSuperviewSize(Size oldSize);
    void applyBoundsSize(Size size);
    void notifyWindowChange(Window* window, bool before);

    Point m_center;
    Rect m_bounds;
    AffineTransform m_transform;
    std::weak_ptr<View> m_superview;
    std::vector<std::shared_ptr<View>> m_subviews;
    std::weak_ptr<ViewController> m_viewController;
    std::vector<std::shared_ptr<GestureRecognizer>> m_gestureRecognizers;
    mutable std::shared_ptr<Layer> m_layer;
    std::vector<std::shared_ptr<ViewAnimation>> m_animations;
    std::shared_ptr<DrawingContext> m_lastDrawing;
    // What the last drawing covered, and when it was recorded; when the view's own painting and
    // its placement last changed.
    Rect m_drawnBounds;
    std::uint64_t m_drawnAt = 0;
    mutable std::uint64_t m_shownChange = 0;
    mutable std::uint64_t m_placementChange = 0;
    Color m_backgroundColor;
    std::string m_accessibilityLabel;
    int m_tag = 0;
    double m_alpha = 1;
    AutoresizingMask m_autoresizingMask = AutoresizingMask::None;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    bool m_hidden = false;
    bool m_clipsToBounds = false;
    bool m_opaque = true;
    bool m_userInteractionEnabled = true;
    bool m_exclusiveTouch = false;
    bool m_multipleTouchEnabled = false;
    bool m_autoresizesSubviews = true;
    bool m_needsLayout = true;
    bool m_layingOut = false;
    bool m_needsDisplay = true;
};

} // namespace kit::ui
