#pragma once

// The drawn row of one activity item: the member's avatar (a button the list wires to the profile)
// and nickname, the event's time at the top right, a description line, and per kind of row the
// picture area with its own action: thumbnails of new photos (opening the photo pager), the new
// avatar, a bubble with the changed profile fields, a service icon (opening the buy centre on that
// service), a feature icon (the intimacy one opens that screen), a birthday button (starting a
// mail to the member) or a state icon. The kind is fixed when the view is made.
//
// Photo and new-avatar downloads belong to the item shown: they are started when a different item
// comes and kept while the same item is redrawn, so a picture that arrives late still shows.

#include "Connect/PhotoDownloader.h"

#include "kit/ui/IndexPath.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
class Control;
class DrawingContext;
class ImageView;
} // namespace kit::ui

namespace zelmora {

class FocusInfo;
class PhotoCell;
class PhotoThumbnailView;
class PhotoViewer;
struct Photo;

class FocusInfoView final : public kit::ui::View, public PhotoDownloaderDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int32_t kEntranceCode = 407;
    static constexpr int kVisibleThumbnails = 3;

    static std::shared_ptr<FocusInfoView> initWithFrame(kit::ui::Rect frame, int32_t type);
    FocusInfoView(Private, kit::ui::Rect frame, int32_t type);

    void setFocusInfo(std::shared_ptr<FocusInfo> item);
    void setIndexPath(kit::ui::IndexPath indexPath) { m_indexPath = indexPath; }

    const std::shared_ptr<kit::ui::Button>& avatarBtn() const { return m_avatarBtn; }
    const std::shared_ptr<kit::ui::ImageView>& gifImageView() const { return m_gifImageView; }

    void draw(kit::ui::DrawingContext& context) override;
    // Puts the item's avatar on the avatar button.
    void setNeedsDisplayFromCell();
    // Gift rows: the animated gift picture; the activity items carry none.
    void setNeedsDisplayGif();

    void birthdayBtnDown(kit::ui::Control& sender);
    void clickServiceBrn(kit::ui::Control& sender);
    void clickFeatureBtn(kit::ui::Control& sender);
    void thumbnailClicked(kit::ui::Control& sender);

    std::vector<std::shared_ptr<PhotoCell>> makePhotoThumbnailItems(const std::vector<std::shared_ptr<Photo>>& photos);
    void analyzePhotoList(const std::vector<std::string>& urls);
    void downloadSmallPhoto();
    void startSmallPhotoDownload(const std::shared_ptr<Photo>& photo, int32_t atIndex);
    void photoImageDidLoad(int32_t tag) override;

    // The thumbnail ("t") and large ("d") addresses of a photo; an address without a size letter
    // comes back unchanged.
    static std::string getSmallImageFrom(const std::string& url);
    static std::string getLargeImageFrom(const std::string& url);
    // The jump code of the buy centre page of a service button's tag; 0 for none.
    static int jumpCodeOfService(int tag);

private:
    using Context = kit::ui::DrawingContext;

    void buildKindViews();
    std::shared_ptr<kit::ui::Button> addButton(kit::ui::Rect frame, void (FocusInfoView::*action)(kit::ui::Control&));
    void itemChanged();
    void drawNameLine(Context& context);
    void drawDescription(Context& context);

    void uploadPhotoDrawRect(Context& context);
    void updateAvatarDrawRect(Context& context);
    void updateBaseInfoDrawRect(Context& context);
    void buySevericeDrawRect(Context& context);
    void useFeatureDrawRect(Context& context);
    void focusPersonBirthDrawRect(Context& context);
    void stateChangeDrawRect(Context& context);
    void reciveGiftDrawRect(Context& context);

    int32_t m_type = 0;
    std::shared_ptr<FocusInfo> m_focusInfo;
    kit::ui::IndexPath m_indexPath;
    std::shared_ptr<kit::ui::Button> m_avatarBtn;
    std::string m_discriptText;
    std::shared_ptr<kit::ui::Button> m_birthdayBtn;
    std::shared_ptr<kit::ui::Button> m_serviceBtn;
    std::shared_ptr<kit::ui::Button> m_featureBtn;
    std::shared_ptr<PhotoThumbnailView> m_photoThumbnailView;
    std::shared_ptr<kit::ui::ImageView> m_noPhotoListTipView;
    std::shared_ptr<kit::ui::ImageView> m_gifImageView;
    std::map<int32_t, std::shared_ptr<PhotoDownloader>> m_imageDownloadsInProgress;
    std::vector<std::shared_ptr<Photo>> m_photosArray;
    bool m_hasPhotos = false;
    std::shared_ptr<kit::ui::ImageView> m_updateAvatarView;
    std::shared_ptr<Photo> m_updateAvatarPhoto;
    std::shared_ptr<PhotoViewer> m_photoViewCtrl;
};

} // namespace zelmora
