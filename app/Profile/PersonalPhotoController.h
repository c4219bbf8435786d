#pragma once

// The member's own life photos as a page of a hosting screen (PersonalSwitchHost): a grid four to a
// row whose first cell adds a photo and whose other cells show the album's thumbnails, an
// under-review label on the photos the service still checks, the full-screen viewer with its
// delete, and PersonalPhotoEmptyView in place of the grid while the album is empty or unreadable.
//
// Grid positions: 0 is the add cell, p >= 1 shows lifePhotos[p - 1]; p lies in row p / 4, slot
// p % 4. No rows while the album is empty, else photos / 4 + 1 rows.
//
// Requests go through the host's queue with this page as their delegate: 2998 lists the album,
// 2999 uploads a photo and 3000 + index deletes one. A delete removes the photo it was sent for,
// whatever the album did meanwhile, and a thumbnail lands on the photo it was fetched for. An
// upload the service refuses for the album limit waits for the "lifephoto" offer: a purchase on
// the me page sends the same picture again.
//
// Ownership: the host holds the page; the page holds its host, downloads and viewer weakly or
// cancels them when it goes.

#include "Connect/ImageDownloader.h"
#include "Connect/THttpAsyncActionDelegate.h"
#include "Handoff/SlidePhotoViewDelegate.h"
#include "Parent/PersonalSwitchController.h"

#include "kit/ui/ActionSheet.h"
#include "kit/ui/TableView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
class Image;
class TapGestureRecognizer;
} // namespace kit::ui

namespace zelmora {

struct Photo;
class PersonalPhotoEmptyView;
class SlidePhotoViewController;
class THttpAsyncAction;

class PersonalPhotoController final : public PersonalSwitchController,
                                      public THttpAsyncActionDelegate,
                                      public ImageDownloaderDelegate,
                                      public kit::ui::ActionSheetDelegate,
                                      public SlidePhotoViewDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr uint32_t CATALOG_LIST = 2998;
    static constexpr uint32_t CATALOG_UPLOAD = 2999;
    static constexpr uint32_t CATALOG_DELETE_BASE = 3000;
    static constexpr int kSlots = 4;
    static constexpr int kSlotTagBase = 1000;
    static constexpr int kReviewLabelTag = 100;
    static constexpr double kEmptyViewTop = 219;
    static constexpr const char* kCellIdentifier = "LiftPhotoTableViewIndentifier";

    static std::shared_ptr<PersonalPhotoController> initWithPersonalViewController(
        std::weak_ptr<PersonalSwitchHost> host);
    PersonalPhotoController(Private, std::weak_ptr<PersonalSwitchHost> host);
    ~PersonalPhotoController() override;

    // Grid math.
    static int numberOfRows(std::size_t photos) { return photos == 0 ? 0 : int(photos / kSlots) + 1; }
    static std::size_t positionOf(int row, int slot) { return std::size_t(row) * kSlots + std::size_t(slot); }

    // The page's life with its host.
    void personViewDidLoad() override;
    void startWork() override;
    void stopWork() override;
    void startRefreshData() override;
    void purchaseingSucess() override;
    void purchaseingFail() override;

    void getUserPhotos();
    void addClicked(const std::shared_ptr<kit::ui::Button>& button);
    void thumbnailClickedAtIndex(std::size_t index);
    // The viewer's delete button: asks first.
    void deleteBtnDown();
    void deletePhoto(std::size_t index);
    void showEmptyLifePhotoView(bool isEmpty);
    void showEmptyLifePhotoView();
    void removeEmptyLifePhotoView();
    // Cancels every thumbnail download and forgets it.
    void canAllImageLoads();

    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override { return 92 * m_scale; }

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;
    void appImageLoadFailedWithTag(const std::string& error, uint32_t tag) override;
    void clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex) override;
    void currentPotoAtIndex(uint32_t index) override;

private:
    struct Download {
        std::shared_ptr<ImageDownloader> downloader;
        std::shared_ptr<Photo> photo;
    };

    bool isDownloading(const Photo& photo) const;
    void reloadTable();
    void reloadAddCell();
    std::shared_ptr<kit::ui::TableViewCell> makeCell();
    void fillDataSourceByIndexPath(kit::ui::IndexPath indexPath, kit::ui::TableViewCell& cell);
    void fillSlot(kit::ui::Button& button, std::size_t position);
    void lifePhotoBtnDown(const std::shared_ptr<kit::ui::Button>& button, int row);
    void didPickPhoto(const std::shared_ptr<kit::ui::Button>& button, std::shared_ptr<kit::ui::Image> image);
    void startDownload(const std::shared_ptr<Photo>& photo);
    void showThumbnail(const Photo& photo);
    void setEmptyViewAddButton();
    void uploadPhoto(const std::shared_ptr<kit::ui::Image>& image);

    void getUserPhotoListsReturn(const kit::Value& reply);
    void getUserPhotoListsFailed(const std::string& err);
    void uploadPhotoReturn(const kit::Value& reply);
    void uploadPhotoFailed();
    void deletePhotoReturn(const kit::Value& reply, uint32_t catalog);
    void deletePhotoFailed(uint32_t catalog, const std::string& err);
    void viewerAfterDeleting(std::size_t removedIndex);

    double m_scale = 1;
    std::vector<std::shared_ptr<Photo>> m_lifePhotos;
    std::map<uint32_t, Download> m_lifePhotosLoad; // By download tag.
    uint32_t m_nextDownloadTag = 1;
    std::shared_ptr<THttpAsyncAction> m_photoAction;
    bool m_addLiftPhoto = false;
    std::shared_ptr<kit::ui::Image> m_uploadImage;
    std::shared_ptr<SlidePhotoViewController> m_photoViewCtrl;
    std::shared_ptr<PersonalPhotoEmptyView> m_emptyView;
    std::shared_ptr<kit::ui::TapGestureRecognizer> m_gesture;
    bool m_hasPhotoService = false;
    std::map<uint32_t, std::shared_ptr<Photo>> m_deleting; // The photo each delete was sent for.
};

} // namespace zelmora
