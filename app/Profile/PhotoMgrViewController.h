#pragma once

// The photo manager: the member's own album as a grid of tiles, three to a row, that always ends
// with one "add" tile. A tap on the add tile picks a picture from the camera or the library and
// uploads it (the tile shows it while it goes: add 1 -> uploading 2 -> photo 3, or back to 1); a
// tap on a photo opens the full-screen viewer; in edit mode the tiles wiggle and offer their
// delete button. Edit mode ends when the application goes to the background. The return and edit
// buttons sit on the navigation bar itself and slide in and out with the screen.
//
// Uploads (catalog 1000 + index) and deletes (100 + index) keep the album's catalog numbering,
// but their replies find their tile by the photo they were sent for, so a grid that shifted
// meanwhile never hands a reply to the wrong tile. Thumbnails, too, land on their own photo.
//
// Ownership: the screen owns its tiles' photos, downloads, picker and viewer; the bar buttons are
// taken off the bar when the screen goes.

#include "Connect/PhotoDownloader.h"
#include "Handoff/SlidePhotoViewDelegate.h"
#include "Parent/ATViewController.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/services/ImagePicker.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/PopoverController.h"
#include "kit/ui/TableView.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::services {
class ImagePickerController;
}

namespace kit::ui {
class Button;
class Image;
class View;
} // namespace kit::ui

namespace zelmora {

struct Photo;
class EmptyContentView;
class MyPhotoCellView;
class MyPhotoCellViewItem;
class SlidePhotoViewController;

class PhotoMgrViewController final : public ATViewController,
                                     public kit::ui::TableViewDataSource,
                                     public kit::ui::TableViewDelegate,
                                     public kit::ui::ActionSheetDelegate,
                                     public kit::services::ImagePickerDelegate,
                                     public kit::ui::PopoverControllerDelegate,
                                     public PhotoDownloaderDelegate,
                                     public SlidePhotoViewDelegate {
public:
    static constexpr int32_t kAdTag = 602;
    static constexpr uint32_t CATALOG_LIST = 1;
    static constexpr uint32_t CATALOG_DELETE_BASE = 100;
    static constexpr uint32_t CATALOG_UPLOAD_BASE = 1000;
    static constexpr int kTilesPerRow = 3;
    static constexpr int kCellViewTag = 11;
    static constexpr int kTitleLabelTag = 456;
    static constexpr int kCheckMarkerTag = 12;
    static constexpr int kSourceSheetTag = 1;
    static constexpr const char* kCellIdentifier = "GridStyleViewCell2";

    static std::shared_ptr<PhotoMgrViewController> init();
    PhotoMgrViewController();
    ~PhotoMgrViewController() override;

    static int numberOfRows(std::size_t entries) { return int((entries + kTilesPerRow - 1) / kTilesPerRow); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override;
    std::optional<kit::ui::IndexPath> willSelectRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override
    {
        return std::nullopt;
    }

    void getUserPhotoLists();
    void reloadPhoto();
    void photoBtnClicked(std::size_t index);
    void deleteBtnClicked(std::size_t index);
    void deletePhoto(std::size_t index);
    void editSelector();
    void enterBackground();
    void howToUpload();
    void openLargePhotoAt(std::size_t index);
    void pickPhotoFrom(int source) override;

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(kit::services::ImagePicker& picker,
        const kit::services::PickedMedia& info) override;
    void imagePickerControllerDidCancel(kit::services::ImagePicker& picker) override;
    void popoverControllerDidDismissPopover(kit::ui::PopoverController& popover) override;
    void photoImageDidLoad(int32_t tag) override;
    void photoImageLoadFail(int32_t tag) override;
    void currentPotoAtIndex(uint32_t index) override;

    // The tile of `index` while its row is on screen.
    std::shared_ptr<MyPhotoCellViewItem> tileAt(std::size_t index) const;

private:
    bool isDownloading(const Photo& photo) const;
    void buildFooter();
    std::shared_ptr<kit::ui::Button> customButtonWithTitle(const std::string& title, std::function<void()> action,
        const char* backgroundImage);
    void layBarButtons();
    void removeBarButtons();
    void returnAndEditBtnState1();
    void returnAndEditBtnState2();
    void setEditTitle(const std::string& key);
    void showListFailure();
    void makeGridCellItemsAtRow(int row, MyPhotoCellView& cellView);
    static void avatarAddCheckState(MyPhotoCellViewItem& tile);
    void startIconDownload(const std::shared_ptr<Photo>& photo);
    void cancelImageDownloadActions();
    void reloadRowOf(const Photo& photo);
    std::optional<std::size_t> indexOf(const Photo& photo) const;
    void selectPhotoToUpload();
    void closePicker();
    void uploadPhoto(std::size_t index);
    void appendAddTile();
    bool isMan() const;

    void getUserPhotoListsReturn(const kit::Value& reply);
    void getUserPhotoListsFailed(const std::string& err);
    void uploadPhotoReturn(const kit::Value& reply, uint32_t catalog);
    void uploadPhotoFailed(uint32_t catalog);
    void deletePhotoReturn(const kit::Value& reply, uint32_t catalog);
    void deletePhotoFailed(uint32_t catalog, const std::string& err);
    void showUploadFailure(uint32_t catalog, const std::string& key);

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::vector<std::shared_ptr<Photo>> m_photosArray;
    std::vector<std::string> m_checkStateArray;
    std::vector<std::shared_ptr<Photo>> m_newPhotosArray;
    std::vector<std::string> m_newCheckStateArray;
    std::shared_ptr<Photo> m_pickingFor;               // The add tile a picture is being picked for.
    std::shared_ptr<Photo> m_askedDelete;              // The photo the delete sheet asks about.
    std::map<uint32_t, std::shared_ptr<Photo>> m_sent; // The photo each upload or delete was sent for.
    std::map<int32_t, std::shared_ptr<PhotoDownloader>> m_imageDownloadsInProgress; // By download tag.
    int32_t m_nextDownloadTag = 1;
    std::shared_ptr<SlidePhotoViewController> m_slidePhotoViewCtrl;
    std::shared_ptr<EmptyContentView> m_noContentView;
    bool m_isEdit = false;
    std::shared_ptr<kit::ui::View> m_footerView;
    std::shared_ptr<kit::ui::Button> m_returnBtn;
    std::shared_ptr<kit::ui::Button> m_editBtn;
    bool m_doReturnAndEditAnimations = false;
    std::shared_ptr<kit::services::ImagePickerController> m_imagePicker;
    std::shared_ptr<kit::ui::PopoverController> m_ipadImagePopController;
    bool m_iPhoneDevice = true;
    std::shared_ptr<kit::ui::View> m_howToView;
    kit::ObserverToken m_backgroundObserver; // Last: removed first.
};

} // namespace zelmora
