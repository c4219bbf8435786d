#pragma once

// The page that shows one member in full, opened by every member list through the screen
// registry. The opener hands over its own UserInfo (at least the uid) and its entrance code; when
// the view loads the page asks at once for the profile fields, the photo list (unless another
// member's photos came with the member), the distance (unless known or the device is not located)
// and nine recommended members, and writes what comes back into that same UserInfo, so the
// opener's list shows the new flags too.
//
// The page is one table (header, photo strip, honour row, self-introduction folded when long, then
// the sections of profile_list_ta.plist) with an action bar at the foot: gift, mail (a two-second
// press opens a live chat), greeting and a "more" sheet (share, follow, remind when online,
// complain). The request that finishes last decides whether the refresh button shows. Screens of
// other features (compose, chat, complaint, charm, share sheet, gift offer, purchase engine) are
// reached through the hand-offs; one that is not part of the build is logged and skipped.

#include "Connect/IconDownloader.h"
#include "Connect/PhotoDownloader.h"
#include "Handoff/MemberProfilePage.h"
#include "Parent/ATViewController.h"
#include "Profile/ProfileRequests.h"

#include "kit/foundation/Value.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
class ImageView;
class TableView;
}

namespace zelmora {

class EmptyContentView;
class HonorView;
class PhotoThumbnailView;
class PhotoViewer;
class UserInfoActionBar;
class UserInfoNoteExpandView;
struct Photo;

class UserInfoViewController final : public ATViewController, public kit::ui::TableViewDataSource,
                                     public kit::ui::TableViewDelegate, public IconDownloaderDelegate,
                                     public PhotoDownloaderDelegate, public kit::ui::ActionSheetDelegate,
                                     public MemberProfilePage {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int32_t kScreenCode = 6;
    static constexpr uint32_t kDefaultComeFrom = 6;
    static constexpr uint32_t kMemberNumberSearch = 202;
    static constexpr uint32_t kJumpEntrance = 10;
    static constexpr int kMoreSheetTag = 103;
    static constexpr int kPreferentialSheetTag = 201;
    static constexpr int kDiamondSheetTag = 202;
    static constexpr int kViewerFateTag = 10;
    static constexpr int kHonorTag = 333;
    static constexpr double kLongPressSeconds = 2.0;
    static constexpr double kPhotoRowHeight = 102;
    static constexpr double kHeaderRowHeight = 62;
    static constexpr double kHonorRowHeight = 80;
    static constexpr double kFieldRowHeight = 30;
    static constexpr double kSectionHeaderHeight = 29;
    static constexpr double kNoteFooterHeight = 29;

    static std::shared_ptr<UserInfoViewController> init();
    explicit UserInfoViewController(Private);
    ~UserInfoViewController() override;

    // The opening contract: both before the page is pushed.
    void setCome_from(uint32_t comeFrom) { m_come_from = comeFrom; }
    void setCurUser(std::shared_ptr<UserInfo> user) { m_curUser = std::move(user); }
    const std::shared_ptr<UserInfo>& curUser() const override { return m_curUser; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Loading.
    void queryUserInfos();
    void refreshUserInfo();
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    // Actions.
    bool checkIsLogin();
    void clickGiftBtn();
    void clickSendMailBtn();
    void btnLong();
    void clickSendFateBtn();
    void clickMoreBtn();
    void clickFocusBtn();
    void clickComplainBtn();
    void clickCharmBtn();
    void clickTrustBtn();
    void nofityNeedBuyVoiceSevice();
    void nofityNeedBuyDiamond();
    void thumbnailClicked(int index);
    void setPhotoToAvtar();
    void clickNoteMore();
    void dismissAddtionNav();
    // The recommendation strip's selection: a further page with this page's entrance code.
    void openRecommendedUser(std::shared_ptr<UserInfo> user);
    // Replaces the table's footer with the titled strip of recommended members.
    void fillFootRecommendUsers(std::vector<std::shared_ptr<UserInfo>> users);

    // Hand-off answers.
    void sendFateSuccessed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog) override;
    void sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog, const std::string& error,
        int retcode) override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product, const std::string& error) override;
    void clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex) override;
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;
    void photoImageDidLoad(int32_t tag) override;

    // Table.
    int numberOfSectionsInTableView(kit::ui::TableView&) override;
    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath) override;
    double heightForHeaderInSection(kit::ui::TableView&, int section) override;
    double heightForFooterInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::View> viewForHeaderInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::View> viewForFooterInSection(kit::ui::TableView&, int section) override;

