/*
 * Builds the table when the view is made and the refresh header once the view has loaded, then
 * detaches itself from the table on destruction. Loads end through finishLoading() in the base
 * class, here without animation.
 */
#include "Parent/RefreshTableViewController.h"

#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"

namespace zelmora {

RefreshTableViewController::~RefreshTableViewController()
{
    // The table is null if the view was never loaded.
    if (m_tableView) {
        m_tableView->setDelegate({});
        m_tableView->setDataSource({});
    }
}

void RefreshTableViewController::loadView()
{
    // The base has to make the view first, since addTable() takes its bounds and adds to it.
    ATViewController::loadView();
    addTable();
}

void RefreshTableViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    auto screen = kit::ui::Screen::mainScreen().bounds();
    // The header sits one screen height above the content: on a 320 by 480 screen it runs from y
    // -480 to 0, so its bottom edge touches the first row and only a pull-down shows it.
    addRefreshHeader({ 0, -screen.height(), screen.width(), screen.height() });
}

bool RefreshTableViewController::shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation orientation)
{
    return orientation == kit::ui::InterfaceOrientation::Portrait;
}

void RefreshTableViewController::doneLoadingTableViewDataWithNoAnimation()
{
    finishLoading(false);
}

void RefreshTableViewController::reloadTableView()
{
    if (m_refreshHeaderView && m_tableView)
        m_refreshHeaderView->reloadTableViewHeadWith(*m_tableView);
}

double RefreshTableViewController::loadMoreThreshold() const
{
    // A header with a top inset of 60 gives 433; without a header the distance alone counts.
    double topInSet = m_refreshHeaderView ? m_refreshHeaderView->topInSet() : 0;
    return topInSet + kLoadMoreDistance;
}

} // namespace zelmora
