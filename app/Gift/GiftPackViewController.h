#pragma once

// A gift pack page: the header (description, count, value, price, buy button) over the pack's
// gifts, four to a row. Packs of types 2 and 4 bought for a receiver let the member choose the gift
// that stands for the pack in the chat (the first one to begin with); the chosen gift's product id
// goes with the order. A completed purchase writes that gift into the chat and pops the page.

#include "Gift/GifDownloaderQueueDelegate.h"
#include "Gift/GiftBaseViewController.h"
#include "Gift/GiftPackView.h"

#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>
#include <vector>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class EmptyContentView;
class GifDownloaderQueue;
class GiftPackHeaderView;
class TimerManager;

class GiftPackViewController final : public GiftBaseViewController,
                                     public kit::ui::TableViewDataSource,
                                     public kit::ui::TableViewDelegate,
                                     public GiftPackViewDelegate,
                                     public GifDownloaderQueueDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kRowHeight = 104;
    static constexpr int kRowViewTag = 10;

    static std::shared_ptr<GiftPackViewController> create();
    explicit GiftPackViewController(Private);
    ~GiftPackViewController() override;

    void viewDidLoad() override;

    void getGiftPacket();
    void freshViewWithConnectError(bool connectError);
    void createPackHeaderView();
    void loadImagesForOnscreenRows();
    void showAlertAndDealSuccessed();
    void buyPackSucess();
    // The row kind of row `row` of `rows`: 1 the first, 2 the last (when not the first), 0 others.
    static int rowKind(int row, int rows);
    // The header's height for a description text of `textHeight` (0 for none).
    static double headerHeight(double textHeight) { return textHeight + 16 + 131; }

    void giftPackViewTaped(GiftPackView& view, const std::shared_ptr<Gift>& gift, GiftStoreView& tile) override;
    void doneTaskWithTag(uint32_t tag, const std::string& identifier, const std::string& urlString,
        const ImageList& imagesAry, double duration) override;
    void purchaseSended(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView&) override { loadImagesForOnscreenRows(); }
    void scrollViewDidEndDragging(kit::ui::ScrollView&, bool willDecelerate) override;

    int numberOfRowsInSection(kit::ui::TableView&, int) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override { return kRowHeight; }

protected:
    void purchaseGiftProduct(std::shared_ptr<ProductInfo> product) override;

private:
    void listReturn(const kit::Value& reply) override { getGiftPacketReturn(reply); }
    void listFailed(const std::string& error) override { getGiftPacketFailed(error); }
    void getGiftPacketReturn(const kit::Value& reply);
    void getGiftPacketFailed(const std::string& error);
    std::vector<std::shared_ptr<Gift>> giftsOfRow(int row) const;
    std::vector<std::shared_ptr<GiftPackView>> onscreenRows() const;

    std::shared_ptr<EmptyContentView> m_noContentView;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::vector<std::shared_ptr<Gift>> m_entries;
    std::shared_ptr<GiftPackHeaderView> m_giftPackHeaderView;
    std::shared_ptr<GifDownloaderQueue> m_gifDownloaderQueue;
    std::shared_ptr<TimerManager> m_timerManager1;
};

} // namespace zelmora
