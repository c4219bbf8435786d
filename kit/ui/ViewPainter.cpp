/*
 * Turns the view tree into drawing commands and those commands into pictures. Whole-screen entry
 * points bring animations up to date, lay out the shown windows, record them back to front into a
 * DrawingContext and replay that into a bitmap or PNG bands. The recursive paint() does the work:
 * it takes a view's shown state, clips, paints what lies below the subviews, recurses, then paints
 * what lies above them. A Culling, handed down the recursion, carries the changed rectangles, the
 * transform to the screen and the latest change among the superviews. With one, views outside
 * those rectangles are skipped and kept drawings reused; without one, draw() runs afresh.
 */
#include "kit/ui/ViewPainter.h"

#include "kit/foundation/Clock.h"
#include "kit/media/ImageContext.h"
#include "kit/media/PngCodec.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Application.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Layer.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/PaintedArea.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/ProgressView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace kit::ui {

namespace {

// Views fainter than this are not drawn, as the platform skips them for touches too.
constexpr double kInvisibleAlpha = 0.01;

const Color kTint = Color::systemTintColor();
const Color kTrack = Color::white(0.85);
const Color kBar = Color::white(0.97);

// The backdrop of a bar that has a style and a tint, as the bar itself tells it.
std::optional<Color> barBackdrop(const View& view)
{
    if (auto* bar = dynamic_cast<const NavigationBar*>(&view))
        return bar->backdropColor();
    if (auto* bar = dynamic_cast<const Toolbar*>(&view))
        return barBackdropColor(bar->barStyle(), bar->barTintColor());
    if (auto* bar = dynamic_cast<const TabBar*>(&view))
        return barBackdropColor(bar->barStyle(), bar->barTintColor());
    // A search bar may have no tint, and then gives an empty result just as a view that is no bar
    // does. Callers that must tell the two apart test for SearchBar themselves.
    if (auto* bar = dynamic_cast<const SearchBar*>(&view))
        return bar->barTintColor();
    return std::nullopt;
}

// The box starts at zero whatever the bounds' origin, because painting happens with the view's top
// left at the origin. Its size comes from the view's bounds, not from its shown state.
Rect boundsBox(const View& view)
{
    return { 0, 0, view.bounds().width(), view.bounds().height() };
}

void fill(DrawingContext& context, const Color& color, Rect rect, double radius)
{
    context.setFillColor(color);
    if (radius > 0)
        context.fillPath(Path::roundedRect(rect, radius));
    else
        context.fillRect(rect);
}

// Whether the view's look is drawn by the platform itself, or by a backdrop of its own.
bool paintsLikeness(const View& view)
{
    // SearchBar is tested besides barBackdrop(), which is empty for a search bar without a tint. A
    // control newly given a look in paintControl() or paintBackground() belongs here too, or
    // ownPainting() could report it as painting nothing.
    return barBackdrop(view) || dynamic_cast<const SearchBar*>(&view) || dynamic_cast<const PickerView*>(&view)
        || dynamic_cast<const Switch*>(&view) || dynamic_cast<const ProgressView*>(&view)
        || dynamic_cast<const PageControl*>(&view) || dynamic_cast<const ActivityIndicatorView*>(&view)
        || dynamic_cast<const ImageView*>(&view) || dynamic_cast<const TableViewCell*>(&view);
}

// Whether a rectangle of the screen touches any of `within`.
bool touches(const std::vector<Rect>& within, const Rect& rect)
{
    // An empty list touches nothing, so culling with no changed rectangles leaves out every
    // clipping view and every view's own painting.
    return std::any_of(within.begin(), within.end(), [&](const Rect& changed) { return changed.intersects(rect); });
}

} // namespace

std::shared_ptr<Bitmap> ViewPainter::ofScreen()
{
    return ofScreen(Screen::mainScreen().scale());
}

