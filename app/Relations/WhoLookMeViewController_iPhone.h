#pragma once

// The members who viewed the signed-in member's profile, in one reply without paging. The list is
// a paid feature: when the member lacks the unlocking service (result -40) the screen shows the
// locked placeholder and offers the "wholookme" products; a purchase loads the list again. A row
// shows the visit time and opens the visitor's profile page.
//
// The group greeting greets every listed visitor not group-greeted by this member within seven
// days, at most 50, after a confirmation; the greeted are then recorded. No control of the screen
// starts it: intimateAllClicked() is the entry for whoever adds one.

#include "Common/JumpCodes.h"
#include "Connect/IconDownloader.h"
#include "Parent/ATViewController.h"
#include "Parent/MemberAvatarLoader.h"
#include "Relations/RelationPlaceholder.h"

#include "kit/ui/AlertView.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class UserInfo;

class WhoLookMeViewController_iPhone final : public ATViewController,
                                             public kit::ui::TableViewDataSource,
                                             public kit::ui::TableViewDelegate,
                                             public IconDownloaderDelegate,
                                             public kit::ui::AlertViewDelegate {
public:
    static constexpr int32_t kWhoLookMeAdTag = JumpCode::WhoLookedAtMe;
    static constexpr double kRowHeight = 88;
    static constexpr int kConfirmAlertTag = 11;
    static constexpr int kNoneLeftAlertTag = 13;

    static std::shared_ptr<WhoLookMeViewController_iPhone> create();
    WhoLookMeViewController_iPhone();
    ~WhoLookMeViewController_iPhone() override;

    void loadView() override;
    void viewDidLoad() override;

    void getWhoLookMeData();
    void getWhoLookMeDataReturn(const kit::Value& value);
    void getWhoLookMeDataFailed(const std::string& error);
    void freshViewWithConnectError(bool connectError);
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;

    // The group greeting.
    void intimateAllClicked();
    void sendGroupMailsTo(const std::vector<std::string>& uids);
    void sendGroupMailsToReturn(const kit::Value& value);
    void clickedButtonAtIndex(kit::ui::AlertView& alert, int buttonIndex) override;

    // Rows.
    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;

private:
    void setUpNoLookMeBg();
    void loadImagesForOnscreenRows();
    void groupGreetingFailed(const std::string& error);
    void setRightButtonEnabled(bool enabled);
    std::weak_ptr<IconDownloaderDelegate> downloadDelegate();

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::vector<std::shared_ptr<UserInfo>> m_entriesList;
    MemberAvatarLoader m_avatars;
    std::vector<std::string> m_readyToSentLists;
    RelationPlaceholder m_placeholder;
    bool m_hasService = false;
};

} // namespace zelmora
