#pragma once

// One page of the paging ad banner: an ad's image (loaded when the page is given the ad) or its
// line of coloured text, in a transparent button that covers the page and takes the taps. A page
// tells the banner when its ad can be shown and when it was tapped. A page of an ad that is neither
// an image nor a text stays empty and never becomes ready.

#include "Connect/ImageDownloader.h"

#include "kit/ui/View.h"

#include <memory>

namespace zelmora {

class ZMAd;
class ZMAdCell;

class ZMAdCellDelegate {
public:
    virtual ~ZMAdCellDelegate() = default;
    virtual void adCellIsReadyToShow(ZMAdCell& cell) = 0;
    virtual void adCellIsClicked(ZMAdCell& cell) = 0;
};

class ZMAdCell final : public kit::ui::View, public ImageDownloaderDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int kContentViewTag = 1000;
    static constexpr int kTapButtonTag = 1001;

    static std::shared_ptr<ZMAdCell> create(kit::ui::Rect frame);
    ZMAdCell(Private, kit::ui::Rect frame);
    ~ZMAdCell() override;

    void setAdInfo(std::shared_ptr<ZMAd> adInfo);
    const std::shared_ptr<ZMAd>& adInfo() const { return m_adInfo; }
    void setDelegate(std::weak_ptr<ZMAdCellDelegate> delegate) { m_delegate = std::move(delegate); }

    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;
    void appImageLoadFailedWithTag(const std::string& error, uint32_t tag) override;

private:
    void addTapButton();
    void setContentView();
    void putContentView(const std::shared_ptr<kit::ui::View>& content);
    void showImage();
    void showText();
    void startDownloadImage();
    void notifyAdIsReady();
    void notifyAdIsClicked();

    std::weak_ptr<ZMAdCellDelegate> m_delegate;
    std::shared_ptr<ImageDownloader> m_imageDownloader;
    std::shared_ptr<ZMAd> m_adInfo;
};

} // namespace zelmora
