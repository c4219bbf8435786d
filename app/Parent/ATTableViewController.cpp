#include "Parent/ATTableViewController.h"

#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

using kit::ui::ScrollView;
using kit::ui::TableView;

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
    auto root = view();
    m_tableView = TableView::create(root->bounds(), kit::ui::TableViewStyle::Plain);
    m_tableView->setDelegate(sharedSelf<ATTableViewController>());
    m_tableView->setDataSource(sharedSelf<ATTableViewController>());
    m_tableView->setAutoresizingMask(root->autoresizingMask());
    root->addSubview(m_tableView);
    if (m_disableRefresh)
        return;
    double height = m_tableView->bounds().height();
    m_refreshHeaderView = EGORefreshTableHeaderView::create({ 0, -height, root->bounds().width(), height });
    m_refreshHeaderView->setDelegate(sharedSelf<ATTableViewController>());
    m_tableView->addSubview(m_refreshHeaderView);
    m_refreshHeaderView->refreshLastUpdatedDate();
}

void ATTableViewController::reloadTableViewDataSource()
{
    m_reloading = true;
}

void ATTableViewController::loadMoreTableViewDataSource()
{
    m_reloading = true;
}

void ATTableViewController::doneLoadingTableViewData()
{
    m_reloading = false;
    if (m_refreshHeaderView && m_tableView)
        m_refreshHeaderView->egoRefreshScrollViewDataSourceDidFinishedLoading(*m_tableView);
}

void ATTableViewController::setLoadingState()
{
    if (m_refreshHeaderView)
        m_refreshHeaderView->setState(EGORefreshTableHeaderView::kStateLoading);
}

void ATTableViewController::egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView&)
{
    reloadTableViewDataSource();
}

bool ATTableViewController::egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&)
{
    return m_reloading;
}

std::optional<kit::Date> ATTableViewController::egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView&)
{
    return kit::Date::now();
}

void ATTableViewController::scrollViewDidScroll(ScrollView& scrollView)
{
    if (m_refreshHeaderView)
        m_refreshHeaderView->egoRefreshScrollViewDidScroll(scrollView);
}

void ATTableViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool)
{
    if (m_refreshHeaderView)
        m_refreshHeaderView->egoRefreshScrollViewDidEndDragging(scrollView);
    if (scrollView.contentSize().height - scrollView.contentOffset().y < kLoadMoreDistance)
        loadMoreTableViewDataSource();
}

int ATTableViewController::numberOfSectionsInTableView(TableView&)
{
    return 1;
}

int ATTableViewController::numberOfRowsInSection(TableView&, int)
{
    return 1;
}

std::shared_ptr<kit::ui::TableViewCell> ATTableViewController::cellForRowAtIndexPath(TableView& tableView, kit::ui::IndexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, "Cell");
    return cell;
}

} // namespace zelmora
