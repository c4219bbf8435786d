#pragma once

// Base of the list screens whose pull-down header a subclass may switch off (`disableRefresh`,
// set before the view is built). Like RefreshTableViewController it owns the table and the
// header, forwards scroll events and calls the hooks; its load-more test at the end of a drag is
// content height minus vertical offset below 373 points, whatever the header's inset.

#include "Custom/EGORefreshTableHeaderView.h"
#include "Parent/ATViewController.h"

#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class ATTableViewController : public ATViewController,
                              public EGORefreshTableHeaderDelegate,
                              public kit::ui::TableViewDelegate,
                              public kit::ui::TableViewDataSource {
public:
    static constexpr double kLoadMoreDistance = 373;

    ATTableViewController() = default;
    ~ATTableViewController() override;

    void loadView() override;

    // Hooks. The base ones only set the reloading flag.
    virtual void reloadTableViewDataSource();
    virtual void loadMoreTableViewDataSource();
    // Called by the subclass when its load has finished: the header goes back in 0.3 s.
    virtual void doneLoadingTableViewData();
    // The header shows its loading state where it is.
    void setLoadingState();

    void egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView& view) override;
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView& view) override;
    std::optional<kit::Date> egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView& view) override;

    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;

    // One section of one plain row, reused under "Cell".
    int numberOfSectionsInTableView(kit::ui::TableView& tableView) override;
    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;

    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    void set_tableView(std::shared_ptr<kit::ui::TableView> tableView) { m_tableView = std::move(tableView); }
    const std::shared_ptr<EGORefreshTableHeaderView>& refreshHeaderView() const { return m_refreshHeaderView; }
    void set_refreshHeaderView(std::shared_ptr<EGORefreshTableHeaderView> view) { m_refreshHeaderView = std::move(view); }
    bool disableRefresh() const { return m_disableRefresh; }
    void setDisableRefresh(bool disable) { m_disableRefresh = disable; }
    bool reloading() const { return m_reloading; }
    void set_reloading(bool reloading) { m_reloading = reloading; }

private:
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<EGORefreshTableHeaderView> m_refreshHeaderView;
    bool m_disableRefresh = false;
    bool m_reloading = false;
};

} // namespace zelmora
