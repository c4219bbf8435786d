/*
 * Turns what a view paints into screen rectangles by chaining the transform of each view to its
 * superview. place() walks up to the window and back down, giving the view's transform to the
 * screen and the clip its ancestors leave. own() and withSubviews() take such a transform and know
 * nothing of those ancestors, so onScreen() applies the clip at the end. Boxes are built in the
 * view's own coordinates first, sublayers and shadow included, and transformed once.
 */
#include "kit/ui/PaintedArea.h"

#include "kit/ui/Layer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <vector>

namespace kit::ui {

AffineTransform PaintedArea::toSuperview(const View& view)
{
    return view.hasShownAnimations() ? toSuperview(view.shownState()) : view.boundsToSuperviewTransform();
}

AffineTransform PaintedArea::toSuperview(const ShownState& shown)
{
    // The bounds' centre goes to the origin first, so the transform turns and scales about it.
    // With bounds of 100 by 40 at the origin, an identity transform and a centre of (200, 100),
    // the corner (0, 0) goes to (-50, -20), then to (150, 80).
    Point mid = shown.bounds.center();
    return AffineTransform::makeTranslation(-mid.x, -mid.y)
        .concat(shown.transform)
        .concat(AffineTransform::makeTranslation(shown.center.x, shown.center.y));
}

Rect PaintedArea::shownBounds(const View& view)
{
    return view.hasShownAnimations() ? view.shownState().bounds : view.bounds();
}

std::optional<PaintedArea::Placement> PaintedArea::place(const View& view)
{
    // The chain from the view up to its root, each with the transform to its superview.
    std::vector<const View*> chain;
    // The chain holds raw pointers, so the hierarchy must not change before the loops below are
    // done.
    const View* root = &view;
    chain.push_back(root);
    std::shared_ptr<View> parent;
    while ((parent = root->superview())) {
        root = parent.get();
        chain.push_back(root);
    }
    if (!dynamic_cast<const Window*>(root))
        return std::nullopt;
    for (const View* link : chain) {
        if (link->isHidden())
            return std::nullopt;
    }
    Placement placement { AffineTransform {}, Screen::mainScreen().bounds() };
    // Down from the root: each view's transform to the screen, and the clips of those above the view.
    AffineTransform toScreen;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const View& link = **it;
        toScreen = toSuperview(link).concat(toScreen);
        // The view's own clip is left out, as withSubviews() applies it.
        if (&link != &view && link.clipsToBounds())
            placement.clip = placement.clip.intersection(toScreen.applyToRect(shownBounds(link)));
    }
    placement.toScreen = toScreen;
    return placement;
}

Rect PaintedArea::ownBox(const View& view)
{
    Rect box = view.paintedBounds();
    if (view.hasShownAnimations())
        box = box.united(view.shownState().bounds);
    const Layer* layer = view.existingLayer();
    if (!layer)
        return box;
    // Free sublayers paint in the view's bounds' coordinates, where they are.
    for (const auto& sublayer : layer->sublayers())
        box = box.united(sublayerBox(*sublayer));
    if (layer->shadowOpacity() > 0 && !layer->shadowColor().isClear()) {
        // The blur reaches its radius past the shape on either side of the offset shape.
        double blur = layer->shadowRadius();
        // Taken after the sublayers have joined the box, so their shadow counts as well. A box
        // from 0 to 100 across, with an offset of 3 and a radius of 5, has its shadow from -2 to
        // 108.
        Rect shadow = box.offsetBy(layer->shadowOffset().width, layer->shadowOffset().height).insetBy(-blur, -blur);
        box = box.united(shadow);
    }
    return box;
}

Rect PaintedArea::sublayerBox(const Layer& layer)
{
    if (layer.isHidden())
        return {};
    Rect bounds = layer.bounds();
    Rect box = { 0, 0, bounds.width(), bounds.height() };
    if (!layer.masksToBounds()) {
        // The box starts at zero while sublayers lie in bounds' coordinates, hence the shift: with
        // bounds starting at y 30, a sublayer at y 50 lands at 20.
        for (const auto& sublayer : layer.sublayers())
            box = box.united(sublayerBox(*sublayer).offsetBy(-bounds.minX(), -bounds.minY()));
    }
    // Uses the size of the bounds, not of the box, which sublayers may have widened: the layer
    // turns about the centre of its bounds.
    auto toSuperlayer = AffineTransform::makeTranslation(-bounds.width() / 2, -bounds.height() / 2)
                            .concat(layer.affineTransform())
                            .concat(AffineTransform::makeTranslation(layer.position().x, layer.position().y));
    return toSuperlayer.applyToRect(box);
}

Rect PaintedArea::own(const View& view, const AffineTransform& toScreen)
{
    return toScreen.applyToRect(ownBox(view));
}

std::optional<Rect> PaintedArea::onScreen(const View& view)
{
    auto placement = place(view);
    if (!placement)
        return std::nullopt;
    return withSubviews(view, placement->toScreen).intersection(placement->clip);
}

Rect PaintedArea::withSubviews(const View& view, const AffineTransform& toScreen)
{
    Rect area = own(view, toScreen);
    // What the subviews paint stays inside these bounds, so the walk below is spared.
    if (view.clipsToBounds())
        return area.intersection(toScreen.applyToRect(shownBounds(view)));
    for (const auto& subview : view.subviews()) {
        // A hidden subview leaves out everything under it too.
        if (!subview->isHidden())
            area = area.united(withSubviews(*subview, toSuperview(*subview).concat(toScreen)));
    }
    return area;
}

} // namespace kit::ui
