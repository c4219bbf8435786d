#pragma once

// One zoomable page of the photo pager: the photo fitted into the page, a spinner or a progress
// box while the large image loads, a single tap for the pager's bars and a double tap that zooms
// between 1.0 and 2.0. The page is its own scroll view delegate.

#include "Connect/ImageDownloader.h"
#include "Profile/PhotoImageViewDelegate.h"

#include "kit/ui/ScrollView.h"

#include <memory>
#include <string>

namespace kit::ui {
class ActivityIndicatorView;
class ImageView;
}

namespace zelmora {

class ZMProgressView;

class SlidePhotoViewCell final : public kit::ui::ScrollView, public kit::ui::ScrollViewDelegate, public ImageDownloaderDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kMaximumZoom = 2.0;

    static std::shared_ptr<SlidePhotoViewCell> create(kit::ui::Rect frame);
    SlidePhotoViewCell(Private, kit::ui::Rect frame);
    ~SlidePhotoViewCell() override;

    void setImage(std::shared_ptr<kit::ui::Image> image, bool forStateLoading);
    void setShowProgress(bool show);
    // Loads the address with the page's own downloader and shows the image when it arrives.
    void downLoadImageWithUrl(const std::string& url);
    // The large image's progress: fills the box, writes the percentage, hides the box when done.
    void setProgress(float fraction);
    void hideProgress();

    void handleSingleTap();
    void handleDoubleTap();
    // Back to zoom 1.0 with the image filling the page, after the page changed its frame.
    void rotateToOrientation();

    void setPhotoImageViewDelegate(std::weak_ptr<PhotoImageViewDelegate> delegate)
    {
        m_photoImageViewDelegate = std::move(delegate);
    }

    std::shared_ptr<kit::ui::View> viewForZoomingInScrollView(kit::ui::ScrollView&) override;
    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;
    void appImageLoadFailedWithTag(const std::string& error, uint32_t tag) override;
    void appImageRecived(uint32_t tag, float progress) override;

private:
    void buildSubviews();
    void addTapRecognizers();

    std::shared_ptr<kit::ui::ActivityIndicatorView> m_activityView;
    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::weak_ptr<PhotoImageViewDelegate> m_photoImageViewDelegate;
    std::shared_ptr<ZMProgressView> m_zmProgressView;
    bool m_showProgress = false;
    std::shared_ptr<ImageDownloader> m_imageDownLoader;
};

} // namespace zelmora
