#pragma once

// The members behind the member notices of the chat link, as the chat hub holds them (newest
// first), with the notice text of each. Their profile details are fetched in groups of up to 20
// uids, each group under its own request key, so that every group is asked for. Opening the list
// clears the notices' unread count; the notice conversation counts as open until the list goes.
//
// A notice of someone looking at the member, following or greeting (types 103, 104, 1300, 1301)
// is locked while "wholookme" products are on offer: its row hides the chat button, shows a lock,
// and offers those products instead of the profile page. A purchase unlocks every row at once and
// reloads their avatars unblurred.

#include "Parent/ATUsersTableViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class NotifyUsersListViewController final : public ATUsersTableViewController {
public:
    static constexpr unsigned kNoticeRowStyle = 16;
    static constexpr uint32_t kNoticesUid = 2;

    // With the members of the notices to list.
    static std::shared_ptr<NotifyUsersListViewController> create(std::vector<std::shared_ptr<UserInfo>> members);
    NotifyUsersListViewController();
    ~NotifyUsersListViewController() override;

    void viewDidLoad() override;

    void getEntriesFromNet() override;
    void makeHttpRequestForUids(const std::vector<std::string>& uids, uint32_t tag);
    void getUserInfosReturn(const kit::Value& value);
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    std::shared_ptr<kit::ui::TableViewCell> setUserInfoCellItem(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    void didSelectUserAtIndexPath(kit::ui::IndexPath indexPath) override;
    void clickOnSendFateBtn(kit::ui::Control& sender) override;

    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void freshViewAfterBuyVIPServer();

private:
    void finishLoading();
};

} // namespace zelmora
