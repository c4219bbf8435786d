#pragma once

// The members who came near the signed-in member lately, the latest encounter first, each with
// where and when, a greeting, a mail and a map button. When the service knows of nobody and the
// device knows where it is, the members near that place are listed instead, page by page (those
// holding service 999 on top); without a location a panel explains how the list fills. The bar
// button greets every listed member who had no group greeting from this member in the last 7
// days, at most 50 at a time, once per visit of the screen.

#include "Connect/IconDownloader.h"
#include "Fate/IntimateRequests.h"
#include "Parent/ATViewController.h"
#include "Parent/MemberAvatarLoader.h"

#include "kit/ui/AlertView.h"
#include "kit/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class BarButtonItem;
class Button;
class Control;
class Label;
} // namespace kit::ui

namespace zelmora {

class EmptyContentView;
class LoadMoreCell;
class UserInfo;
class UserInfoCell;

class IntimateViewController final : public ATViewController,
                                     public kit::ui::TableViewDataSource,
                                     public kit::ui::TableViewDelegate,
                                     public IconDownloaderDelegate,
                                     public kit::ui::AlertViewDelegate {
public:
    static constexpr int32_t kAdTag = 506;
    static constexpr double kIntimateRowHeight = 148;
    static constexpr double kSecondIntimateRowHeight = 154;
    static constexpr double kNearRowHeight = 88;
    static constexpr double kLoadMoreRowHeight = 44;
    static constexpr double kHintHeight = 40;
    static constexpr int kMailTagBase = 5000;
    static constexpr int kLocationTagBase = 10000;
    static constexpr int kGroupMailAlertTag = 11;
    static constexpr double kLoadMoreDistance = 373;

    static std::shared_ptr<IntimateViewController> create();
    IntimateViewController();
    ~IntimateViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation orientation) override;

    void getIntimateData();
    void doSearch();
    void freshViewWithConnectError(bool connectError);
    void loadMoreTableViewDataSource();
    void setUpTipView();

    // Row buttons; the sender's tag names the row.
    void clickOnSendFateBtn(kit::ui::Control& sender);
    void clickOnSendFateMail(kit::ui::Control& sender);
    void clickOnLocationBtn(kit::ui::Control& sender);

    // The group greeting.
    void intimateAllClicked();
    void sendGroupMailsTo(const std::vector<std::string>& uids);
    void clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex) override;

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void sendFateSuccessed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog) override;
    void sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog, const std::string& error,
        int retcode) override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
        const std::string& error) override;
    void cancelAllActions() override;

    void appImageDidLoad(kit::ui::IndexPath indexPath) override;

    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;

private:
    void buildTable();
    void getIntimateDataReturn(const kit::Value& value);
    void getIntimateDataFailed(const std::string& error);
    void searchUsersReturn(const kit::Value& value);
    void searchUserFailed(const std::string& error);
    void sendGroupMailsToReturn(const kit::Value& value);
    void getSendMailPermissionsReturn(const kit::Value& value);
    void getSendMailPermissionsFailed(const std::string& error);
    void showNearHint();
    void stepPageBack();
    bool signInFirst();
    bool queueHoldsRequests() const;
    std::shared_ptr<UserInfo> memberAt(int row) const;
    std::shared_ptr<kit::ui::TableViewCell> loadMoreCell(kit::ui::TableView& tableView);
    std::shared_ptr<UserInfoCell> memberCell(kit::ui::TableView& tableView);
    void setBtnTitle(UserInfo& member, kit::ui::Button& button, kit::ui::Label& locationLable,
        kit::ui::Label& timeLable);
    void resendFate(const ParameterList& additionalParams);
    void loadImagesForOnscreenRows();
    std::weak_ptr<IconDownloaderDelegate> downloadDelegate();

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::vector<std::shared_ptr<UserInfo>> m_entriesList;
    MemberAvatarLoader m_avatars;
    std::vector<std::string> m_readyToSentLists;
    std::shared_ptr<kit::ui::View> m_tipView;
    std::string m_search_loc;
    unsigned m_pageIndex = 1;
    std::shared_ptr<LoadMoreCell> m_moreCell;
    bool m_nearSearch = false;
    std::shared_ptr<EmptyContentView> m_noContentView;
    bool m_showLoadMore = false;
    uint32_t m_toSayHiUid = 0;
    uint32_t m_toSayHiCatalog = 0;
    std::shared_ptr<UserInfo> m_whriteToUser;
    int m_lastEditedRow = 0;
    std::shared_ptr<kit::ui::BarButtonItem> m_groupMailButton;
};

} // namespace zelmora
