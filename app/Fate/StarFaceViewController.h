#pragma once

// Star-face matching (entrance 512): members whose faces resemble a star, found by the star's name
// or by an uploaded photo. Up to 120 results come at once and are shown six at a time as circular
// photos around the star, with their similarity; the photos of the next six are fetched while a
// page is shown, and a further result set is asked for while the last page is shown. The page-turn
// button spins to the next six (after the last page: on into the further set, or a new search when
// it has not come); a photo opens its member; the group greeting greets the six shown, leaving out
// those greeted from here today or yesterday; the filter (which may have to be bought first)
// narrows the search by similarity and age; the screen can be sent to the messenger as a picture.

#include "Connect/ImageDownloader.h"
#include "Fate/StarFaceRequests.h"
#include "Parent/ATViewController.h"

#include "kit/ui/AlertView.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
class Label;
} // namespace kit::ui

namespace zelmora {

class CircularProgressView;
class MessengerShareSheet;
class StarImageView;

class StarFaceViewController final : public ATViewController,
                                     public ImageDownloaderDelegate,
                                     public kit::ui::AlertViewDelegate {
public:
    static constexpr int32_t kAdTag = 512;
    static constexpr size_t kPageSize = 6;
    static constexpr uint32_t kAdvanceTag = 1000;
    static constexpr int kGroupAlertTag = 10;

    static std::shared_ptr<StarFaceViewController> create();
    StarFaceViewController();
    ~StarFaceViewController() override;

    void setStarName(std::optional<std::string> name) { m_starName = std::move(name); }
    void setStarImage(std::shared_ptr<kit::ui::Image> image) { m_starImage = std::move(image); }

    void viewDidLoad() override;

    // Six results a page; a last page of fewer counts too.
    static int pageCount(size_t results);
    // "similar 85%" for a score of 0.857.
    static std::string similarityText(float score);

    void getStarsInfo();
    void showNextPage();
    void clickAtIndex(const std::string& index);
    void sendClick();
    void beginFilter();
    void gotoFilterViewController();
    void shareBtnDown();

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;
    void appImageLoadFailedWithTag(const std::string&, uint32_t) override { }
    void clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex) override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;

private:
    void layoutBars();
    void layoutBackground();
    void layoutStarImageViews();
    void addStarNameView();
    void addStarPhotoView();
    void initSimilarlabels();
    void layoutProgressRing();
    void layoutButtons();

    void getStarsSucess(const kit::Value& value);
    void getStarsFailed(const std::string& error);
    void getStarsAvatars();
    void fetchPage(const std::vector<StarResult>& results, int page, bool isCurrentPage);
    void getNextPageAvatars();
    void turnPage();
    void exchangeCurrentAvatarsAndNextAvatars();
    void resetResults();
    void fillSimilarLabelByPage(int page);
    void hiddenSimilarLables();
    void gatherPhotos(double duration, double turn, std::function<void()> completion);
    void spreadPhotos(double duration, double turn, std::function<void()> completion);
    void spin(double turn, double duration);
    void sendGroupMailsTo(const std::vector<std::string>& ids);
    void sendGroupMailsToReturn(const kit::Value& value);
    void applyFilter(int scoreRow, int ageRow);
    void sendScreenToMessenger(int scene);
    static void cancel(std::vector<std::shared_ptr<ImageDownloader>>& downloads);

    int m_currentPage = 0;
    int m_nextPage = 0;
    int m_ageType = 0;
    int m_scoreType = 0;
    std::array<std::shared_ptr<kit::ui::Image>, kPageSize> m_nextAvatars;
    std::array<std::shared_ptr<StarImageView>, kPageSize> m_starImageView;
    std::array<std::shared_ptr<kit::ui::Label>, kPageSize> m_similarLables;
    std::array<kit::ui::Point, kPageSize> m_imageViewCenterPoints;
    kit::ui::Point m_animationCenter;
    std::optional<std::vector<StarResult>> m_starInfos;
    std::optional<std::vector<StarResult>> m_nextStarInfos;
    std::vector<std::shared_ptr<ImageDownloader>> m_currentImageDownloads;
    std::vector<std::shared_ptr<ImageDownloader>> m_nextImageDownloads;
    size_t m_nextFirstIndex = 0; // The result index of the first photo fetched in advance, in its set.
    std::optional<std::string> m_starName;
    std::shared_ptr<kit::ui::Image> m_starImage;
    std::vector<std::string> m_readyToSentLists;
    std::shared_ptr<CircularProgressView> m_circleProcessView;
    std::shared_ptr<kit::ui::Button> m_shareBtn;
    std::shared_ptr<MessengerShareSheet> m_shareSheet;
};

} // namespace zelmora
