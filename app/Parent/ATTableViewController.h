#pragma once

// Base of the list screens whose pull-down header a subclass may switch off (`disableRefresh`,
// set before the view is built). It builds the table and the header together in loadView; its
// load-more test at the end of a drag is content height minus vertical offset below 373 points,
// whatever the header's inset.

#include "Parent/RefreshHeaderTableBase.h"

namespace zelmora {

class ATTableViewController : public RefreshHeaderTableBase {
public:
    ATTableViewController() = default;
    ~ATTableViewController() override;

    void loadView() override;

    void set_tableView(std::shared_ptr<kit::ui::TableView> tableView) { m_tableView = std::move(tableView); }
    void set_refreshHeaderView(std::shared_ptr<EGORefreshTableHeaderView> view)
    {
        m_refreshHeaderView = std::move(view);
    }
    void setDisableRefresh(bool disable) { m_disableRefresh = disable; }
    void set_reloading(bool reloading) { m_reloading = reloading; }

protected:
    double loadMoreThreshold() const override;

private:
    bool m_disableRefresh = false;
};

} // namespace zelmora