std::shared_ptr<Bitmap> ViewPainter::ofScreen(double scale)
{
    // Steps before recording, since paint() reads each view's shown state and would otherwise
    // record the places of an earlier moment.
    stepAnimationsToNow();
    auto pixels = screenPixels(scale);
    auto bitmap = std::make_shared<Bitmap>(pixels.width, pixels.height, true, scale);
    ImageContext context(bitmap);
    recordScreen().replay(context);
    return bitmap;
}

// Each band is the screen moved up by whole pixels, which draws the very pixels the whole picture
// has there (pictures and shapes land on the same pixel grid), so the file is the same.
std::string ViewPainter::pngOfScreen()
{
    const double scale = Screen::mainScreen().scale();
    stepAnimationsToNow();
    const auto pixels = screenPixels(scale);
    // Recorded once and replayed for each band, so layout and draw() run once per picture and all
    // bands show the same moment.
    const auto recording = recordScreen();
    std::shared_ptr<Bitmap> band;
    int bandTop = 0;
    return kit::media::PngCodec::encodeRows(pixels.width, pixels.height, [&](int y, std::uint8_t* row) {
        // Rows are expected from the top down: a new band starts when y passes the end of the
        // current one, and a row above bandTop would give a negative index. A picture 400 pixels
        // high is drawn as bands of 144, 144 and 112 rows, starting at rows 0, 144 and 288.
        if (!band || y >= bandTop + band->pixelHeight()) {
            bandTop = y;
            // Frees the old band before the next is allocated, so that two are not held at once.
            band.reset();
            band = std::make_shared<Bitmap>(pixels.width, std::min(BAND_ROWS, pixels.height - y), true, scale);
            ImageContext context(band);
            // The context works in points, so the pixel row is divided by the scale: at scale 2,
            // the band from row 144 moves the screen up by 72 points.
            context.translateCTM(0, -y / scale);
            recording.replay(context);
        }
        band->straightRow(y - bandTop, row);
    });
}

void ViewPainter::stepAnimationsToNow()
{
    // A cycle shown on a display is left alone here, so that taking a picture does not move its
    // animations on between frames.
    if (!DisplayCycle::shared().isShownOnDisplay())
        DisplayCycle::shared().stepAnimations(Clock::current().monotonic());
}

ViewPainter::PixelSize ViewPainter::screenPixels(double scale)
{
    auto size = Screen::mainScreen().bounds().size;
    // Part of a pixel counts as a whole one, but a rounding error does not: 1000.5 gives 1001,
    // while 1000.0000000001 stays 1000 because of the small amount taken off first.
    auto pixels = [scale](double points) { return static_cast<int>(std::ceil(points * scale - 1e-9)); };
    return { pixels(size.width), pixels(size.height) };
}

DrawingContext ViewPainter::recordScreen(const std::vector<Rect>* within)
{
    DrawingContext context;
    recordScreen(context, within);
    return context;
}

void ViewPainter::recordScreen(DrawingContext& context, const std::vector<Rect>* within)
{
    // Windows are all laid out before the first is recorded. The list shares ownership, so each
    // stays alive until it has been painted.
    std::vector<std::shared_ptr<Window>> shown;
    for (const auto& window : Application::sharedApplication().windows()) {
        if (window->isHidden())
            continue;
        window->layoutIfNeeded();
        shown.push_back(window);
    }
    auto screen = Screen::mainScreen().bounds();
    // The recording starts with black over the whole screen, so places no window covers are black,
    // also when a replay paints over an older picture.
    context.restart(screen);
    context.setFillColor(Color::black());
    context.fillRect(screen);
    for (const auto& window : shown) {
        auto toScreen = PaintedArea::toSuperview(*window);
        context.saveGState();
        context.concatCTM(toScreen);
        // paint() expects the window's top left at the origin, while toScreen takes the bounds'
        // own coordinates, so the bounds' origin is added back. The culling gets toScreen without
        // this shift, as it is applied to rectangles in bounds coordinates.
        context.translateCTM(window->shownState().bounds.minX(), window->shownState().bounds.minY());
        paint(context, *window, 1, within ? std::optional<Culling> { { *within, toScreen } } : std::nullopt);
        context.restoreGState();
    }
}

