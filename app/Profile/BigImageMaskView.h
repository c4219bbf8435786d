#pragma once

// A window-wide layer that grows a thumbnail from its place on the screen to full size over a
// black background, loads the large image with a progress box, and on a tap shrinks it back and
// hides itself. The opener adds it to the window hidden, and for each use unhides it, sets
// orginRect and the thumbnail, then calls showBigImageView() and setLargeImageUrl().

#include "Connect/ImageDownloader.h"
#include "Handoff/BigImageViewer.h"

#include "kit/ui/ScrollView.h"

#include <memory>
#include <string>

namespace kit::ui {
class ImageView;
}

namespace zelmora {

class ZMProgressView;

class BigImageMaskView final : public kit::ui::ScrollView,
                               public kit::ui::ScrollViewDelegate,
                               public ImageDownloaderDelegate,
                               public BigImageViewer {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kAnimationDuration = 0.3;

    static std::shared_ptr<BigImageMaskView> create(kit::ui::Rect frame);
    BigImageMaskView(Private, kit::ui::Rect frame);
    ~BigImageMaskView() override;

    void setOrginRect(kit::ui::Rect rect) override { m_orginRect = rect; }

    std::shared_ptr<kit::ui::View> maskView() override { return sharedSelf<BigImageMaskView>(); }
    void setThumbnail(std::shared_ptr<kit::ui::Image> image) override;
    void showBigImageView() override;
    void setLargeImageUrl(std::string url) override;
    void endBigImageView();
    void handleDoubleTap();

    void touchesEnded(const kit::ui::TouchSet& touches, const kit::ui::Event* event) override;
    std::shared_ptr<kit::ui::View> viewForZoomingInScrollView(kit::ui::ScrollView&) override;
    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;
    void appImageLoadFailedWithTag(const std::string& error, uint32_t tag) override;
    void appImageRecived(uint32_t tag, float progress) override;

private:
    void buildSubviews();
    void stopDownload();

    std::shared_ptr<ZMProgressView> m_zmProgressView;
    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::shared_ptr<kit::ui::View> m_bgView;
    std::string m_largeImageUrl;
    std::shared_ptr<ImageDownloader> m_imageDownload;
    kit::ui::Rect m_orginRect;
};

} // namespace zelmora
