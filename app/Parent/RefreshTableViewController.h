#pragma once

// Base of the plain list screens with a pull-down refresh header and a load-more trigger: it owns
// the table and the header, forwards the table's scroll events to the header, and tells its
// subclass when to reload or load more through the hooks below. Requests and rows belong to the
// subclass, which reads and writes the reloading flag and reports the end of each load.
//
// The load-more test runs at the end of every drag, after the header: content height minus the
// vertical offset below the header's top inset plus 373 points. It also fires for short lists and
// after a pull-down, so every loadMoreTableViewDataSource() checks itself that no load runs and
// that more data exists.

#include "Custom/EGORefreshTableHeaderView.h"
#include "Parent/ATViewController.h"

#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class RefreshTableViewController : public ATViewController,
                                   public EGORefreshTableHeaderDelegate,
                                   public kit::ui::TableViewDelegate,
                                   public kit::ui::TableViewDataSource {
public:
    static constexpr double kLoadMoreDistance = 373;

    RefreshTableViewController() = default;
    ~RefreshTableViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation orientation) override;

    // Hooks. The base ones only set the reloading flag.
    virtual void reloadTableViewDataSource();
    virtual void loadMoreTableViewDataSource();
    // Called by the subclass when its load has finished: the header goes back in 0.3 s.
    virtual void doneLoadingTableViewData();
    void doneLoadingTableViewDataWithNoAnimation();
    // A refresh without a drag: the loading header scrolled into view, then reloadTableViewDataSource().
    void reloadTableView();
    // The header shows its loading state where it is.
    void setLoadingState();

    // The header's delegate.
    void egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView& view) override;
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView& view) override;
    std::optional<kit::Date> egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView& view) override;

    // The table's scroll events, forwarded to the header.
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;

    // One section of one plain row, reused under "Cell".
    int numberOfSectionsInTableView(kit::ui::TableView& tableView) override;
    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;

    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<EGORefreshTableHeaderView>& refreshHeaderView() const { return m_refreshHeaderView; }
    bool reloading() const { return m_reloading; }
    void setReloading(bool reloading) { m_reloading = reloading; }

private:
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<EGORefreshTableHeaderView> m_refreshHeaderView;
    bool m_reloading = false;
};

} // namespace zelmora
