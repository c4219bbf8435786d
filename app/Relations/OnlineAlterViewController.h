#pragma once

// The members the signed-in member asked to be told of when they come online, in one reply with
// pull-down refresh. Each row's button ends the reminder after a confirm sheet; the row then
// leaves the list, as it does on the return from a profile page where the reminder was ended. A
// reply that reports no members empties the list.

#include "Common/JumpCodes.h"
#include "Relations/RelationListViewController.h"

namespace zelmora {

class OnlineAlterViewController final : public RelationListViewController {
public:
    static constexpr int32_t kOnlineAlterAdTag = JumpCode::OnlineAlert;

    static std::shared_ptr<OnlineAlterViewController> create();
    OnlineAlterViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void getOnlineAlterData();
    void getOnlineAlterDataReturn(const kit::Value& value);
    void getOnlineAlterDataFailed(const std::string& error);
    void reloadTableViewDataSource() override;
    void clickOnSendAlterBtn(kit::ui::Control& sender) { askToRemove(sender); }

private:
    void loadList() override { getOnlineAlterData(); }
    void listReturn(const kit::Value& value) override { getOnlineAlterDataReturn(value); }
    void listFailed(const std::string& error) override { getOnlineAlterDataFailed(error); }
    const char* emptyTextKey() const override { return "onlineAlter_result_empty"; }
    const char* firstImageName() const override { return nullptr; }
    void layoutCell(UserInfoCell& cell) override;
    void clickOnCellButton(kit::ui::Control& sender) override { clickOnSendAlterBtn(sender); }
    Removal removal() const override;
};

} // namespace zelmora
