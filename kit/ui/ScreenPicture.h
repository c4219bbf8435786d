#pragma once

// The picture of the screen that a display keeps between its frames: each update lays out the
// shown windows, draws again only inside what changed since the update before (DisplayCycle's
// dirty region, the drawing clipped to it and left out where nothing of it falls there) and tells
// which pixels it changed, for the display to send only those. Content that only slid (a scroll)
// is moved in the picture by whole pixels and drawn only where it came into sight; an offset of a
// part of a pixel draws it again. The picture stays the one ViewPainter::ofScreen draws afresh,
// pixel for pixel. Main thread only.

#include "kit/ui/DirtyRegion.h"
#include "kit/ui/DrawingContext.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit::ui {

class Bitmap;
class Window;

class ScreenPicture {
public:
    // Pixels a point of the screen; a display smaller than the device's screen draws at less.
    explicit ScreenPicture(double scale);

    // The changed rectangles of pixels; every pixel of the picture the first time.
    std::vector<PixelRect> update();
    // Whether an update would change anything now (after laying out the shown windows).
    static bool hasChanges();

    const std::shared_ptr<Bitmap>& bitmap() const { return m_bitmap; }
    double scale() const { return m_scale; }

    // What the last update cost.
    struct Work {
        // Shapes, texts and pictures painted, and the pixels they were clipped to.
        size_t paintings = 0;
        long drawnPixels = 0;
        // Pixels moved rather than drawn.
        long movedPixels = 0;
    };
    const Work& lastWork() const { return m_work; }

private:
    static std::vector<std::shared_ptr<Window>> layOutShownWindows();
    // Draws the rectangles again; answers those it drew, widened over the shapes they cut.
    std::vector<PixelRect> redraw(std::vector<PixelRect> rects);
    // A shape with slanted or curved edges cut by a rectangle's left or right side is rasterized a
    // shade differently inside it than whole (each row is stepped over the edges the cut leaves),
    // while a cut between rows keeps its samples: each rectangle is widened to hold whole every
    // such shape it cuts. False when none cuts one.
    bool widenOverShapes(std::vector<PixelRect>& rects, const DrawingContext& recording) const;
    // Where the recording paints or clips to shapes with slanted or curved edges (paths, turned
    // rectangles), in the screen's points.
    static std::vector<Rect> shapedAreas(const DrawingContext& recording);
    std::vector<Rect> inPoints(const std::vector<PixelRect>& rects) const;
    // Moves the pixels of a sliding area; nothing when its edges or offset fall between pixels.
    std::optional<PixelRect> move(const DirtyRegion::Move& move);
    void shiftPixels(const PixelRect& area, int dx, int dy);
    void markSideColumns(DirtyRegion& region, const DirtyRegion::Move& slide) const;

    double m_scale;
    std::shared_ptr<Bitmap> m_bitmap;
    // The windows the picture showed, to notice one that went without hiding first.
    std::vector<std::weak_ptr<Window>> m_windows;
    // What a frame draws, recorded again for each frame into the room the last one took.
    DrawingContext m_recording;
    Work m_work;
};

} // namespace kit::ui
