#pragma once

// Base of the plain list screens with a pull-down refresh header and a load-more trigger: it owns
// the table and the header, forwards the table's scroll events to the header, and tells its
// subclass when to reload or load more through the hooks (Parent/RefreshHeaderTableBase.h).
// Requests and rows belong to the subclass, which reads and writes the reloading flag and reports
// the end of each load.
//
// The load-more test runs at the end of every drag, after the header: content height minus the
// vertical offset below the header's top inset plus 373 points. It also fires for short lists and
// after a pull-down, so every loadMoreTableViewDataSource() checks itself that no load runs and
// that more data exists.

#include "Parent/RefreshHeaderTableBase.h"

namespace zelmora {

class RefreshTableViewController : public RefreshHeaderTableBase {
public:
    RefreshTableViewController() = default;
    ~RefreshTableViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation orientation) override;

    void doneLoadingTableViewDataWithNoAnimation();
    // A refresh without a drag: the loading header scrolled into view, then reloadTableViewDataSource().
    void reloadTableView();

    void setReloading(bool reloading) { m_reloading = reloading; }

protected:
    double loadMoreThreshold() const override;
};

} // namespace zelmora