std::shared_ptr<Image> ViewPainter::ofView(View& view, double scale)
{
    // Animations are not stepped here: the view is painted in the state it shows at the time of
    // the call. Its own alpha and hidden flag still count, so a hidden view gives an image with
    // nothing painted.
    view.layoutIfNeeded();
    DrawingContext recording(boundsBox(view));
    paint(recording, view, 1);
    ImageContext context(view.bounds().size, false, scale);
    recording.replay(context);
    return context.takeImage();
}

void ViewPainter::paint(DrawingContext& context, View& view, double alpha)
{
    paint(context, view, alpha, std::nullopt);
}

// What the screen shows of the view now: its place, alpha and colour while animations move them.
void ViewPainter::paint(DrawingContext& context, View& view, double alpha, const std::optional<Culling>& culling)
{
    ShownState shown = view.shownState();
    // Alpha is multiplied down the tree, and each setAlpha() gets the whole product. A view at
    // 0.05 inside one at 0.1 comes to 0.005, below the limit, and is left out with all its
    // subviews.
    alpha *= shown.alpha;
    if (view.isHidden() || alpha < kInvisibleAlpha)
        return;
    // Left out where it paints nothing the changed rectangles hold: a clipping view with all it
    // holds, another view's own painting while its subviews may still reach them.
    bool paintsItself = true;
    if (culling) {
        if (view.clipsToBounds() && !touches(culling->within, culling->toScreen.applyToRect(shown.bounds)))
            return;
        paintsItself = touches(culling->within, PaintedArea::own(view, culling->toScreen));
    }
    Rect box { 0, 0, shown.bounds.width(), shown.bounds.height() };
    context.saveGState();
    context.setAlpha(alpha);
    // The clip is set before anything is painted and lasts until the final restore, so it also
    // holds the subviews, sublayers and border.
    if (view.clipsToBounds()) {
        if (double radius = view.layer().cornerRadius(); radius > 0)
            context.clipToPath(Path::roundedRect(box, radius));
        else
            context.clipToRect(box);
    }
    if (paintsItself) {
        paintBackground(context, view, shown.backgroundColor, box);
        paintContent(context, view, alpha, shown.bounds, culling ? &*culling : nullptr);
    }
    auto origin = shown.bounds.origin;
    for (const auto& subview : view.subviews()) {
        auto toSuperview = PaintedArea::toSuperview(*subview);
        context.saveGState();
        // Read from the last step back: a point in the subview's box is moved into its bounds'
        // coordinates, taken to this view's bounds' coordinates, then into this view's box. With
        // this view scrolled to y 100, a subview whose top is at 120 appears at 20.
        context.translateCTM(-origin.x, -origin.y);
        context.concatCTM(toSuperview);
        auto subviewOrigin = subview->hasShownAnimations() ? subview->shownState().bounds.origin
                                                           : subview->bounds().origin;
        context.translateCTM(subviewOrigin.x, subviewOrigin.y);
        std::optional<Culling> within;
        // The subview's transform is put before this view's, so its bounds map straight to the
        // screen. The change number is the highest on the way down: superviews with 5, 9 and 7
        // pass on 9, which paintDrawing() weighs against the subview's kept drawing.
        if (culling)
            within.emplace(Culling { culling->within, toSuperview.concat(culling->toScreen),
                std::max(culling->superviewsChanged, view.shownChange()) });
        paint(context, *subview, alpha, within);
        context.restoreGState();
    }
    if (paintsItself) {
        for (const auto& sublayer : view.layer().sublayers()) {
            context.saveGState();
            context.translateCTM(-origin.x, -origin.y);
            paintSublayer(context, *sublayer, alpha);
            context.restoreGState();
        }
        context.setAlpha(alpha);
        paintBorder(context, view, box);
        // A row's separators lie over what the row holds, as the platform's separator views do.
        if (auto cell = dynamic_cast<TableViewCell*>(&view))
            cell->drawSeparators(context, 1 / Screen::mainScreen().scale());
    }
    context.restoreGState();
}

