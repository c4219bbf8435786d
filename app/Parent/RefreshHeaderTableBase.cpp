/*
 * Runs the cycle shared by the pull-down lists. The table reports scrolling to this screen, which
 * passes it to the header; the header calls back to start a refresh and asks whether one is
 * running. m_reloading is that answer: the base hooks set it, and it stays set until
 * finishLoading() clears it, so each load has to end there or in doneLoadingTableViewData().
 * addTable() must come before addRefreshHeader(), which lays the header on the table.
 */
#include "Parent/RefreshHeaderTableBase.h"

#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

using kit::ui::ScrollView;
using kit::ui::TableView;

void RefreshHeaderTableBase::addTable()
{
    auto root = view();
    m_tableView = TableView::create(root->bounds(), kit::ui::TableViewStyle::Plain);
    m_tableView->setDelegate(sharedSelf<RefreshHeaderTableBase>());
    m_tableView->setDataSource(sharedSelf<RefreshHeaderTableBase>());
    m_tableView->setAutoresizingMask(root->autoresizingMask());
    root->addSubview(m_tableView);
}

void RefreshHeaderTableBase::addRefreshHeader(kit::ui::Rect frame)
{
    m_refreshHeaderView = EGORefreshTableHeaderView::create(frame);
    m_refreshHeaderView->setDelegate(sharedSelf<RefreshHeaderTableBase>());
    m_tableView->addSubview(m_refreshHeaderView);
    // Comes after setDelegate() because the date for this line is supplied by the delegate.
    m_refreshHeaderView->refreshLastUpdatedDate();
}

void RefreshHeaderTableBase::reloadTableViewDataSource()
{
    m_reloading = true;
}

void RefreshHeaderTableBase::loadMoreTableViewDataSource()
{
    m_reloading = true;
}

void RefreshHeaderTableBase::doneLoadingTableViewData()
{
    finishLoading(true);
}

void RefreshHeaderTableBase::finishLoading(bool animated)
{
    // The flag is cleared before the header is told, so a header that asks during the call already
    // hears that nothing is loading. It is cleared even when the table or header was never built.
    m_reloading = false;
    if (m_refreshHeaderView && m_tableView)
        m_refreshHeaderView->egoRefreshScrollViewDataSourceDidFinishedLoading(*m_tableView, animated);
}

void RefreshHeaderTableBase::setLoadingState()
{
    if (m_refreshHeaderView)
        m_refreshHeaderView->setState(EGORefreshTableHeaderView::kStateLoading);
}

void RefreshHeaderTableBase::egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView&)
{
    reloadTableViewDataSource();
}

bool RefreshHeaderTableBase::egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&)
{
    return m_reloading;
}

std::optional<kit::Date> RefreshHeaderTableBase::egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView&)
{
    // No time of the last load is kept: the date is the moment the header asks.
    return kit::Date::now();
}

void RefreshHeaderTableBase::scrollViewDidScroll(ScrollView& scrollView)
{
    if (m_refreshHeaderView)
        m_refreshHeaderView->egoRefreshScrollViewDidScroll(scrollView);
}

void RefreshHeaderTableBase::scrollViewDidEndDragging(ScrollView& scrollView, bool)
{
    if (m_refreshHeaderView)
        m_refreshHeaderView->egoRefreshScrollViewDidEndDragging(scrollView);
    // What counts is the content below the top of the visible part, not below its bottom. With a
    // threshold of 373, content 1000 high at offset 700 leaves 300 and loads more; at offset 600
    // it leaves 400 and does not.
    if (scrollView.contentSize().height - scrollView.contentOffset().y < loadMoreThreshold())
        loadMoreTableViewDataSource();
}

int RefreshHeaderTableBase::numberOfSectionsInTableView(TableView&)
{
    return 1;
}

int RefreshHeaderTableBase::numberOfRowsInSection(TableView&, int)
{
    return 1;
}

std::shared_ptr<kit::ui::TableViewCell> RefreshHeaderTableBase::cellForRowAtIndexPath(TableView& tableView,
    kit::ui::IndexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, "Cell");
    // The cell goes back as it was dequeued, so a subclass that fills it must reset whatever an
    // earlier row left there.
    return cell;
}

} // namespace zelmora
