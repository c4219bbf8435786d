#pragma once

// Couple face (screen code 513): the member's photo beside the photo of a candidate partner the
// service chose for how much the two faces look like a couple, with the service's score. Up to 30
// candidates come at once; the next button steps through them, the greet button greets the one
// shown, its photo opens its profile, the camera button matches another own photo by uploading it,
// and the screen can be sent to the messenger as a picture. While the service works the two frames
// wiggle and two small hearts beat; every answer waits for the end of the current wiggle.
//
// When the service has no photo of the member, the picker opens by itself and the first upload
// makes the picked photo the member's avatar.

#include "Connect/IconDownloader.h"
#include "Connect/ImageDownloader.h"
#include "Parent/ATViewController.h"

#include "kit/foundation/Value.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class Button;
class ImageView;
class Label;
} // namespace kit::ui

namespace zelmora {

class MessengerShareSheet;

class CoupleViewController final : public ATViewController,
                                   public IconDownloaderDelegate,
                                   public ImageDownloaderDelegate {
public:
    static constexpr int32_t kAdTag = 513;
    static constexpr double kWiggleSeconds = 0.7;
    static constexpr double kWiggleRepeats = 2;
    static constexpr double kWiggleAngle = 0.55;
    static constexpr const char* kWiggleKey = "wiggle";

    static std::shared_ptr<CoupleViewController> create();
    CoupleViewController();
    ~CoupleViewController() override;

    void viewDidLoad() override;

    // "title\n88%" for a score of 0.876.
    static std::string scoreText(float score);

    void getCouple();
    void getCoupleReturn(const kit::Value& value);
    void getCoupleFailed(const std::string& error);
    void loadPhotoAction();
    void loadPhoto(std::shared_ptr<kit::ui::Image> photo);
    void loadPhotoReturn(const kit::Value& value);
    void loadPhotoFailed(const std::string& error);
    void nextUser();
    void nextAction();
    void sayHiAction();
    void userInfoAction();
    void shareBtnDown();

    void loading();
    void setStatusStart();
    void startAnimation();
    void setStopWithImage(std::shared_ptr<kit::ui::Image> image, std::string tipText);
    void setStatusStop();
    // The member's frame finished a wiggle (`finished`) or was cut short.
    void wiggleDidStop(bool finished);

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;
    void appImageLoadFail(kit::ui::IndexPath) override { m_iconDownloader.reset(); }
    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;
    void appImageLoadFailedWithTag(const std::string& error, uint32_t tag) override;
    void sendFateSuccessed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog) override;
    void sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog, const std::string& error,
        int retcode) override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
        const std::string& error) override;

private:
    class WiggleWatcher;

    void layoutMask();
    void layoutFrames(double y);
    void layoutHearts();
    void showOwnPhoto();
    std::shared_ptr<kit::ui::Button> yellowButton(kit::ui::Rect frame, const char* titleKey);
    std::shared_ptr<kit::ui::ImageView> photoFrame(double x, double y);
    void candidatesArrived(const kit::Value& value);
    void resendFate(const ParameterList& suffix);
    void sendScreenToMessenger(int scene);
    void beatHearts(bool beating);
    uint32_t candidateUid() const;

    bool m_stop = false;
    bool m_loadPhoto = false;
    bool m_setAvatar = false;
    bool m_waiting = false;
    std::shared_ptr<kit::ui::ImageView> m_maskImageView;
    std::shared_ptr<kit::ui::ImageView> m_imageViewBg_m;
    std::shared_ptr<kit::ui::ImageView> m_imageViewBg_y;
    std::shared_ptr<kit::ui::ImageView> m_imageView_m;
    std::shared_ptr<kit::ui::ImageView> m_imageView_y;
    std::shared_ptr<kit::ui::ImageView> m_imageView_score;
    std::shared_ptr<kit::ui::ImageView> m_imageView_heart_m;
    std::shared_ptr<kit::ui::ImageView> m_imageView_heart_y;
    std::shared_ptr<kit::ui::Button> m_nextButton;
    std::shared_ptr<kit::ui::Button> m_sayHiButton;
    std::shared_ptr<kit::ui::Button> m_photoButton;
    std::shared_ptr<kit::ui::Button> m_userInfoButton;
    std::shared_ptr<IconDownloader> m_iconDownloader;
    std::shared_ptr<ImageDownloader> m_imageDownloader;
    std::deque<kit::Value> m_entries;
    std::shared_ptr<kit::ui::Label> m_tipLabel;
    std::shared_ptr<kit::ui::Label> m_scoreLabel;
    std::shared_ptr<kit::ui::Image> m_image_y;
    std::string m_tipText;
    std::optional<kit::Value> m_actionDict;
    std::shared_ptr<MessengerShareSheet> m_shareSheet;
    std::shared_ptr<WiggleWatcher> m_wiggleWatcher;
};

} // namespace zelmora
