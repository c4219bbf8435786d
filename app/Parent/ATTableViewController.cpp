/*
 * Builds the table when the view loads and hangs a pull-down header above it unless refresh is
 * disabled; destruction detaches the header's delegate and the table.
 */
#include "Parent/ATTableViewController.h"

#include "kit/ui/TableView.h"

namespace zelmora {

ATTableViewController::~ATTableViewController()
{
    if (m_refreshHeaderView)
        m_refreshHeaderView->setDelegate({});
    if (m_tableView)
        m_tableView->removeFromSuperview();
}

void ATTableViewController::loadView()
{
    ATViewController::loadView();
    addTable();
    if (m_disableRefresh)
        return;
    double height = m_tableView->bounds().height();
    // The negative y puts the header right above the rows: for a table 400 high it spans -400 to
    // 0.
    addRefreshHeader({ 0, -height, view()->bounds().width(), height });
}

double ATTableViewController::loadMoreThreshold() const
{
    return kLoadMoreDistance;
}

} // namespace zelmora