private:
    bool isSelfPage() const;
    void buildViews();
    void send(const ProfileRequest& request);
    void startWaitingProcessIfIdle();
    void stopWaitingProcessWithRefresh(bool refresh);
    void showTipViewWithMsg(const std::string& text, const std::string& image);
    void hideTipView();

    void getUserInfoReturn(const ProfileReply& reply);
    void getUserInfoFailed();
    void analyzeBasicUserInfo(const kit::Value& userinfo);
    void updateActionState();
    void downloadAvatar();
    void avatarAddCheckState();
    void getUserPhotoListsReturn(const kit::Value& value);
    void analyzePhotoList(const std::vector<std::string>& urls);
    void adoptPhotos(std::vector<std::shared_ptr<Photo>> photos);
    std::optional<size_t> shownPhotoIndex(const std::string& smallUrl) const;
    void makePhotoThumbnailItems();
    void downloadSmallPhoto();
    void startSmallPhotoDownload(const std::shared_ptr<Photo>& photo, uint32_t index);
    void cancelImageDownloadActions();
    void getUserDistanceReturn(const kit::Value& value);
    void getRecommendUsersReturn(const kit::Value& value);
    void getSendMailPermissionsReturn(const kit::Value& value);
    void openOwnCompose(int stampType);
    void getAddToFocusListReturn(const kit::Value& value);
    void getDelFromFocusListReturn(const kit::Value& value);
    void reminderReturn(const kit::Value& value, bool adding);
    void uploadAvatarReturn(const kit::Value& value);
    void uploadAvatarFailed(const std::string& err);
    void actionFailed(uint32_t catalog, const std::string& err);

    void weixinShare();
    void changeFollowInfo();
    void changeReminderForSignin();
    void resendFate(const ParameterList& additionalParams);
    void layViewerFateButton(PhotoViewer& viewer);
    std::shared_ptr<kit::ui::TableViewCell> fieldCell(kit::ui::TableView& table, kit::ui::IndexPath indexPath);
    std::shared_ptr<kit::ui::TableViewCell> noteCell(kit::ui::TableView& table);
    std::shared_ptr<kit::ui::TableViewCell> photoCell(kit::ui::TableView& table);
    std::shared_ptr<kit::ui::TableViewCell> honorCell(kit::ui::TableView& table);
    std::shared_ptr<kit::ui::TableViewCell> headerCell(kit::ui::TableView& table);

    std::shared_ptr<UserInfo> m_curUser;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<PhotoThumbnailView> m_photoThumbnailView;
    std::shared_ptr<kit::ui::ImageView> m_noPhotoListTipView;
    std::vector<std::shared_ptr<Photo>> m_photosArray;
    std::map<uint32_t, std::shared_ptr<PhotoDownloader>> m_imageDownloadsInProgress;
    std::shared_ptr<IconDownloader> m_iconDownloader;
    bool m_hasPhotos = true;
    bool m_hasMoreNote = false;
    bool m_hasShowAllNote = false;
    bool m_curUserExist = false;
    std::shared_ptr<UserInfoNoteExpandView> m_noteFooterView;
    std::vector<std::vector<std::string>> m_showsAllKeys;
    std::optional<kit::Value> m_userInfoDic;
    uint32_t m_come_from = kDefaultComeFrom;
    int32_t m_avtarIndex = 0;
    double m_noteHeight = 0;
    uint32_t m_relationshipType = 0;
    int m_relationShipRetcode = 0;
    std::shared_ptr<EmptyContentView> m_noContentView;
    std::shared_ptr<UserInfoActionBar> m_actionView;
    std::shared_ptr<PhotoViewer> m_photoViewCtrl;
    std::shared_ptr<kit::ui::Image> m_uploadTempImage;
    std::shared_ptr<HonorView> m_honorView;
    std::shared_ptr<kit::ui::Label> m_avatarCheckLabel;
    std::shared_ptr<class MessengerShareSheet> m_shareSheet;
    std::shared_ptr<kit::ui::ViewController> m_ownCompose;
    std::shared_ptr<class ComposeCloser> m_composeCloser;
};

} // namespace zelmora
