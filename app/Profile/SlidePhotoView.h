#pragma once

// A zoomable page that loads one large image by itself, with a spinner while it loads. A pinch
// that ends outside 0.5 to 2.0 settles back into that range; a double tap zooms between 1.0 and
// 2.0; a single tap hides or shows the bars of the pager it belongs to.

#include "Connect/ImageDownloader.h"
#include "Profile/PhotoImageViewDelegate.h"

#include "kit/ui/ScrollView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit::ui {
class ActivityIndicatorView;
class ImageView;
}

namespace zelmora {

class SlidePhotoView final : public kit::ui::ScrollView, public kit::ui::ScrollViewDelegate, public ImageDownloaderDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kMinimumZoom = 0.5;
    static constexpr double kMaximumZoom = 2.5;
    static constexpr double kSettledMaximumZoom = 2.0;

    static std::shared_ptr<SlidePhotoView> create(kit::ui::Rect frame);
    SlidePhotoView(Private, kit::ui::Rect frame);
    ~SlidePhotoView() override;

    void setLargeImageURL(std::string url) { m_largeImageURL = std::move(url); }
    void setParentViewCtr(std::weak_ptr<PhotoImageViewDelegate> parent) { m_parentViewCtr = std::move(parent); }

    // Starts the download of largeImageURL unless one runs.
    void loadLargePhoto();
    void stopDownloadPhoto();

    std::shared_ptr<kit::ui::View> viewForZoomingInScrollView(kit::ui::ScrollView&) override;
    void scrollViewDidEndZooming(kit::ui::ScrollView&, kit::ui::View*, double scale) override;
    void touchesBegan(const kit::ui::TouchSet& touches, const kit::ui::Event* event) override;
    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;
    void appImageLoadFailedWithTag(const std::string& error, uint32_t tag) override;

private:
    void buildSubviews();

    std::shared_ptr<kit::ui::ActivityIndicatorView> m_activityView;
    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::string m_largeImageURL;
    std::shared_ptr<ImageDownloader> m_imageDownloader;
    std::weak_ptr<PhotoImageViewDelegate> m_parentViewCtr;
};

} // namespace zelmora
