/*
 * Runs the paged member search for one tag on top of the shared search table. viewDidLoad builds
 * the condition text, opens the gate that doSearch checks and sends the first page; replies come
 * back through the two queue callbacks, which close the waiting box and hand over to
 * impressSearchReturn or impressSearchFailed. m_page carries the position from one reply into the
 * next request, and m_reSearch marks that the coming reply replaces the rows. Tag, language and
 * title have to be set before the view loads, because viewDidLoad uses them at once.
 */
#include "Search/ImpressSearchViewController.h"

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/LoadMoreCell.h"
#include "Custom/UserInfoCell.h"
#include "Custom/UserInfoView.h"
#include "Modal/UserInfo.h"
#include "Search/ImpressSearchRequests.h"
#include "Search/SearchConditionModle.h"

#include "kit/foundation/Localized.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"

namespace zelmora {

namespace {

constexpr double kImpressSearchNoResultSeconds = 1.5;
constexpr double kImpressSearchFailureSeconds = 1.0;

} // namespace

std::shared_ptr<ImpressSearchViewController> ImpressSearchViewController::create()
{
    return std::make_shared<ImpressSearchViewController>();
}

ImpressSearchViewController::ImpressSearchViewController()
{
    setAdTag(kDefaultAdTag); // Not the search tab's entrance.
}

bool ImpressSearchViewController::shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation orientation)
{
    return orientation == kit::ui::InterfaceOrientation::Portrait;
}

void ImpressSearchViewController::viewDidLoad()
{
    SearchTableViewController::viewDidLoad();
    // Empties the queue of whatever the base set-up may have put there. Done after doSearch, it
    // would take this list's own first request with it.
    actionQueue()->stopAllActions();
    actionQueue()->removeAllActions();
    loadSearchInfo();
    // Must be set before doSearch, which otherwise returns without sending a request.
    m_beginSearch = true;
    doSearch();
    navigationItem()->setTitleView(nullptr);
    navigationItem()->setTitle(m_titleStr);
    navigationItem()->setRightBarButtonItem(nullptr);
    tableView()->setTableHeaderView(nullptr);
}

void ImpressSearchViewController::loadSearchInfo()
{
    // Later pages and pull-downs reuse this text, so conditions stored in the meantime have no
    // effect until loadSearchInfo runs again.
    m_search_condition = ImpressSearchRequests::condition(SearchRequester::current(),
        SearchConditionModle::storedConditionSet(), SearchConditionModle::getSearchConditionByPlist());
}

void ImpressSearchViewController::doSearch()
{
    if (!m_beginSearch)
        return; // The search tab's set-up asks before this list knows its tag.
    auto request = ImpressSearchRequests::impressList(SearchRequester::current(), m_strLanguage, m_impressId, m_page,
        m_search_condition);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void ImpressSearchViewController::researchUsers()
{
    // The rows stay until a reply that is not refused arrives. A failure leaves the flag set and
    // m_page at 0, so the next good reply still replaces the list.
    m_reSearch = true;
    m_page = 0;
    cancelAllActions();
    m_showLoadMore = false;
    doSearch();
}

void ImpressSearchViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    if (catalog != ImpressSearchRequests::CATALOG_IMPRESS_LIST)
        return;
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    m_noContentView->setHidden(true);
    impressSearchReturn(value);
}

void ImpressSearchViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    if (catalog != ImpressSearchRequests::CATALOG_IMPRESS_LIST)
        return;
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    m_noContentView->setHidden(true);
    impressSearchFailed(err);
}

void ImpressSearchViewController::impressSearchReturn(const kit::Value& value)
{
    // Comes before the retcode check, so that a refused reply ends the pull-down too.
    doneLoadingTableViewData();
    auto reply = ImpressSearchReply::read(value);
    if (reply.retcode < 0)
        return freshViewWithConnectError(false);
    // Cleared before num is looked at: a refresh that finds nobody ends with an empty list and the
    // tip below.
    if (m_reSearch) {
        m_reSearch = false;
        m_entries.clear();
    }
    if (reply.num != 0) {
        // If a reply brings members and p 20, the next request carries p=20, however many rows are
        // listed.
        m_page = reply.p;
        auto& share = ShareData::sharedInstance();
        for (const auto& member : reply.members) {
            member->hasSendFate = share.isFateUsers(member->uid);
            m_entries.push_back(member);
        }
        m_showLoadMore = true;
    } else {
        if (moreCell())
            moreCell()->finishedLoad();
        m_showLoadMore = false;
        // Running out after earlier pages ends quietly; the tip is for a list with no rows.
        if (m_entries.empty())
            showWaitingAlertView(kit::localized("search_result_null"), kTipWarning, kImpressSearchNoResultSeconds);
    }
    freshViewWithConnectError(false);
}

void ImpressSearchViewController::impressSearchFailed(const std::string& error)
{
    // m_page is left alone here, so asking again requests the same page.
    doneLoadingTableViewData();
    if (moreCell())
        moreCell()->finishedLoad();
    stopWaitingProcess();
    tableView()->reloadData();
    showWaitingAlertView(error, kTipWarning, kImpressSearchFailureSeconds);
    freshViewWithConnectError(true);
}

std::shared_ptr<kit::ui::TableViewCell>
ImpressSearchViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath)
{
    auto cell = SearchTableViewController::cellForRowAtIndexPath(tableView, indexPath);
    if (auto member = std::dynamic_pointer_cast<UserInfoCell>(cell)) {
        member->setImpressAry(m_impressAry);
        if (member->infoView())
            member->infoView()->setImpressAry(m_impressAry);
    }
    return cell;
}

} // namespace zelmora
