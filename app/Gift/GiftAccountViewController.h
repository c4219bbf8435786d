#pragma once

// The gift account: the gifts the member owns and has not given away, one section per group with
// a header bar and a strip of tiles. A tile opens the gift show, which gives the gift to `sendUid`
// (show type 0) or, without a receiver or for a bomb packet, only shows it (type 2); each gift
// given lowers its count, a gift at 0 leaves its strip and a group without gifts leaves the list.
// Bomb packets (product type 3) carry a header button that gives the whole packet with one
// request. The list is asked for once, unless the opener hands the groups over.

#include "Common/JumpCodes.h"
#include "Gift/GifDownloaderQueueDelegate.h"
#include "Gift/GiftAccountTableView.h"
#include "Gift/GiftBaseViewController.h"

#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>
#include <vector>

namespace kit::ui {
class Button;
class TableView;
} // namespace kit::ui

namespace zelmora {

class EmptyContentView;
class GifDownloaderQueue;

class GiftAccountViewController final : public GiftBaseViewController,
                                        public kit::ui::TableViewDataSource,
                                        public kit::ui::TableViewDelegate,
                                        public GiftAccountTableViewDelegate,
                                        public GifDownloaderQueueDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int32_t kScreenCode = JumpCode::GiftAccount;
    static constexpr int kStripTag = 100;
    static constexpr double kHeaderHeight = 35;
    static constexpr double kRowHeight = 105;

    static std::shared_ptr<GiftAccountViewController> create();
    explicit GiftAccountViewController(Private);
    ~GiftAccountViewController() override;

    void viewDidLoad() override;

    void setDataSource(std::vector<std::shared_ptr<GiftType>> types) { m_dataSource = std::move(types); }

    void getGiftAccountDataRequest();
    void freshViewWithConnectError(bool connectError);
    void sendBombPackets(kit::ui::Button& button);
    void sendGiftReturn(const kit::Value& reply) override;
    void getGiftImages(const std::shared_ptr<Gift>& gift);
    // The bomb packet button's title key and whether it can be pressed, for a group.
    static std::pair<const char*, bool> bombButtonState(const GiftType& type, uint32_t sendUid);

    void giftAccountCellViewTaped(GiftAccountTableView& strip, const std::shared_ptr<Gift>& gift) override;
    void doneTaskWithTag(uint32_t tag, const std::string& identifier, const std::string& urlString,
        const ImageList& imagesAry, double duration) override;
    void giftShowViewControllerDealGiftSuccessed(GiftShow& show, std::shared_ptr<Gift> gift) override;

    int numberOfSectionsInTableView(kit::ui::TableView&) override;
    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override { return kRowHeight; }
    double heightForHeaderInSection(kit::ui::TableView&, int) override { return kHeaderHeight; }
    std::shared_ptr<kit::ui::View> viewForHeaderInSection(kit::ui::TableView&, int section) override;

private:
    void listReturn(const kit::Value& reply) override { getGiftAccountDataSucess(reply); }
    void listFailed(const std::string& error) override { getGiftAccountDataFailed(error); }
    void getGiftAccountDataSucess(const kit::Value& reply);
    void getGiftAccountDataFailed(const std::string& error);
    void showBombState(kit::ui::Button& button, const GiftType& type) const;
    void cancelAllActions() override;

    std::vector<std::shared_ptr<GiftType>> m_dataSource;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<EmptyContentView> m_noContentView;
    std::shared_ptr<GifDownloaderQueue> m_gifDownloaderQueue;
    std::weak_ptr<GiftAccountTableView> m_sendAccountTableView;
    std::shared_ptr<GiftType> m_bombType;
    std::weak_ptr<kit::ui::Button> m_sendBombPacketBtn;
};

} // namespace zelmora