ViewPainter::OwnPainting ViewPainter::ownPainting(const View& view)
{
    const Layer* layer = view.existingLayer();
    // Contents may be see-through, and sublayers or a border add more than one colour, so none of
    // these can count as Nothing or Opaque.
    if (layer && (layer->contents() || !layer->sublayers().empty() || layer->borderWidth() > 0))
        return OwnPainting::Other;
    if (view.lastDrawing() || paintsLikeness(view))
        return OwnPainting::Other;
    Color color = view.hasShownAnimations() ? view.shownState().backgroundColor : view.backgroundColor();
    if (color.isClear())
        return OwnPainting::Nothing;
    // A rounded background leaves its corners uncovered, so it does not count as opaque. The
    // view's alpha is not looked at here: a faded view with a solid background still gives Opaque.
    bool square = !layer || layer->cornerRadius() <= 0;
    return !color.pattern && color.alpha >= 1 && square ? OwnPainting::Opaque : OwnPainting::Other;
}

bool ViewPainter::paintsOverSubviews(const View& view)
{
    // Must match what paint() draws after its subview loop. Something added there and not here
    // would be missed by callers that ask what lies over the subviews.
    const Layer* layer = view.existingLayer();
    return (layer && (!layer->sublayers().empty() || layer->borderWidth() > 0))
        || dynamic_cast<const TableViewCell*>(&view);
}

// A free layer in its superlayer's bounds coordinates: its background, contents and border, then
// its own sublayers.
void ViewPainter::paintSublayer(DrawingContext& context, const Layer& layer, double alpha)
{
    alpha *= layer.opacity();
    if (layer.isHidden() || alpha < kInvisibleAlpha)
        return;
    auto bounds = layer.bounds();
    Rect box { 0, 0, bounds.width(), bounds.height() };
    context.saveGState();
    // Position places the layer's centre, and the transform turns and scales about it; the last
    // shift moves to the top left. Untransformed, a 20 by 10 layer at position (50, 40) covers the
    // box from (40, 35).
    context.translateCTM(layer.position().x, layer.position().y);
    context.concatCTM(layer.affineTransform());
    context.translateCTM(-bounds.width() / 2, -bounds.height() / 2);
    context.setAlpha(alpha);
    if (layer.masksToBounds())
        context.clipToPath(Path::roundedRect(box, layer.cornerRadius()));
    if (auto color = layer.backgroundColor(); !color.isClear())
        fill(context, color, box, layer.cornerRadius());
    if (const auto& contents = layer.contents())
        context.drawImage(contents, box);
    for (const auto& sublayer : layer.sublayers()) {
        context.saveGState();
        context.translateCTM(-bounds.minX(), -bounds.minY());
        paintSublayer(context, *sublayer, alpha);
        context.restoreGState();
    }
    if (layer.borderWidth() > 0 && !layer.borderColor().isClear()) {
        // A stroke lies half on each side of its path, so the path is moved in by half the width
        // to keep the border inside the box. A border of 4 with corner radius 10 is stroked along
        // a path inset by 2 with radius 8; the radius stops at zero for thick borders.
        double inset = layer.borderWidth() / 2;
        context.setStrokeColor(layer.borderColor());
        context.setLineWidth(layer.borderWidth());
        context.strokePath(Path::roundedRect(box.insetBy(inset, inset), std::max(0.0, layer.cornerRadius() - inset)));
    }
    context.restoreGState();
}

