/*
 * Keeps a plain picture, a highlighted one and a list of animation frames, and picks the one the
 * screen shows. Setters and layout both measure a picture through drawnSize and placedRect, so
 * what is kept follows the view's size, content mode and zoom. While an animation runs, shownImage
 * asks the frame sequence registered with the shared DisplayCycle which frame is due; otherwise it
 * falls back to displayedImage. The painted area depends on that choice, so changes of picture are
 * announced with screenChanged. A run with a repeat count also has a task on the main run loop
 * that ends it.
 */
#include "kit/ui/ImageView.h"

#include "kit/foundation/Clock.h"
#include "kit/media/Image.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/FrameSequence.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <algorithm>

namespace kit::ui {

std::shared_ptr<ImageView> ImageView::create(Rect frame)
{
    return std::make_shared<ImageView>(frame);
}

// The frame gets the image's size before the pictures are set, because setImage measures against
// the bounds. Without an image the frame stays empty.
std::shared_ptr<ImageView> ImageView::create(std::shared_ptr<Image> image, std::shared_ptr<Image> highlightedImage)
{
    Rect frame;
    if (image)
        frame.size = image->size();
    auto view = std::make_shared<ImageView>(frame);
    view->setImage(std::move(image));
    view->setHighlightedImage(std::move(highlightedImage));
    return view;
}

ImageView::ImageView(Rect frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

// A pending end task holds the view only weakly, but it would stay queued until its time if it
// were not cancelled here.
ImageView::~ImageView()
{
    if (m_animationEnd)
        RunLoop::main().cancel(m_animationEnd);
}

void ImageView::setImage(std::shared_ptr<Image> image)
{
    if (image == m_image.image())
        return;
    // Must come before the swap, while paintedBounds still answers for the old image.
    screenChanged(); // Where the image before spilled over the bounds.
    auto before = m_image.image();
    keep(m_image, std::move(image));
    if (m_image.image() != before)
        setNeedsDisplay();
}

void ImageView::setHighlightedImage(std::shared_ptr<Image> image)
{
    if (image == m_highlightedImage.image())
        return;
    // Called on both sides of the change, since the old and the new picture may spill over
    // different areas.
    screenChanged();
    keep(m_highlightedImage, std::move(image));
    screenChanged();
}

// Replaces all frames at once. A null image keeps its place in the list, so frame numbers still
// match positions.
void ImageView::setAnimationImages(std::vector<std::shared_ptr<Image>> images)
{
    m_animationFrames.assign(images.size(), {});
    for (size_t i = 0; i < images.size(); ++i)
        keep(m_animationFrames[i], std::move(images[i]));
    fitAnimationImages();
}

std::shared_ptr<Image> ImageView::displayedImage() const
{
    if (m_highlighted && highlightedImage())
        return highlightedImage();
    return image();
}

void ImageView::layoutSubviews()
{
    View::layoutSubviews();
    for (auto* kept : { &m_image, &m_highlightedImage }) {
        // Holding the old pointer keeps that image alive, so the comparison after the fit cannot
        // be fooled by a reused address.
        auto before = kept->image();
        if (before)
            kept->fit(drawnSize(*before));
        if (kept->image() != before)
            setNeedsDisplay();
    }
    fitAnimationImages();
}

// An empty box gives an empty size, which also guards the divisions below. Example: a 100x50 image
// fitted by aspect into 50x50 bounds covers 50x25; if the frame is 100x100 the zoom is 2 and the
// result 100x50, and a direct scroll view parent with maximum zoom 3 raises it to 150x75. Zooms
// below 1 are ignored.
Size ImageView::drawnSize(const Image& image) const
{
    Size box = bounds().size;
    if (box.width <= 0 || box.height <= 0)
        return {};
    Size drawn = placedRect(contentMode(), image.size(), { { 0, 0 }, box }).size;
    Size shown = frame().size; // Larger than the bounds while a scroll view zooms this view.
    double zoomX = std::max(1.0, shown.width / box.width), zoomY = std::max(1.0, shown.height / box.height);
    if (auto scrollView = std::dynamic_pointer_cast<ScrollView>(superview())) {
        zoomX = std::max(zoomX, scrollView->maximumZoomScale());
        zoomY = std::max(zoomY, scrollView->maximumZoomScale());
    }
    return { drawn.width * zoomX, drawn.height * zoomY };
}

void ImageView::keep(KeptImage& kept, std::shared_ptr<Image> image)
{
    // Measured before the move below empties the pointer.
    Size drawn = image ? drawnSize(*image) : Size {};
    kept.set(std::move(image), drawn);
}

void ImageView::fitAnimationImages()
{
    // The list is rebuilt whole, because a fit may leave a frame with another image object than
    // before.
    m_animationImages.clear();
    for (auto& frame : m_animationFrames) {
        if (auto image = frame.image())
            frame.fit(drawnSize(*image));
        m_animationImages.push_back(frame.image());
    }
}

std::shared_ptr<Image> ImageView::shownImage() const
{
    if (!m_animating || !m_frames || m_animationImages.empty())
        return displayedImage();
    // The sequence keeps the count it was started with, while setAnimationImages may since have
    // shortened the list, so the index is held to the last image.
    size_t frame = m_frames->frameAt(DisplayCycle::shared().frameTime());
    return m_animationImages[std::min(frame, m_animationImages.size() - 1)];
}

void ImageView::startAnimating()
{
    if (m_animationImages.empty())
        return;
    // Drops an earlier run and its end task, which would otherwise cut the new run short.
    stopAnimating();
    m_animating = true;
    // Example: 15 images with no duration give a cycle of 0.5 s, 1/30 s each; 4 images over 2 s
    // repeated 3 times show 0.5 s each and end after 6 s. A negative repeat count runs on like 0.
    double cycle = m_animationDuration > 0 ? m_animationDuration : double(m_animationImages.size()) / 30;
    m_frames = std::make_shared<FrameSequence>(weakSelf<ImageView>(), Clock::current().monotonic(),
        cycle / double(m_animationImages.size()), m_animationImages.size(), std::max(0, m_animationRepeatCount));
    DisplayCycle::shared().addAnimation(m_frames);
    screenChanged();
    if (m_animationRepeatCount <= 0)
        return;
    m_animationEnd = RunLoop::main().postAfter(cycle * m_animationRepeatCount, [weak = weakSelf<ImageView>()] {
        if (auto self = weak.lock()) {
            // Cleared first, so that stopAnimating does not cancel the task that is now running.
            self->m_animationEnd = 0;
            self->stopAnimating();
        }
    });
}

void ImageView::stopAnimating()
{
    if (m_animationEnd)
        RunLoop::main().cancel(m_animationEnd);
    m_animationEnd = 0;
    if (m_frames) {
        DisplayCycle::shared().removeAnimation(m_frames.get());
        // Reset before screenChanged, so that shownImage already falls back to the still image
        // although m_animating is still set.
        m_frames.reset();
        screenChanged(); // The image shows again, or nothing.
    }
    m_animating = false;
}

Rect ImageView::placedRect(ContentMode mode, Size image, Rect box)
{
    // An image without area would divide by zero below.
    if (image.width <= 0 || image.height <= 0)
        return box;
    double scaleX = box.width() / image.width, scaleY = box.height() / image.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return box;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // Example: a 200x100 image in a 100x100 box has scales 0.5 and 1. Fit takes 0.5 and gives
        // 100x50 at y 25; fill takes 1 and gives 200x100 at x -50, past both sides.
        double scale = mode == ContentMode::ScaleAspectFit ? std::min(scaleX, scaleY) : std::max(scaleX, scaleY);
        Size size { image.width * scale, image.height * scale };
        return { box.minX() + (box.width() - size.width) / 2, box.minY() + (box.height() - size.height) / 2, size.width,
            size.height };
    }
    default:
        break;
    }
    // The other modes keep the image's own size: it starts centred, and each edge the mode names
    // then overrides one axis.
    double x = box.minX() + (box.width() - image.width) / 2, y = box.minY() + (box.height() - image.height) / 2;
    if (mode == ContentMode::Left || mode == ContentMode::TopLeft || mode == ContentMode::BottomLeft)
        x = box.minX();
    if (mode == ContentMode::Right || mode == ContentMode::TopRight || mode == ContentMode::BottomRight)
        x = box.maxX() - image.width;
    if (mode == ContentMode::Top || mode == ContentMode::TopLeft || mode == ContentMode::TopRight)
        y = box.minY();
    if (mode == ContentMode::Bottom || mode == ContentMode::BottomLeft || mode == ContentMode::BottomRight)
        y = box.maxY() - image.height;
    return { x, y, image.width, image.height };
}

