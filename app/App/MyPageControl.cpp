/*
 * Draws a page control's dots as image views laid over the control once at least one image is set.
 * Setting an image, or the end of a touch, redraws them through updateDots, which first matches
 * the number of views to the pages and then picks each view's image. Nothing here reacts to a page
 * set from code, so the caller has to call updateDots after that.
 */
#include "App/MyPageControl.h"

#include "kit/ui/ImageView.h"

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr double kDotSize = 7;

} // namespace

std::shared_ptr<MyPageControl> MyPageControl::create(Rect frame)
{
    return std::make_shared<MyPageControl>(frame);
}

MyPageControl::MyPageControl(Rect frame)
    : PageControl(frame)
{
}

void MyPageControl::setImagePageStateNormal(std::shared_ptr<Image> image)
{
    m_imagePageStateNormal = std::move(image);
    updateDots();
}

void MyPageControl::setImagePageStateHighlighted(std::shared_ptr<Image> image)
{
    m_imagePageStateHighlighted = std::move(image);
    updateDots();
}

void MyPageControl::updateDots()
{
    if (!m_imagePageStateNormal && !m_imagePageStateHighlighted)
        return;
    layOutDots();
    for (size_t i = 0; i < m_dots.size(); ++i)
        m_dots[i]->setImage(int(i) == currentPage() ? m_imagePageStateNormal : m_imagePageStateHighlighted);
}

// One dot view per page, centred in the control on the platform's 16-point spacing.
void MyPageControl::layOutDots()
{
    while (m_dots.size() > size_t(numberOfPages())) {
        m_dots.back()->removeFromSuperview();
        m_dots.pop_back();
    }
    while (m_dots.size() < size_t(numberOfPages())) {
        m_dots.push_back(ImageView::create());
        addSubview(m_dots.back());
    }
    // Each dot sits in the middle of a 16-point slot: (16 - 7) / 2 leaves 4.5 points on either
    // side.
    double left = (bounds().width() - sizeForNumberOfPages(numberOfPages()).width) / 2;
    for (size_t i = 0; i < m_dots.size(); ++i)
        m_dots[i]->setFrame({ left + 16.0 * double(i) + (16 - kDotSize) / 2, (bounds().height() - kDotSize) / 2, kDotSize, kDotSize });
}

void MyPageControl::endTrackingWithTouch(Touch* touch)
{
    // The base class handles the touch first, since it may change the current page that updateDots
    // reads.
    PageControl::endTrackingWithTouch(touch);
    updateDots();
}

} // namespace zelmora