void ViewPainter::paintBackground(DrawingContext& context, View& view, const Color& color, Rect box)
{
    // A pattern colour is tiled from the box's top left when the drawing is replayed.
    if (!color.isClear())
        return fill(context, color, box, view.layer().cornerRadius());
    // Bars and pickers paint a backdrop of their own on the platform.
    auto backdrop = barBackdrop(view);
    if (backdrop && backdrop->isClear())
        return; // A clear bar shows what lies behind it, unlined.
    // An untinted search bar has no backdrop but is still a bar: it gets kBar and the line below,
    // whereas a picker gets plain white and no line.
    bool bar = backdrop || dynamic_cast<SearchBar*>(&view);
    if (bar || dynamic_cast<PickerView*>(&view))
        fill(context, backdrop ? *backdrop : bar ? kBar : Color::whiteColor(), box, 0);
    if (bar) {
        context.setFillColor(Color::white(0.7));
        context.fillRect({ 0, box.height() - 0.5, box.width(), 0.5 });
    }
}

void ViewPainter::paintContent(DrawingContext& context, View& view, double alpha, Rect bounds, const Culling* culling)
{
    auto box = boundsBox(view);
    if (const auto& contents = view.layer().contents())
        context.drawImage(contents, box);
    if (auto imageView = dynamic_cast<ImageView*>(&view)) {
        // A placeholder image paints nothing, leaving the background and layer contents in sight.
        if (auto image = imageView->shownImage(); image && !image->isPlaceholder())
            context.drawImage(image, ImageView::placedRect(view.contentMode(), image->size(), box));
    }
    paintControl(context, view);
    paintDrawing(context, view, bounds, culling);
    context.setAlpha(alpha);
}

// A view draws in its bounds' coordinates, as its subviews are placed: a scrolled text view's text
// moves with its content (and clears the bars above it at rest). A display's frame keeps what it
// drew for the frames after, as the platform keeps a view's backing store.
void ViewPainter::paintDrawing(DrawingContext& context, View& view, Rect bounds, const Culling* culling)
{
    // Only a display's frame, which has a culling, may reuse a drawing; the bounds and the
    // superviews' latest change decide whether it still holds.
    bool kept = culling && view.drawingIsCurrent(bounds, culling->superviewsChanged);
    std::shared_ptr<DrawingContext> drawn;
    if (!kept) {
        // The number is taken before draw() runs, so that a change made during the drawing counts
        // as later than it.
        auto drawnAt = View::nextChange();
        drawn = std::make_shared<DrawingContext>(bounds);
        view.draw(*drawn);
        // While the view has animations, its drawing is used once and not stored.
        kept = culling && !view.hasShownAnimations();
        if (kept)
            view.keepDrawing(bounds, drawn, drawnAt);
    }
    const DrawingContext* drawing = kept ? view.lastDrawing() : drawn.get();
    // A view that recorded no commands needs no clip or transform, so nothing is added.
    if (!drawing || drawing->commands().empty())
        return;
    // What a view draws itself stays in its backing store: its bounds, or what it says it paints.
    context.saveGState();
    context.translateCTM(-bounds.minX(), -bounds.minY());
    context.clipToRect(view.paintedBounds());
    // A kept drawing still belongs to the view and must stay whole for later frames, so it is
    // appended unchanged; one made for this picture alone can be moved from.
    if (kept)
        context.append(*drawing);
    else
        context.append(std::move(*drawn));
    context.restoreGState();
}