// The image spills over the view's bounds where its content mode puts it, unless the view clips.
Rect ImageView::paintedBounds() const
{
    auto shown = shownImage();
    Rect box = bounds();
    if (!shown || clipsToBounds())
        return box;
    Rect image =
        placedRect(contentMode(), shown->size(), { 0, 0, box.width(), box.height() }).offsetBy(box.minX(), box.minY());
    // The union of box and image, so the view's own area counts even where a small image leaves it
    // bare.
    double left = std::min(box.minX(), image.minX()), top = std::min(box.minY(), image.minY());
    return { left, top, std::max(box.maxX(), image.maxX()) - left, std::max(box.maxY(), image.maxY()) - top };
}

// Ignores the offered size and the animation, so the answer does not change from frame to frame.
Size ImageView::sizeThatFits(Size) const
{
    auto shown = displayedImage();
    return shown ? shown->size() : Size {};
}

std::vector<std::string> ImageView::debugAttributes() const
{
    std::vector<std::string> words;
    if (auto shown = displayedImage()) {
        Size size = shown->size();
        // A nameless image is told by its size, with fractions cut off: 10.5 by 20 reads 10x20.
        if (!shown->name().empty())
            words.push_back("image=" + quotedText(shown->name()));
        else
            words.push_back("image=" + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
    }
    if (m_animating)
        words.push_back("animating");
    auto base = View::debugAttributes();
    words.insert(words.end(), base.begin(), base.end());
    return words;
}

} // namespace kit::ui
