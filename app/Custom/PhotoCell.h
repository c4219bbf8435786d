#pragma once

// One thumbnail of a photo strip: the placeholder picture under a button, inset by 2 points, that
// shows the photo once its download arrives. The owner sets the button's tag and target.

#include "Connect/ImageDownloader.h"

#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit::ui {
class Button;
class ImageView;
} // namespace kit::ui

namespace zelmora {

class PhotoCell final : public kit::ui::View, public ImageDownloaderDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<PhotoCell> create(kit::ui::Rect frame);
    PhotoCell(Private, kit::ui::Rect frame);
    ~PhotoCell() override;

    const std::shared_ptr<kit::ui::Button>& contactButton() const { return m_contactButton; }
    // Replaces a running download with one of `url`.
    void downLoadImageWithUrl(const std::string& url);

    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;
    void appImageLoadFailedWithTag(const std::string& error, uint32_t tag) override;

private:
    void buildSubviews();

    std::shared_ptr<kit::ui::ImageView> m_defaultImageView;
    std::shared_ptr<kit::ui::Button> m_contactButton;
    std::shared_ptr<ImageDownloader> m_imageDownLoader;
};

} // namespace zelmora