void ViewPainter::paintControl(DrawingContext& context, View& view)
{
    auto box = boundsBox(view);
    if (auto control = dynamic_cast<Switch*>(&view)) {
        // At most 51 by 31, at the left and centred in height. At full size the knob is 27 wide
        // with 2 points around it: its x is 2 when off and 51 - 27 - 2 = 22 when on.
        double height = std::min(box.height(), 31.0), width = std::min(box.width(), 51.0);
        Rect track { 0, (box.height() - height) / 2, width, height };
        fill(context, control->isOn() ? control->onTintColor().value_or(Color::rgb(0.3, 0.85, 0.39)) : kTrack, track,
            height / 2);
        double knob = height - 4;
        double x = control->isOn() ? track.maxX() - knob - 2 : track.minX() + 2;
        fill(context, control->thumbTintColor().value_or(Color::whiteColor()), { x, track.minY() + 2, knob, knob },
            knob / 2);
    } else if (auto progress = dynamic_cast<ProgressView*>(&view)) {
        fill(context, progress->trackTintColor().value_or(kTrack), box, box.height() / 2);
        // Clamped so that the bar never leaves its track: in a box 200 wide, 0.25 fills 50 and 1.5
        // fills 200.
        Rect done { 0, 0, box.width() * std::clamp(progress->progress(), 0.0, 1.0), box.height() };
        fill(context, progress->progressTintColor().value_or(kTint), done, box.height() / 2);
    } else if (auto dots = dynamic_cast<PageControl*>(&view)) {
        constexpr double dot = 7, gap = 9;
        int pages = dots->numberOfPages();
        // Centres the row of dots: three pages take 3 * 7 + 2 * 9 = 39, so in a box 100 wide they
        // start at 30.5, 46.5 and 62.5. With no pages the loop below does not run.
        double start = (box.width() - (pages * dot + (pages - 1) * gap)) / 2;
        for (int page = 0; page < pages && !(pages == 1 && dots->hidesForSinglePage()); ++page) {
            bool current = page == dots->displayedPage();
            context.setFillColor(current ? dots->currentPageIndicatorTintColor().value_or(Color::whiteColor())
                                         : dots->pageIndicatorTintColor().value_or(Color::white(1, 0.35)));
            context.fillEllipse({ start + page * (dot + gap), (box.height() - dot) / 2, dot, dot });
        }
    } else if (auto spinner = dynamic_cast<ActivityIndicatorView*>(&view)) {
        constexpr int spokes = ActivityIndicatorView::spokes;
        double radius = std::min(box.width(), box.height()) / 2;
        Point centre { box.width() / 2, box.height() / 2 };
        context.setLineWidth(std::max(1.0, radius / 5));
        int lead = spinner->leadingSpoke();
        for (int spoke = 0; spoke < spokes; ++spoke) {
            double angle = 2 * std::numbers::pi * spoke / spokes;
            // The remainder is spokes - 1 at the leading spoke, falls by one for each spoke before
            // it, and is 0 just after it. With 12 spokes, that gives factors of 0.9375, 0.875 and
            // so on down to 0.25. Adding 2 * spokes keeps the dividend from going negative when
            // the lead is ahead of the spoke.
            auto color = spinner->color().value_or(Color::grayColor());
            // Brightest at the leading spoke, fading behind it.
            color.alpha *= 0.25 + 0.75 * ((spoke - lead + 2 * spokes - 1) % spokes) / spokes;
            context.setStrokeColor(color);
            context.strokePath(
                Path::line({ centre.x + std::cos(angle) * radius * 0.5, centre.y + std::sin(angle) * radius * 0.5 },
                    { centre.x + std::cos(angle) * radius, centre.y + std::sin(angle) * radius }));
        }
    }
}

void ViewPainter::paintBorder(DrawingContext& context, View& view, Rect box)
{
    auto& layer = view.layer();
    if (layer.borderWidth() <= 0 || layer.borderColor().isClear())
        return;
    // Inset by half the width so that the stroke stays within the box, and inside the clip of a
    // clipping view: a border of 2 on a 100 by 40 box follows a line from (1, 1), 98 by 38.
    double inset = layer.borderWidth() / 2;
    Rect line { inset, inset, box.width() - 2 * inset, box.height() - 2 * inset };
    context.setStrokeColor(layer.borderColor());
    context.setLineWidth(layer.borderWidth());
    if (layer.cornerRadius() > 0)
        context.strokePath(Path::roundedRect(line, std::max(0.0, layer.cornerRadius() - inset)));
    else
        context.strokeRect(line);
}

} // namespace kit::ui
