#include "Parent/RefreshTableViewController.h"

#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

using kit::ui::ScrollView;
using kit::ui::TableView;

RefreshTableViewController::~RefreshTableViewController()
{
    if (m_tableView) {
        m_tableView->setDelegate({});
        m_tableView->setDataSource({});
    }
}

void RefreshTableViewController::loadView()
{
    ATViewController::loadView();
    auto root = view();
    m_tableView = TableView::create(root->bounds(), kit::ui::TableViewStyle::Plain);
    m_tableView->setDelegate(sharedSelf<RefreshTableViewController>());
    m_tableView->setDataSource(sharedSelf<RefreshTableViewController>());
    m_tableView->setAutoresizingMask(root->autoresizingMask());
    root->addSubview(m_tableView);
}

void RefreshTableViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    auto screen = kit::ui::Screen::mainScreen().bounds();
    m_refreshHeaderView = EGORefreshTableHeaderView::create({ 0, -screen.height(), screen.width(), screen.height() });
    m_refreshHeaderView->setDelegate(sharedSelf<RefreshTableViewController>());
    m_tableView->addSubview(m_refreshHeaderView);
    m_refreshHeaderView->refreshLastUpdatedDate();
}

bool RefreshTableViewController::shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation orientation)
{
    return orientation == kit::ui::InterfaceOrientation::Portrait;
}

void RefreshTableViewController::reloadTableViewDataSource()
{
    m_reloading = true;
}

void RefreshTableViewController::loadMoreTableViewDataSource()
{
    m_reloading = true;
}

void RefreshTableViewController::doneLoadingTableViewData()
{
    m_reloading = false;
    if (m_refreshHeaderView && m_tableView)
        m_refreshHeaderView->egoRefreshScrollViewDataSourceDidFinishedLoading(*m_tableView);
}

void RefreshTableViewController::doneLoadingTableViewDataWithNoAnimation()
{
    m_reloading = false;
    if (m_refreshHeaderView && m_tableView)
        m_refreshHeaderView->egoRefreshScrollViewDataSourceDidFinishedLoading(*m_tableView, false);
}

void RefreshTableViewController::reloadTableView()
{
    if (m_refreshHeaderView && m_tableView)
        m_refreshHeaderView->reloadTableViewHeadWith(*m_tableView);
}

void RefreshTableViewController::setLoadingState()
{
    if (m_refreshHeaderView)
        m_refreshHeaderView->setState(EGORefreshTableHeaderView::kStateLoading);
}

void RefreshTableViewController::egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView&)
{
    reloadTableViewDataSource();
}

bool RefreshTableViewController::egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&)
{
    return m_reloading;
}

std::optional<kit::Date> RefreshTableViewController::egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView&)
{
    return kit::Date::now();
}

void RefreshTableViewController::scrollViewDidScroll(ScrollView& scrollView)
{
    if (m_refreshHeaderView)
        m_refreshHeaderView->egoRefreshScrollViewDidScroll(scrollView);
}

void RefreshTableViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool)
{
    if (m_refreshHeaderView)
        m_refreshHeaderView->egoRefreshScrollViewDidEndDragging(scrollView);
    double topInSet = m_refreshHeaderView ? m_refreshHeaderView->topInSet() : 0;
    if (scrollView.contentSize().height - scrollView.contentOffset().y < topInSet + kLoadMoreDistance)
        loadMoreTableViewDataSource();
}

int RefreshTableViewController::numberOfSectionsInTableView(TableView&)
{
    return 1;
}

int RefreshTableViewController::numberOfRowsInSection(TableView&, int)
{
    return 1;
}

std::shared_ptr<kit::ui::TableViewCell> RefreshTableViewController::cellForRowAtIndexPath(TableView& tableView,
    kit::ui::IndexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, "Cell");
    return cell;
}

} // namespace zelmora
