#pragma once

// The older single-ad banner, a small screen whose view a host embeds: for the host's position it
// asks for one ad and shows it as a line of coloured text over a background picture (text mode)
// or as an image (image mode). The layout is built once, in the mode set when the view loads; a
// reply may switch the mode afterwards, and an image ad in a banner built for text then shows only
// the background. A tap on an image banner's rightmost 50 points closes the ad; any other tap opens
// its web page ("www") or reports the click and opens its screen ("view").
//
// Ownership: the banner owns its requests, its image download and its views; the host and the
// screen whose navigation receives the web page are weak links.

#include "Connect/ImageDownloader.h"
#include "Handoff/SingleAdBanner.h"
#include "Parent/ATViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit::ui {
class GestureRecognizer;
class ImageView;
class Label;
} // namespace kit::ui

namespace zelmora {

struct SingleAdReply;

class ZMAdmobViewController final : public ATViewController, public SingleAdBanner, public ImageDownloaderDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kCloseAreaWidth = 50;

    static std::shared_ptr<ZMAdmobViewController> create();
    explicit ZMAdmobViewController(Private);
    ~ZMAdmobViewController() override;

    void viewDidLoad() override;

    void setAdmobType(int admobType) { m_admobType = admobType; }
    void setAdPosition(int32_t adPosition) { m_adPosition = adPosition; }
    void setRootViewController(std::weak_ptr<kit::ui::ViewController> root) { m_rootViewController = std::move(root); }
    void setDelegate(std::weak_ptr<ZMAdMobDelegate> delegate) { m_delegate = std::move(delegate); }
    void setBgImage(std::shared_ptr<kit::ui::Image> bgImage) { m_bgImage = std::move(bgImage); }

    std::shared_ptr<kit::ui::View> bannerView() override { return view(); }
    void startRequest() override;
    void stopRequest() override;
    uint32_t suggestHeight() const override { return m_suggestHeight; }
    bool isAdShown() const override { return m_isAdShown; }
    void setIsAdShown(bool isAdShown) override { m_isAdShown = isAdShown; }

    void pullAd();
    void adPullReturned(const kit::Value& value);
    void closeAdView();
    void adClick();

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;

private:
    void buildTextLayout();
    void buildImageLayout();
    void readAppearance(const SingleAdReply& reply);
    void handleSingleTap(kit::ui::GestureRecognizer& recognizer);
    void openWebPage();
    void openScreen();
    void sendStatisticsRequest();
    void cancelLoads();
    void tellHost(void (ZMAdMobDelegate::*event)());

    std::string m_adStatus;
    std::string m_actionType;
    std::string m_target;
    std::string m_imageUrl;
    std::shared_ptr<ImageDownloader> m_imageDownloader;
    std::weak_ptr<ZMAdMobDelegate> m_delegate;
    std::weak_ptr<kit::ui::ViewController> m_rootViewController;
    uint32_t m_adID = 0;
    int32_t m_adPosition = 0;
    std::shared_ptr<kit::ui::ImageView> m_imageView;
    uint32_t m_suggestHeight = 40;
    int m_admobType = kImageMode;
    std::shared_ptr<kit::ui::Label> m_label;
    std::shared_ptr<kit::ui::Image> m_bgImage;
    bool m_isAdShown = false;
};

} // namespace zelmora
