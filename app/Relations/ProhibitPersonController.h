#pragma once

// The members the signed-in member has blocked, in one reply with pull-down refresh. Each row's
// button unblocks its member after a confirm sheet; the row then leaves the list. A row opens the
// member's profile page. A reply that reports no blocked members empties the list, so members
// unblocked elsewhere do not stay listed.

#include "Relations/RelationListViewController.h"

namespace zelmora {

class ProhibitPersonController final : public RelationListViewController {
public:
    static constexpr int32_t kProhibitAdTag = 406;

    static std::shared_ptr<ProhibitPersonController> create();
    ProhibitPersonController();

    void viewDidLoad() override;

    void getProhibitData();
    void getProhibitDataReturn(const kit::Value& value);
    void getProhibitDataFailed(const std::string& error);
    void reloadTableViewDataSource() override;
    void clickOnSendProhibitBtn(kit::ui::Control& sender) { askToRemove(sender); }

private:
    void loadList() override { getProhibitData(); }
    void listReturn(const kit::Value& value) override { getProhibitDataReturn(value); }
    void listFailed(const std::string& error) override { getProhibitDataFailed(error); }
    const char* emptyTextKey() const override { return "prohibit_result_empty"; }
    void layoutCell(UserInfoCell& cell) override;
    void clickOnCellButton(kit::ui::Control& sender) override { clickOnSendProhibitBtn(sender); }
    Removal removal() const override;
};

} // namespace zelmora
