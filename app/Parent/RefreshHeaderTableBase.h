#pragma once

// What the two list bases, RefreshTableViewController and ATTableViewController, have in common:
// the plain table filling the view, the pull-down header above its content, the reloading flag,
// the scroll events forwarded to the header, the load-more test at the end of a drag and the
// hooks. They differ in when the header is built and in how close to the end of the content a
// drag must end to load more (loadMoreThreshold).

#include "Custom/EGORefreshTableHeaderView.h"
#include "Parent/ATViewController.h"

#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class RefreshHeaderTableBase : public ATViewController,
                               public EGORefreshTableHeaderDelegate,
                               public kit::ui::TableViewDelegate,
                               public kit::ui::TableViewDataSource {
public:
    static constexpr double kLoadMoreDistance = 373;

    // Hooks. The base ones only set the reloading flag.
    virtual void reloadTableViewDataSource();
    virtual void loadMoreTableViewDataSource();
    // Called by the subclass when its load has finished: the header goes back in 0.3 s.
    virtual void doneLoadingTableViewData();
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

protected:
    RefreshHeaderTableBase() = default;

    // The table with the view's bounds and resizing mask, this screen its delegate and data source.
    void addTable();
    // The header at `frame`, this screen its delegate, laid on the table with the last-update line.
    void addRefreshHeader(kit::ui::Rect frame);
    // Clears the reloading flag and lets the header go back, in 0.3 s or at once.
    void finishLoading(bool animated);
    // A drag that ends with less content than this below its offset loads more.
    virtual double loadMoreThreshold() const = 0;

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<EGORefreshTableHeaderView> m_refreshHeaderView;
    bool m_reloading = false;
};

} // namespace zelmora
