#pragma once

// Pictures of what the headless interface shows: a view tree (or every shown window, alerts and
// sheets on top) painted into an image at a given scale. Each view paints as the platform would:
// its background colour (or pattern), its layer's contents, corner radius and border, the display
// list its draw() records (text with real glyphs), then its subviews in order, clipped where the
// view clips. Controls that draw themselves on the platform (switches, progress bars, page dots,
// activity indicators) get a plain likeness. Main thread only.

#include "kit/media/Image.h"

#include <memory>

namespace kit::ui {

class ImageContext;
class View;
struct Color;

class ViewSnapshot {
public:
    // The whole screen: every window shown, lowest level first, at the screen's scale.
    static std::shared_ptr<Image> ofScreen();
    // The same at another scale (a display smaller than the device's screen).
    static std::shared_ptr<Image> ofScreen(double scale);
    // `view` and what it holds, in its bounds' size.
    static std::shared_ptr<Image> ofView(View& view, double scale);

private:
    static void paint(ImageContext& context, View& view, double alpha);
    static void paintBackground(ImageContext& context, View& view, const Color& color);
    static void paintContent(ImageContext& context, View& view, double alpha);
    static void paintControl(ImageContext& context, View& view);
    static void paintBorder(ImageContext& context, View& view);
};

} // namespace kit::ui
