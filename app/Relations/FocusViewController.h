#pragma once

// The members the signed-in member follows, 13 a page, with pull-down refresh and a load-more row.
// Members holding service 999 go to the very top of the whole list, also from later pages. A row
// opens the member's profile page; coming back drops the row when the member was unfollowed
// there, else redraws it (its button disabled once the member is greeted). The row's button opens
// the mail conversation with that member.
//
// A later page that fails or is refused steps the page back; a failure also ends the pull-down
// header's loading state and shows its text briefly. The activity feed lays this list inside its
// own page and hands over its navigation controller for the list's pushes.

#include "Common/JumpCodes.h"
#include "Relations/RelationListViewController.h"

namespace zelmora {

class LoadMoreCell;

class FocusViewController final : public RelationListViewController {
public:
    static constexpr int32_t kFocusAdTag = JumpCode::Focus;
    static constexpr double kLoadMoreRowHeight = 44;
    static constexpr int kBuyCenterSheetTag = 103;

    static std::shared_ptr<FocusViewController> create();
    FocusViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void getFocusData();
    void getFocusDataReturn(const kit::Value& value);
    void getFocusDataFailed(const std::string& error);
    void reloadFocusUsers();
    void reloadTableViewDataSource() override;
    void loadMoreTableViewDataSource() override;
    void clickOnSendMailBtn(kit::ui::Control& sender);
    void clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex) override;

    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;

private:
    void loadList() override { getFocusData(); }
    void listReturn(const kit::Value& value) override { getFocusDataReturn(value); }
    void listFailed(const std::string& error) override { getFocusDataFailed(error); }
    const char* emptyTextKey() const override { return "focus_result_empty"; }
    bool separatorsWhileListed() const override { return false; }
    void layoutCell(UserInfoCell& cell) override;
    void clickOnCellButton(kit::ui::Control& sender) override { clickOnSendMailBtn(sender); }
    bool isLoadMoreRow(kit::ui::IndexPath indexPath) const;
    std::shared_ptr<kit::ui::TableViewCell> loadMoreCell(kit::ui::TableView& tableView);
    void setMoreCellIdle();
    void refreshLookingRow();

    std::shared_ptr<LoadMoreCell> m_moreCell;
    bool m_showLoadMore = false;
    int m_pageIndex = 1;
};

} // namespace zelmora
