/*
 * Shows one image in a scroll view that acts as its own delegate for zooming and for the download.
 * The address has to be set before loadLargePhoto, which starts the spinner and a downloader; a
 * callback or stopDownloadPhoto ends both. A non-null m_imageDownloader is the mark of a running
 * load.
 */
#include "Profile/SlidePhotoView.h"

#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Touch.h"

#include <algorithm>

namespace zelmora {

std::shared_ptr<SlidePhotoView> SlidePhotoView::create(kit::ui::Rect frame)
{
    auto page = std::make_shared<SlidePhotoView>(Private {}, frame);
    // weakSelf has an owner to refer to only after make_shared, so this cannot move into the
    // constructor.
    page->setDelegate(page->weakSelf<SlidePhotoView>());
    page->buildSubviews(); // Subviews link back to their superview, which needs the shared owner.
    return page;
}

SlidePhotoView::SlidePhotoView(Private, kit::ui::Rect frame)
    : ScrollView(frame)
{
    setMinimumZoomScale(kMinimumZoom);
    setMaximumZoomScale(kMaximumZoom);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
}

void SlidePhotoView::buildSubviews()
{
    m_imageView = kit::ui::ImageView::create(bounds());
    m_imageView->setContentMode(kit::ui::ContentMode::ScaleToFill);
    m_imageView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    addSubview(m_imageView);
    m_activityView = kit::ui::ActivityIndicatorView::create(kit::ui::ActivityIndicatorViewStyle::WhiteLarge);
    m_activityView->setCenter({ bounds().width() / 2, bounds().height() / 2 });
    addSubview(m_activityView);
}

// Cancels a load still running when the page goes away. It relies on create() having built the
// spinner, which stopDownloadPhoto uses unchecked.
SlidePhotoView::~SlidePhotoView() { stopDownloadPhoto(); }

void SlidePhotoView::loadLargePhoto()
{
    // A call during a load is ignored, even if the address has changed since. Both callbacks clear
    // the pointer, so a later call downloads again.
    if (m_imageDownloader)
        return;
    m_activityView->startAnimating();
    m_imageDownloader = ImageDownloader::create();
    m_imageDownloader->setDelegate(weakSelf<SlidePhotoView>());
    m_imageDownloader->startDownload(m_largeImageURL);
}

void SlidePhotoView::stopDownloadPhoto()
{
    m_activityView->stopAnimating();
    if (m_imageDownloader)
        m_imageDownloader->cancelDownload();
    m_imageDownloader = nullptr;
}

void SlidePhotoView::appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t)
{
    m_activityView->stopAnimating();
    m_imageView->setImage(image);
    m_imageDownloader = nullptr;
}

void SlidePhotoView::appImageLoadFailedWithTag(const std::string&, uint32_t)
{
    m_activityView->stopAnimating();
    // The image view keeps what it showed; clearing the pointer lets loadLargePhoto try again.
    m_imageDownloader = nullptr;
}

std::shared_ptr<kit::ui::View> SlidePhotoView::viewForZoomingInScrollView(kit::ui::ScrollView&) { return m_imageView; }

void SlidePhotoView::scrollViewDidEndZooming(kit::ui::ScrollView&, kit::ui::View*, double scale)
{
    // A pinch may reach 2.5 but settles lower: ending at 2.4 animates back to 2.0, while 0.8
    // stays. The comparison below also stops a further round once the scale is in range.
    const double settled = std::clamp(scale, kMinimumZoom, kSettledMaximumZoom);
    if (settled != scale)
        setZoomScale(settled, true);
}

void SlidePhotoView::touchesBegan(const kit::ui::TouchSet& touches, const kit::ui::Event* event)
{
    ScrollView::touchesBegan(touches, event);
    if (touches.empty())
        return;
    const int taps = touches.front()->tapCount();
    if (taps == 2) {
        // Any zoom other than exactly 1.0 returns to 1.0, so a page pinched to 1.5 goes back first
        // and needs another double tap to reach 2.0.
        setZoomScale(zoomScale() == 1.0 ? kSettledMaximumZoom : 1.0, true);
    } else if (taps == 1) {
        if (auto parent = m_parentViewCtr.lock())
            parent->setBarsHidden();
    }
}

} // namespace zelmora
