/*
 * Declares a screen that is the data source and delegate of its table and also the delegate of its
 * gift rows, header downloads and animation queue. These roles are handed out as shared pointers,
 * so instances come from create(), which makes the animation queue too; viewDidLoad builds the
 * views before the first request. Row numbers tie the parts together: table row n shows
 * m_entries[n], whose header picture travels under tag kFirstCategoryTag + n.
 */
#pragma once

// The gift shop: a strip of hot gifts (only the first hot group) over one row per category.
// A single gift opens the gift show to buy it (for `sendUid` when the shop has a receiver); a pack
// opens its pack page. The bar button opens the gift box. Category pictures load once each and
// stay with their category.

#include "Common/JumpCodes.h"
#include "Connect/ImageDownloader.h"
#include "Gift/GifDownloaderQueueDelegate.h"
#include "Gift/GiftBaseViewController.h"
#include "Gift/GiftStoreCellViewDelegate.h"

#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <map>
#include <memory>
#include <vector>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class EmptyContentView;
class GifDownloaderQueue;
class GiftStoreCellView;

class GiftStoreViewController final : public GiftBaseViewController,
                                      public kit::ui::TableViewDataSource,
                                      public kit::ui::TableViewDelegate,
                                      public GiftStoreCellViewDelegate,
                                      public GifDownloaderQueueDelegate,
                                      public ImageDownloaderDelegate {
    // The constructor must be public for make_shared, yet outside code cannot name this type, and
    // the explicit constructor rules out passing a bare {} instead. That leaves create() as the
    // way in.
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int32_t kScreenCode = JumpCode::GiftStore;
    // Must stay below kFirstCategoryTag, as appImageDidLoadWithTag tells the hot picture from the
    // categories by that limit alone.
    static constexpr uint32_t kHotPictureTag = 200;
    static constexpr uint32_t kFirstCategoryTag = 300;
    // Finds the gift row inside a cell's content view, whether the cell is new or recycled.
    static constexpr int kRowViewTag = 10;
    // Holds the row view, which starts at 4 and is 95 tall, and leaves 104 - 99 = 5 points below
    // it.
    static constexpr double kRowHeight = 104;

    static std::shared_ptr<GiftStoreViewController> create();
    explicit GiftStoreViewController(Private);
    ~GiftStoreViewController() override;

    void viewDidLoad() override;

    void getAllGifts();
    void freshViewWithConnectError(bool connectError);
    void startDownloadImage(const std::string& url, uint32_t tag);
    void goToGiftAccount();
    void cancelAllActions() override;

    void getGiftImages(const std::shared_ptr<Gift>& gift) override;
    void giftStoreCellViewTaped(GiftStoreCellView& view, const std::shared_ptr<Gift>& gift) override;
    void doneTaskWithTag(uint32_t tag, const std::string& identifier, const std::string& urlString,
        const ImageList& imagesAry, double duration) override;
    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;
    void appImageLoadFailedWithTag(const std::string& error, uint32_t tag) override;

    int numberOfRowsInSection(kit::ui::TableView&, int) override { return int(m_entries.size()); }
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override { return kRowHeight; }

private:
    void listReturn(const kit::Value& reply) override { getAllGiftsReturn(reply); }
    void listFailed(const std::string& error) override { getAllGiftsFailed(error); }
    void getAllGiftsReturn(const kit::Value& reply);
    void getAllGiftsFailed(const std::string& error);
    std::shared_ptr<GiftStoreCellView> rowViewAt(int row) const;
    static void fillFrames(GiftStoreCellView& row, const std::string& url, const ImageList& frames, double duration);

    // Indexed by table row; replaced as a whole by each accepted list, so a row number kept across
    // a request must be checked again.
    std::vector<std::shared_ptr<GiftType>> m_entries;
    std::vector<std::shared_ptr<GiftType>> m_hotGiftAry;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<GifDownloaderQueue> m_gifDownloaderQueue;
    // Null until viewDidLoad, like the table and the placeholder.
    std::shared_ptr<GiftStoreCellView> m_hotCellView;
    // Downloads under way, keyed by the tag in decimal ("200", "303"); an entry leaves on success,
    // failure or cancelAllActions.
    std::map<std::string, std::shared_ptr<ImageDownloader>> m_imageDownQueue;
    std::shared_ptr<EmptyContentView> m_noContentView;
};

} // namespace zelmora
