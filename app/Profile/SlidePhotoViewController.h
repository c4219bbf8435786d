#pragma once

// The full-screen photo pager that the profile page, the photo manager, the life photos, the chat
// picture and the photo feed open: the large images load behind the thumbnails through the photo
// downloader (they replace photoImage in the photos the opener shares), and one optional button
// lies at the foot: Delete (type 0, the opener attaches the action) or the greeting to the photos'
// owner (type 1). Openers set the list, then the settings, then the button type, which builds the
// view at once.

#include "Connect/PhotoDownloader.h"
#include "Handoff/PhotoViewer.h"
#include "Profile/PhotoPagerBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

class SlidePhotoViewController final : public PhotoPagerBase, public PhotoViewer, public PhotoDownloaderDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    // `listName` is not kept; openers pass the empty text.
    static std::shared_ptr<SlidePhotoViewController> initWithPhotoList(std::vector<std::shared_ptr<Photo>> photos,
        const std::string& listName, uint32_t beginIndex);
    // A pager made from the hand-off's settings, its button laid.
    static std::shared_ptr<SlidePhotoViewController> create(PhotoViewer::Settings settings);
    SlidePhotoViewController(Private, std::vector<std::shared_ptr<Photo>> photos, uint32_t beginIndex);
    ~SlidePhotoViewController() override;

    void setCurrentUser(std::shared_ptr<UserInfo> user) { m_currentUser = std::move(user); }
    void setIsNeedToSave(bool save) { m_isNeedToSave = save; }
    void setBtnType(int32_t type);
    bool isDownloading(uint32_t index) const { return m_imageDownloadsInProgress.contains(index); }

    // PhotoViewer
    std::shared_ptr<kit::ui::ViewController> viewController() override;
    uint32_t currentPage() const override { return PhotoPagerBase::currentPage(); }
    std::shared_ptr<kit::ui::Button> slideBtn() const override { return PhotoPagerBase::slideBtn(); }
    std::shared_ptr<kit::ui::Button> deleteBtn() const override { return PhotoPagerBase::deleteBtn(); }
    void reloadDataWithPhotoList(std::vector<std::shared_ptr<Photo>> photos, uint32_t beginIndex) override;
    void presentFrom(kit::ui::ViewController& opener) override;
    void toggleReturn() override { PhotoPagerBase::toggleReturn(); }

    void photoImageDidLoad(int32_t tag) override;
    void photoImageLoadFail(int32_t tag) override;
    void photoImageReveiveData(int32_t tag, float progress) override;

    void sendFate();
    void sendFateSuccessed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog) override;
    void sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog, const std::string& error,
        int retcode) override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product, const std::string& error) override;
    // The greeting again after a purchase from the "fate" offer: the extra parameters to send it
    // with, or nothing when no resend is due (a preferential-offer purchase, or a failure other than
    // "-91"). `error` is nothing for a completed purchase.
    static std::optional<ParameterList> fateResendParams(int purchaseingTag, std::string_view productType,
        std::optional<std::string_view> error);
    void resendFate(const ParameterList& additionalParams);

protected:
    void requestLargeImages() override;

private:
    void cancelDownloads();
    void laySlideButton();
    // The page of a download still registered, or nothing.
    SlidePhotoViewCell* pageOfDownload(int32_t tag) const;

    std::map<uint32_t, std::shared_ptr<PhotoDownloader>> m_imageDownloadsInProgress;
    bool m_isNeedToSave = false;
    std::shared_ptr<UserInfo> m_currentUser;
};

} // namespace zelmora
