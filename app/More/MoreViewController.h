#pragma once

// The More hub of the signed-in member: a header with the member's avatar, the strip of life photos
// with upload and delete, and a grouped list of entries into paid services, gifts, relations and
// other features, with the settings list behind the right bar button.
//
// What the profile feature builds (the profile header, the photo picker, the photo viewer, the
// profile editor) and the screens of other features are reached through seams: the screens through
// the screen registry, the photo viewer and the photo picker through their hand-offs.

#include "Common/JumpCodes.h"
#include "Connect/IconDownloader.h"
#include "Handoff/PhotoViewer.h"
#include "Handoff/ZMAdMobDelegate.h"
#include "More/MoreLifePhotos.h"
#include "Parent/ATViewController.h"

#include "kit/ui/AlertView.h"
#include "kit/ui/TableView.h"

#include <memory>
#include <optional>

namespace kit::ui {
class Button;
class Image;
class ImageView;
class Label;
}

namespace zelmora {

class MorePhotoStrip;
class OwnProfileHeader;
class SingleAdBanner;

class MoreViewController final : public ATViewController,
                                 public kit::ui::TableViewDataSource,
                                 public kit::ui::TableViewDelegate,
                                 public kit::ui::AlertViewDelegate,
                                 public IconDownloaderDelegate,
                                 public ZMAdMobDelegate {
public:
    static constexpr int32_t kAdTag = JumpCode::OwnPageTab;
    static constexpr double kHeaderHeight = 177;
    static constexpr double kProfileHeaderHeight = 67;
    // The header while the ad banner shows its line, and after the ad went away.
    static constexpr double kAdHeaderHeight = 183;
    static constexpr double kClosedAdHeaderHeight = 160;
    static constexpr double kAdBannerTop = 65;
    static constexpr double kAdBannerHeight = 22;

    static std::shared_ptr<MoreViewController> create();
    MoreViewController();
    ~MoreViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfSectionsInTableView(kit::ui::TableView&) override;
    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override { return 50; }
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex) override;
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;
    // The ad banner re-lays the header: a line under the profile header while its ad shows.
    void adRequestFinished() override;
    void adViewCanceled() override;

    // The avatar and life-photo picks.
    void selectAvatar();
    void addClicked();
    // What the photo picker hands back; a life photo when the add cell started the pick.
    void finishPickImage(std::shared_ptr<kit::ui::Image> image);
    void cancelPickImage();
    void pickImage(const char* titleKey);
    // The photo viewer's delete of its page `page` (the photo at index page + 1).
    void deletePhotoAtPage(std::size_t page);
    void thumbnailClicked(std::size_t index);
    void modifyPersonal();
    void reloadLifePhotos();

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

private:
    struct Row {
        const char* labelKey;
        const char* icon;
        void (MoreViewController::*action)();
    };
    static const std::vector<std::vector<Row>>& rows();

    void buildHeader();
    std::shared_ptr<kit::ui::View> buildProfileHeader(kit::ui::Rect frame);
    void createAdverseBanner();
    void layHeader(double height, kit::ui::Rect banner);
    void askForAvatar();
    void showHeaderAvatar();
    void showHeaderAvatar(std::shared_ptr<kit::ui::Image> image);
    void updateReviewMark();
    void showAvatarTip();
    void layoutStrip();
    void getUserPhotoLists();
    void uploadAvatar(std::shared_ptr<kit::ui::Image> image);
    void uploadLifePhoto(std::shared_ptr<kit::ui::Image> image);

    void getUserPhotoListsReturn(const kit::Value& reply);
    void getUserPhotoListsFailed(const std::string& err);
    void uploadAvatarReturn(const kit::Value& reply);
    void uploadAvatarFailed(const std::string& err);
    void uploadPhotoReturn(const kit::Value& reply);
    void uploadPhotoFailed(const std::string& err);
    void deletePhotoReturn(const kit::Value& reply, std::size_t index);
    void deletePhotoFailed(const std::string& err);

    void gotoGiftStore();
    void openAccount();
    void openActivity();
    void openMyGifts();
    void openFocus();
    void openProhibit();
    void openWhoLookMe();
    void openAuthenticate();
    void openOnlineAlter();
    void openApps();
    void openSettings();

    MoreLifePhotos m_photos;
    std::shared_ptr<kit::ui::Image> m_myAvatarImage;
    bool m_isLifePhoto = false;
    bool m_listLoadFailed = false;
    std::optional<std::size_t> m_viewerPage;
    std::shared_ptr<PhotoViewer> m_photoViewer;
    std::shared_ptr<SingleAdBanner> m_adViewCtr;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<kit::ui::View> m_headerViewBg;
    std::shared_ptr<OwnProfileHeader> m_profileHeader;
    std::shared_ptr<kit::ui::ImageView> m_headerAvatarView; // The stand-in's, without a profile header.
    std::shared_ptr<kit::ui::Button> m_headerPhotoButton;
    std::shared_ptr<kit::ui::Label> m_headerReviewMark;
    std::shared_ptr<MorePhotoStrip> m_lifePhotosView;
    std::shared_ptr<IconDownloader> m_iconDownloader;
    std::shared_ptr<kit::ui::View> m_avatarTipView;
};

} // namespace zelmora
