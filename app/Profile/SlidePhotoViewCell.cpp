/*
 * Shows one photo and keeps its loading indicator in step with the load. The image comes either
 * from outside, through setImage and setProgress, or from the page's own downloader, whose success
 * and progress callbacks end in the same two methods. m_showProgress chooses between the spinner
 * and the progress box. Taps are told apart by two recognizers: one reports to a weakly held
 * delegate, the other changes the zoom.
 */
#include "Profile/SlidePhotoViewCell.h"

#include "Common/ZMProgressView.h"
#include "Profile/PhotoProgressBox.h"

#include "kit/foundation/Localized.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TapGestureRecognizer.h"

namespace zelmora {

namespace {

using kit::ui::AutoresizingMask;

// With all four margins flexible, the spinner and the box stay centred when the page is resized.
constexpr AutoresizingMask kFlexibleMargins = AutoresizingMask::FlexibleLeftMargin | AutoresizingMask::FlexibleRightMargin
    | AutoresizingMask::FlexibleTopMargin | AutoresizingMask::FlexibleBottomMargin;

} // namespace

std::shared_ptr<SlidePhotoViewCell> SlidePhotoViewCell::create(kit::ui::Rect frame)
{
    auto cell = std::make_shared<SlidePhotoViewCell>(Private {}, frame);
    cell->setDelegate(cell->weakSelf<SlidePhotoViewCell>());
    cell->buildSubviews(); // Subviews link back to their superview, which needs the shared owner.
    cell->addTapRecognizers();
    return cell;
}

SlidePhotoViewCell::SlidePhotoViewCell(Private, kit::ui::Rect frame)
    : ScrollView(frame)
{
    setMinimumZoomScale(1.0);
    setMaximumZoomScale(kMaximumZoom);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
}

SlidePhotoViewCell::~SlidePhotoViewCell()
{
    if (m_imageDownLoader)
        m_imageDownLoader->cancelDownload();
}

void SlidePhotoViewCell::buildSubviews()
{
    m_imageView = kit::ui::ImageView::create(bounds());
    m_imageView->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    m_imageView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    addSubview(m_imageView);
    m_activityView = kit::ui::ActivityIndicatorView::create(kit::ui::ActivityIndicatorViewStyle::WhiteLarge);
    m_activityView->setCenter({ bounds().width() / 2, bounds().height() / 2 });
    m_activityView->setAutoresizingMask(kFlexibleMargins);
    addSubview(m_activityView);
}

void SlidePhotoViewCell::addTapRecognizers()
{
    // The page holds its recognizers, so a strong pointer in their actions would form a cycle and
    // keep the page alive.
    auto weak = weakSelf<SlidePhotoViewCell>();
    auto doubleTap = kit::ui::TapGestureRecognizer::create();
    doubleTap->setNumberOfTapsRequired(2);
    doubleTap->addTarget([weak] {
        if (auto self = weak.lock())
            self->handleDoubleTap();
    });
    auto singleTap = kit::ui::TapGestureRecognizer::create();
    singleTap->addTarget([weak] {
        if (auto self = weak.lock())
            self->handleSingleTap();
    });
    // Without this the first tap of a double tap would already toggle the bars; the price is a
    // short wait before a single tap acts.
    singleTap->requireGestureRecognizerToFail(doubleTap);
    addGestureRecognizer(singleTap);
    addGestureRecognizer(doubleTap);
}

// Builds the progress box at most once. Later calls, and a call with false, change only the flag
// and leave an existing box as it is.
void SlidePhotoViewCell::setShowProgress(bool show)
{
    m_showProgress = show;
    if (!show || m_zmProgressView)
        return;
    m_zmProgressView = PhotoProgressBox::centredIn(bounds());
    m_zmProgressView->setAutoresizingMask(kFlexibleMargins);
    m_zmProgressView->setZmDescStr(kit::localized("connect_loading"));
    m_zmProgressView->setZmPrgressStr(PhotoProgressBox::percent(0));
    addSubview(m_zmProgressView);
    // The box takes the spinner's place, so the two are not seen together.
    m_activityView->stopAnimating();
    m_activityView->setHidden(true);
}

// With forStateLoading the image is a placeholder and the page goes on looking busy; without it
// the image is final and both indicators go. A null image is passed on to the image view
// unchecked.
void SlidePhotoViewCell::setImage(std::shared_ptr<kit::ui::Image> image, bool forStateLoading)
{
    m_imageView->setImage(std::move(image));
    if (forStateLoading) {
        // With the progress box in use the box already shows that a load runs, so the spinner
        // stays off.
        if (!m_showProgress)
            m_activityView->startAnimating();
        return;
    }
    m_activityView->stopAnimating();
    hideProgress();
}

void SlidePhotoViewCell::setProgress(float fraction)
{
    // There is no box until setShowProgress(true) has been called; progress reported before that
    // is dropped.
    if (!m_zmProgressView)
        return;
    PhotoProgressBox::show(*m_zmProgressView, fraction);
    // 0.4 just updates the box, while 1.0 updates and then hides it, even if setImage has not been
    // called yet.
    if (fraction >= 1.0f)
        hideProgress();
}

void SlidePhotoViewCell::hideProgress()
{
    if (m_zmProgressView)
        m_zmProgressView->setHidden(true);
}

void SlidePhotoViewCell::downLoadImageWithUrl(const std::string& url)
{
    // A new address replaces a running load. The old one is cancelled first so that its image does
    // not arrive over the new one.
    if (m_imageDownLoader)
        m_imageDownLoader->cancelDownload();
    m_imageDownLoader = ImageDownloader::create();
    m_imageDownLoader->setDelegate(weakSelf<SlidePhotoViewCell>());
    m_imageDownLoader->startDownload(url);
}

void SlidePhotoViewCell::appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t)
{
    m_imageDownLoader = nullptr;
    setImage(image, false);
}

// A failed load leaves the picture already shown in place and only ends the indicators, so that
// the page stops looking busy.
void SlidePhotoViewCell::appImageLoadFailedWithTag(const std::string&, uint32_t)
{
    m_imageDownLoader = nullptr;
    m_activityView->stopAnimating();
    hideProgress();
}

void SlidePhotoViewCell::appImageRecived(uint32_t, float progress) { setProgress(progress); }

void SlidePhotoViewCell::handleSingleTap()
{
    if (auto delegate = m_photoImageViewDelegate.lock())
        delegate->setBarsHidden();
}

// Only a page at exactly 1.0 zooms in; one pinched to 1.4 goes back to 1.0.
void SlidePhotoViewCell::handleDoubleTap() { setZoomScale(zoomScale() == 1.0 ? kMaximumZoom : 1.0, true); }

void SlidePhotoViewCell::rotateToOrientation()
{
    // The zoom is reset first because it scales the image view and the content; the page-sized
    // content and frame set below are right only at 1.0.
    setZoomScale(1.0);
    setContentSize(bounds().size);
    setContentOffset({ 0, 0 });
    m_imageView->setFrame({ 0, 0, bounds().width(), bounds().height() });
}

std::shared_ptr<kit::ui::View> SlidePhotoViewCell::viewForZoomingInScrollView(kit::ui::ScrollView&) { return m_imageView; }

} // namespace zelmora
