#include "kit/ui/ImageView.h"

#include "kit/media/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <algorithm>

namespace kit::ui {

std::shared_ptr<ImageView> ImageView::create(Rect frame)
{
    return std::make_shared<ImageView>(frame);
}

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

ImageView::~ImageView()
{
    if (m_animationEnd)
        RunLoop::main().cancel(m_animationEnd);
}

void ImageView::setImage(std::shared_ptr<Image> image)
{
    auto before = m_image.image();
    keep(m_image, std::move(image));
    if (m_image.image() != before)
        setNeedsDisplay();
}

void ImageView::setHighlightedImage(std::shared_ptr<Image> image)
{
    auto before = m_highlightedImage.image();
    keep(m_highlightedImage, std::move(image));
    if (m_highlightedImage.image() != before)
        screenChanged();
}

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

Rect ImageView::placedImageRect(ContentMode mode, Size image, Rect box)
{
    if (image.width <= 0 || image.height <= 0)
        return box;
    double scaleX = box.width() / image.width, scaleY = box.height() / image.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return box;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        double scale = mode == ContentMode::ScaleAspectFit ? std::min(scaleX, scaleY) : std::max(scaleX, scaleY);
        Size size { image.width * scale, image.height * scale };
        return { box.minX() + (box.width() - size.width) / 2, box.minY() + (box.height() - size.height) / 2, size.width,
            size.height };
    }
    default:
        break;
    }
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

void ImageView::layoutSubviews()
{
    View::layoutSubviews();
    for (auto* kept : { &m_image, &m_highlightedImage }) {
        auto before = kept->image();
        if (before)
            kept->fit(drawnSize(*before));
        if (kept->image() != before)
            setNeedsDisplay();
    }
    fitAnimationImages();
}

Size ImageView::drawnSize(const Image& image) const
{
    Size box = bounds().size;
    if (box.width <= 0 || box.height <= 0)
        return {};
    Size drawn = placedImageRect(contentMode(), image.size(), { { 0, 0 }, box }).size;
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
    Size drawn = image ? drawnSize(*image) : Size {};
    kept.set(std::move(image), drawn);
}

void ImageView::fitAnimationImages()
{
    m_animationImages.clear();
    for (auto& frame : m_animationFrames) {
        if (auto image = frame.image())
            frame.fit(drawnSize(*image));
        m_animationImages.push_back(frame.image());
    }
}

void ImageView::startAnimating()
{
    if (m_animationImages.empty())
        return;
    stopAnimating();
    m_animating = true;
    if (m_animationRepeatCount <= 0)
        return;
    double cycle = m_animationDuration > 0 ? m_animationDuration : double(m_animationImages.size()) / 30;
    m_animationEnd = RunLoop::main().postAfter(cycle * m_animationRepeatCount, [weak = weakSelf<ImageView>()] {
        if (auto self = weak.lock()) {
            self->m_animationEnd = 0;
            self->m_animating = false;
        }
    });
}

void ImageView::stopAnimating()
{
    if (m_animationEnd)
        RunLoop::main().cancel(m_animationEnd);
    m_animationEnd = 0;
    m_animating = false;
}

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
