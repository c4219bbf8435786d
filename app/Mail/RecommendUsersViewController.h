#pragma once

// The page shown right after a mail went out: it confirms the mail and shows up to six members the
// service recommends, three to a row, each with a say-hi button. A member's tile opens the profile
// page; leaving the page runs the opener's leave action (the compose screen closes itself) and
// pops it. Greetings go through the base screen's sender, with a second try after a purchase.
//
// Ownership: the page owns its table and its avatar downloads (one per member, kept until the page
// goes); the tiles report back through weak links.

#include "Connect/IconDownloader.h"
#include "Parent/ATViewController.h"

#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kit::ui {
class Button;
class TableView;
} // namespace kit::ui

namespace zelmora {

class RecommendItemView;
class UserInfo;

class RecommendUsersViewController final : public ATViewController,
                                           public kit::ui::TableViewDataSource,
                                           public kit::ui::TableViewDelegate,
                                           public IconDownloaderDelegate {
public:
    static constexpr int kPerRow = 3;
    static constexpr double kRowHeight = 175;
    static constexpr double kHeaderHeight = 114;
    static constexpr int kFirstTileTag = 10;

    static std::shared_ptr<RecommendUsersViewController> create();
    RecommendUsersViewController();
    ~RecommendUsersViewController() override;

    void setCome_from(uint32_t comeFrom) { m_come_from = comeFrom; }
    void setExitAndBack(std::function<void()> exitAndBack) { m_exitAndBack = std::move(exitAndBack); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void sendFateSuccessed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog) override;
    void sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog, const std::string& error,
        int retcode) override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
        const std::string& error) override;

    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override { return kRowHeight; }
    std::optional<kit::ui::IndexPath> willSelectRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override
    {
        return std::nullopt;
    }
    void scrollViewDidEndDragging(kit::ui::ScrollView&, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView&) override;
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;

    // The greeting's second try after a purchase: the stamp terms of the product (with delay=1
    // after a purchase that ended in "-91"), then the member's tracking text as posid.
    static ParameterList greetingSuffix(const std::string& productType, bool delay, const std::string& posid);

private:
    void buildHeader();
    void loadRecommendUsers();
    std::shared_ptr<kit::ui::TableViewCell> makeCell(kit::ui::TableView& tableView);
    void fillTile(RecommendItemView& tile, int index);
    void clickFateButton(int index);
    void openProfile(int index);
    void greetAgain(const ParameterList& suffix);
    void startIconDownload(int index);
    void loadImagesForOnscreenRows();
    void goBack();

    std::vector<std::shared_ptr<UserInfo>> m_recommendUsers;
    std::map<int, std::shared_ptr<IconDownloader>> m_downLoadAvatarProgress;
    uint32_t m_come_from = 0;
    std::shared_ptr<UserInfo> m_currentUser;
    std::shared_ptr<kit::ui::Button> m_currentFateBtn;
    int m_lookIndex = -1;
    std::function<void()> m_exitAndBack;
    std::shared_ptr<kit::ui::TableView> m_tableView;
};

} // namespace zelmora
