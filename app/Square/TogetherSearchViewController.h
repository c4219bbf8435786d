#pragma once

// Together, the square's pairing game: the service names a few members and their pictures come
// one at a time; like sends that member a free greeting mail at once (through LoveMailOutbox, so
// it is not lost with the screen), pass sends nothing. Liking a member the service marks special
// opens a pairing popup with both pictures and the offer of a gift. After the last member a
// closing view tells the pairings of this go and offers another; when nobody is found the member
// is offered a photo upload.
//
// States: 0 searching, 1 nobody found (photo upload offered), 2 a member shown, 3 the go is over,
// 5 the search refused.
//
// Ownership: the screen owns its views, its downloads and the popup; downloads and controls hold
// it weakly.

#include "Connect/ImageDownloader.h"
#include "Parent/ATViewController.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
class ImageView;
class Label;
} // namespace kit::ui

namespace zelmora {

class GifImageView;
class UserInfo;

class TogetherSearchViewController final : public ATViewController, public ImageDownloaderDelegate {
public:
    static constexpr int32_t kTogetherAdTag = 515;
    static constexpr int kPopupTag = 123321;
    static constexpr int kPopupPictureTag = 123320;
    static constexpr double kCardFlightSeconds = 0.5;
    static constexpr double kPopSeconds = 2.0;
    static constexpr double kPictureTurn = 0.2617994; // 15 degrees.
    static constexpr uint32_t kCatalogUpload = 11;

    enum State : int32_t { Searching = 0, NobodyFound = 1, Showing = 2, Over = 3, Refused = 5 };

    static std::shared_ptr<TogetherSearchViewController> create();
    TogetherSearchViewController();
    ~TogetherSearchViewController() override;

    void viewDidLoad() override;

    void setState(int32_t state);
    void searchToghter();
    void searchRetun(const kit::Value& value);
    void searchFailed(const std::string& error);
    void startShowResultView();
    void starDownloadImage(const std::string& url, uint32_t withTag);
    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;
    void appImageLoadFailedWithTag(const std::string& error, uint32_t tag) override;
    void loveBtnDown();
    void unloveBtnDown();
    void sendFreeMail(const ParameterList& extra, uint32_t toSayUid, int32_t withSrc);
    void showTogetherView(uint32_t index);
    void abandonBtnDown();
    void sendLove();
    void showLastResultView();
    void longBtnDown();
    void rePlay();
    void uploadPhoto(std::shared_ptr<kit::ui::Image> image);
    void uploadPhotoReturn(const kit::Value& value);
    void uploadPhotoFailed(const std::string& error);
    void pop();
    void cancelAllActions() override;
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

private:
    void buildViews();
    std::shared_ptr<kit::ui::Button> makeButton(kit::ui::Rect frame, const char* background, const char* titleKey,
        void (TogetherSearchViewController::*action)());
    void showSexPicture();
    void flyResultCopy(double towards);
    // Moves on to the next member; answers whether its picture was already there.
    bool stepToNextMember();
    void downloadAhead();
    void downloadMember(uint32_t index);
    void addPopupPicture(kit::ui::View& popup, double x, const std::shared_ptr<kit::ui::Image>& image, double turn,
        int tag);
    void pickPhoto();
    void popLater();
    float scaled(double value) const { return float(value * m_adaptScale); }

    float m_adaptScale = 1;
    uint32_t m_totalCount = 0;
    uint32_t m_curentIndex = 0;
    uint32_t m_loveNum = 0;
    std::shared_ptr<GifImageView> m_searchImageView;
    std::shared_ptr<kit::ui::ImageView> m_bgImageView;
    std::shared_ptr<kit::ui::ImageView> m_resultBGImageView;
    std::shared_ptr<kit::ui::ImageView> m_resultImageView;
    std::shared_ptr<kit::ui::Label> m_togetherLable;
    std::shared_ptr<kit::ui::Label> m_searchHintLable;
    std::vector<std::shared_ptr<UserInfo>> m_togetherUsers;
    std::map<uint32_t, std::shared_ptr<ImageDownloader>> m_downloadPicDic;
    std::shared_ptr<kit::ui::Button> m_loveBtn;
    std::shared_ptr<kit::ui::Button> m_unLoveBtn;
    std::shared_ptr<kit::ui::Button> m_longBtn;
    std::shared_ptr<UserInfo> m_loveUser;
    int32_t m_state = Searching;
};

} // namespace zelmora
