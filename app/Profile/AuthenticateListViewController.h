#pragma once

// The member's authentications (jump code 414): the kinds the service offers, each with the
// member's state (no proof, under review, accepted). A kind without proof opens its upload screen;
// the state that screen reads back shows on the row when the member returns. Pull down to ask again.

#include "Parent/RefreshTableViewController.h"

#include "kit/foundation/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class EmptyContentView;

class AuthenticateListViewController final : public RefreshTableViewController {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int32_t kScreenCode = 414;
    static constexpr double kRowHeight = 50;

    static std::shared_ptr<AuthenticateListViewController> initWithNibName();
    explicit AuthenticateListViewController(Private);
    ~AuthenticateListViewController() override;

    // The mark of a row for a state; empty for a state the service does not define.
    static std::string markForStatus(int status);
    // A missing `status` counts as accepted.
    static int statusOf(const kit::Value& item);

    void viewDidLoad() override;
    void freshViewWithConnectError(bool connectError);
    int numberOfRowsInSection(kit::ui::TableView&, int) override { return int(m_dataSource.size()); }
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override { return kRowHeight; }
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& table,
        kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& table, kit::ui::IndexPath indexPath) override;
    // The open upload screen read back a new state for the row at `currentIndex`.
    void observeValueForKeyPath(int authState);
    void getAuthListData();
    void getAuthListSucess(const kit::Value& reply);
    void getAuthListFailed(const std::string& err);
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView& view) override;
    void reloadTableViewDataSource() override;
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

private:
    std::shared_ptr<EmptyContentView> m_noContentView;
    std::vector<kit::Value> m_dataSource;
    int m_currentIndex = -1;
};

} // namespace zelmora
