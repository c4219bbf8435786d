/*
 * Shows one picture by animating its image view between m_orginRect and the full bounds while a
 * black background fades with it. The thumbnail stays visible until the large image replaces it,
 * and a failed load simply leaves it there. m_imageDownload is set only while a load is under way:
 * success, failure, a new address, closing and destruction all clear it.
 */
#include "Profile/BigImageMaskView.h"

#include "Common/ZMProgressView.h"
#include "Profile/PhotoProgressBox.h"

#include "kit/ui/AnimationBlock.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Touch.h"

namespace zelmora {

std::shared_ptr<BigImageMaskView> BigImageMaskView::create(kit::ui::Rect frame)
{
    auto view = std::make_shared<BigImageMaskView>(Private {}, frame);
    // The view is its own scroll delegate, which is how viewForZoomingInScrollView() gets asked.
    // The weak link keeps it from owning itself.
    view->setDelegate(view->weakSelf<BigImageMaskView>());
    view->buildSubviews(); // Subviews link back to their superview, which needs the shared owner.
    return view;
}

BigImageMaskView::BigImageMaskView(Private, kit::ui::Rect frame)
    : ScrollView(frame)
{
}

BigImageMaskView::~BigImageMaskView() { stopDownload(); }

// The order of adding is the stacking order: background, picture, then the progress box in front.
void BigImageMaskView::buildSubviews()
{
    m_bgView = kit::ui::View::create(bounds());
    m_bgView->setBackgroundColor(kit::ui::Color::black());
    addSubview(m_bgView);
    m_imageView = kit::ui::ImageView::create(bounds());
    m_imageView->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    addSubview(m_imageView);
    m_zmProgressView = PhotoProgressBox::centredIn(bounds());
    m_zmProgressView->setHidden(true);
    addSubview(m_zmProgressView);
}

void BigImageMaskView::setThumbnail(std::shared_ptr<kit::ui::Image> image)
{
    m_imageView->setImage(std::move(image));
}

void BigImageMaskView::showBigImageView()
{
    // Start values are set outside the animation block and end values inside it. This also undoes
    // the previous use, which left the background at alpha 0.
    m_imageView->setFrame(m_orginRect);
    m_bgView->setAlpha(0);
    auto weak = weakSelf<BigImageMaskView>();
    kit::ui::AnimationBlock::run(kAnimationDuration, 0, kit::ui::AnimationOptions::None, [weak] {
        if (auto self = weak.lock()) {
            self->m_imageView->setFrame(self->bounds());
            self->m_bgView->setAlpha(1);
        }
    }, {});
}

void BigImageMaskView::setLargeImageUrl(std::string url)
{
    m_largeImageUrl = std::move(url);
    // Cancels the load of an earlier address first, so that its image cannot arrive over the new
    // one.
    stopDownload();
    PhotoProgressBox::show(*m_zmProgressView, 0);
    m_zmProgressView->setHidden(false);
    m_imageDownload = ImageDownloader::create();
    m_imageDownload->setTag(0);
    // The delegate is set before the start so that no callback is missed.
    m_imageDownload->setDelegate(weakSelf<BigImageMaskView>());
    m_imageDownload->startDownload(m_largeImageUrl);
}

// May be called at any time, also twice in a row, since an empty pointer is skipped.
void BigImageMaskView::stopDownload()
{
    if (m_imageDownload)
        m_imageDownload->cancelDownload();
    m_imageDownload = nullptr;
}

void BigImageMaskView::endBigImageView()
{
    m_imageView->setFrame(bounds());
    stopDownload();
    m_bgView->setAlpha(1);
    auto weak = weakSelf<BigImageMaskView>();
    kit::ui::AnimationBlock::run(kAnimationDuration, 0, kit::ui::AnimationOptions::None,
        [weak] {
            if (auto self = weak.lock()) {
                self->m_imageView->setFrame(self->m_orginRect);
                self->m_bgView->setAlpha(0);
            }
        },
        [weak](bool) {
            // Hiding waits for the completion, as hiding at once would cut off the shrinking.
            if (auto self = weak.lock())
                self->setHidden(true);
        });
}

// Any zoom other than exactly 1.0 goes back to 1.0, so 1.4 returns to 1.0 and only 1.0 goes to
// 2.0.
void BigImageMaskView::handleDoubleTap() { setZoomScale(zoomScale() == 1.0 ? 2.0 : 1.0, true); }

void BigImageMaskView::touchesEnded(const kit::ui::TouchSet& touches, const kit::ui::Event* event)
{
    ScrollView::touchesEnded(touches, event);
    if (!touches.empty() && touches.front()->tapCount() == 1)
        endBigImageView();
}

// Only the picture zooms; the background and the progress box keep their size.
std::shared_ptr<kit::ui::View> BigImageMaskView::viewForZoomingInScrollView(kit::ui::ScrollView&) { return m_imageView; }

void BigImageMaskView::appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t)
{
    m_imageDownload = nullptr;
    // A null image keeps the thumbnail. The tag is ignored because there is one download at a
    // time.
    if (image)
        m_imageView->setImage(image);
    m_zmProgressView->setHidden(true);
}

void BigImageMaskView::appImageLoadFailedWithTag(const std::string&, uint32_t)
{
    m_imageDownload = nullptr;
    m_zmProgressView->setHidden(true);
}

void BigImageMaskView::appImageRecived(uint32_t, float progress)
{
    PhotoProgressBox::show(*m_zmProgressView, progress);
    // Full progress hides the box without waiting for the image callback.
    if (progress >= 1.0f)
        m_zmProgressView->setHidden(true);
}

} // namespace zelmora
