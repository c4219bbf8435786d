#pragma once

// A paged member list with a greeting per row and a greeting to all listed members at once, written
// for lists that supply their own request: a subclass sends its page `pageIndex()` with catalog 1
// from doSearch() (after calling the base) and starts the first search itself once it can. Replies
// of catalog 1 are read here: `code` below 0 keeps the list; `num` counts this page's members, 0
// ends the list; `node` maps member ids to their fields and is taken nearest first while the device
// knows where it is. Members holding service 999 go to the very top.
//
// The group greeting goes to the members of the first page only, leaves out whoever had one from
// this member within the last seven days and never goes to more than 50; what was sent is remembered
// only once the service confirms it. A subclass places the button that calls intimateAllClicked().
// A subclass showing alerts of its own answers them after calling the base's clickedButtonAtIndex.

#include "Search/SearchMemberList.h"

#include "kit/foundation/ValueFwd.h"
#include "kit/ui/AlertView.h"

#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class SearchViewController : public SearchMemberList, public kit::ui::AlertViewDelegate {
public:
    static constexpr uint32_t kListCatalog = 1;
    static constexpr uint32_t kGroupGreetingCatalog = 6;
    static constexpr int kConfirmGroupGreetingTag = 11;
    static constexpr double kSendFailedTipSeconds = 1.5;
    static constexpr double kSearchFailedTipSeconds = 1.0;
    static constexpr double kNoResultTipSeconds = 1.5;

    SearchViewController();

    void viewDidLoad() override;
    // The base only shows the waiting box.
    void doSearch() override;
    void researchUsers() override;

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    virtual void searchUsersReturn(const kit::Value& value);
    void searchUserFailed(const std::string& error);
    void freshViewWithConnectError(bool connectError);

    void intimateAllClicked();
    void sendGroupMailsTo(const std::vector<std::string>& uids);
    void sendGroupMailsToReturn(const kit::Value& value);
    void sendFateFailed(const std::string& error);
    void clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex) override;

    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
        const std::string& error) override;
    using SearchMemberList::sendFateFailed;

    void setSearchListShowType(uint32_t type) { m_searchListShowType = type; }

protected:
    std::shared_ptr<kit::ui::TableViewCell> loadMoreCell(kit::ui::TableView& tableView) override;
    void loadMoreStarted() override;
    void loadMoreFinished() override { }
    int memberRowStyle() const override { return int(m_searchListShowType); }

private:
    void addMembers(const kit::Value& node);
    std::vector<std::string> firstPageIds() const;
    std::shared_ptr<kit::ui::AlertViewDelegate> alertDelegate();

    std::vector<std::string> m_readyToSentLists;
    uint32_t m_numberOfFirstPage = 0;
    uint32_t m_searchListShowType = 0;
    std::shared_ptr<kit::ui::TableViewCell> m_moreCell;
};

} // namespace zelmora
