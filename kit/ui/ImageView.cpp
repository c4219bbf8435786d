#include "kit/ui/ImageView.h"

#include "kit/media/Image.h"
#include "kit/ui/Label.h"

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
    view->m_image = std::move(image);
    view->m_highlightedImage = std::move(highlightedImage);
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
    changeDrawn(m_image, std::move(image));
}

std::shared_ptr<Image> ImageView::displayedImage() const
{
    if (m_highlighted && m_highlightedImage)
        return m_highlightedImage;
    // An animating view shows its frames instead of its image; a picture of it shows the first.
    if (m_animating && !m_animationImages.empty())
        return m_animationImages.front();
    return m_image;
}

void ImageView::startAnimating()
{
    if (m_animationImages.empty())
        return;
    stopAnimating();
    changeDrawn(m_animating, true);
    if (m_animationRepeatCount <= 0)
        return;
    double cycle = m_animationDuration > 0 ? m_animationDuration : double(m_animationImages.size()) / 30;
    m_animationEnd = RunLoop::main().postAfter(cycle * m_animationRepeatCount, [weak = weakSelf<ImageView>()] {
        if (auto self = weak.lock()) {
            self->m_animationEnd = 0;
            self->changeDrawn(self->m_animating, false);
        }
    });
}

void ImageView::stopAnimating()
{
    if (m_animationEnd)
        RunLoop::main().cancel(m_animationEnd);
    m_animationEnd = 0;
    changeDrawn(m_animating, false);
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
