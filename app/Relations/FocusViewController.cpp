/*
 * Keeps a paged member list in step with the network. getFocusData asks for page m_pageIndex, and
 * getFocusDataReturn or getFocusDataFailed then settles the page number, the rows and whether more
 * can be loaded. The reply carries no page number into these methods, so m_pageIndex must still
 * name the requested page when the answer comes. While m_showLoadMore is set and the list isn't
 * empty, one extra row follows the members, at the index equal to m_entriesList.size().
 */
#include "Relations/FocusViewController.h"

#include "Common/EmptyContentView.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/LoadMoreCell.h"
#include "Custom/UserInfoCell.h"
#include "Custom/UserInfoView.h"
#include "Modal/UserInfo.h"
#include "Relations/RelationMembersReply.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/TableView.h"

#include <algorithm>
#include <cmath>

namespace zelmora {

using kit::ui::IndexPath;
using kit::ui::TableView;
using kit::ui::TableViewCell;

namespace {

constexpr const char* kFocusLoadMoreCellId = "loadMoreCell";
constexpr int kReadMailRowStyle = 10;

} // namespace

std::shared_ptr<FocusViewController> FocusViewController::create()
{
    return std::make_shared<FocusViewController>();
}

FocusViewController::FocusViewController()
{
    setTitle(kit::localized("more_focus"));
    setAdTag(kFocusAdTag);
}

void FocusViewController::viewDidLoad()
{
    RelationListViewController::viewDidLoad();
    // The version is rounded down first, so 993.5 still counts as 993 and the edges are set from
    // 994.0 on. The bottom edge is left out of the set.
    if (std::floor(kit::ui::foundationVersionNumber()) > 993)
        setEdgesForExtendedLayout(kit::ui::RectEdge::Top | kit::ui::RectEdge::Left | kit::ui::RectEdge::Right);
    m_pageIndex = 1;
    m_showLoadMore = true;
    showWaitingView(std::nullopt);
    getFocusData();
}

void FocusViewController::viewWillAppear(bool animated)
{
    RelationListViewController::viewWillAppear(animated);
    refreshLookingRow();
}

void FocusViewController::refreshLookingRow()
{
    auto member = lookingMember();
    if (!member)
        return;
    // An unfollowed member has no row left to redraw, so the entry goes and the whole view is
    // refreshed instead.
    if (!member->isFriend) {
        removeEntry(member);
        return freshViewWithConnectError(false);
    }
    // If the member has left the list, find gives end() and row equals the list size, an index
    // behind the last member. The cast and the null check below cover a row without a
    // UserInfoCell.
    auto row = int(std::find(m_entriesList.begin(), m_entriesList.end(), member) - m_entriesList.begin());
    auto cell = std::dynamic_pointer_cast<UserInfoCell>(tableView()->cellForRowAtIndexPath({ 0, row }));
    if (!cell)
        return;
    if (member->hasSendFate && cell->sendFate())
        cell->sendFate()->setEnabled(false);
    if (cell->infoView())
        cell->infoView()->setNeedsDisplay();
}

// Pages

void FocusViewController::getFocusData()
{
    // No request means no reply to close the waiting view that viewDidLoad opened, so it is closed
    // here.
    if (!signedIn())
        return closeWaitingAlertView();
    auto request = RelationRequests::focusPage(RelationRequester::current(), m_pageIndex);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void FocusViewController::getFocusDataReturn(const kit::Value& value)
{
    doneLoadingTableViewData();
    // The old rows stay until the first page answers. They are dropped before the result code is
    // looked at, so a refused first page leaves the list empty too.
    if (m_pageIndex == 1)
        m_entriesList.clear();
    auto reply = RelationMembersReply::focus(value);
    // Stepping back lets the next attempt ask for the same page: page 3 refused gives 2, and
    // loading more raises it to 3 again.
    if (reply.retcode <= 0) {
        if (m_pageIndex > 1)
            --m_pageIndex;
    } else if (reply.count == 0) {
        setMoreCellIdle();
        m_showLoadMore = false;
        showEndOfListTip("focus_result_empty");
    } else {
        setMoreCellIdle();
        RelationMembersReply::addMembers(m_entriesList, reply.members);
        // The count is compared with the whole list, not with this page. With a count of 30 and
        // pages adding 13, 13 and 4 members, the row stays at 13 and 26 and goes at 30.
        m_showLoadMore = m_entriesList.size() != size_t(reply.count);
    }
    freshViewWithConnectError(false);
}

void FocusViewController::getFocusDataFailed(const std::string& error)
{
    doneLoadingTableViewData();
    if (m_pageIndex > 1)
        --m_pageIndex;
    stopWaitingProcess();
    tableView()->reloadData();
    showFailureTip(error);
}

void FocusViewController::reloadFocusUsers()
{
    // Cancelled first, because the reply to a later page would otherwise be handled as page 1 once
    // m_pageIndex is reset. Clearing m_showLoadMore also blocks loading more until a reply sets it
    // again.
    cancelAllActions();
    m_showLoadMore = false;
    m_pageIndex = 1;
    getFocusData();
}

void FocusViewController::reloadTableViewDataSource()
{
    reloadFocusUsers();
}

void FocusViewController::loadMoreTableViewDataSource()
{
    // One request at a time: a second one would raise m_pageIndex before the first reply has been
    // handled.
    if (queueHoldsRequests() || !m_moreCell || !m_showLoadMore)
        return;
    m_moreCell->doLoading();
    ++m_pageIndex;
    getFocusData();
}

void FocusViewController::setMoreCellIdle()
{
    if (m_moreCell)
        m_moreCell->finishedLoad();
}

// Rows

bool FocusViewController::isLoadMoreRow(IndexPath indexPath) const
{
    return m_showLoadMore && size_t(indexPath.row) == m_entriesList.size();
}

int FocusViewController::numberOfRowsInSection(TableView&, int)
{
    // viewDidLoad sets m_showLoadMore before any member has arrived, so an empty list must not
    // offer the extra row.
    if (m_entriesList.empty())
        return 0;
    return int(m_entriesList.size()) + (m_showLoadMore ? 1 : 0);
}

double FocusViewController::heightForRowAtIndexPath(TableView&, IndexPath indexPath)
{
    return isLoadMoreRow(indexPath) ? kLoadMoreRowHeight : kMemberRowHeight;
}

std::shared_ptr<TableViewCell> FocusViewController::cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    if (size_t(indexPath.row) < m_entriesList.size())
        return memberCell(tableView, indexPath);
    return loadMoreCell(tableView);
}

std::shared_ptr<TableViewCell> FocusViewController::loadMoreCell(TableView& tableView)
{
    auto cell = tableView.dequeueReusableCell<LoadMoreCell>(kFocusLoadMoreCellId);
    if (!cell)
        cell = LoadMoreCell::initWithStyle(kit::ui::TableViewCellStyle::Default, kFocusLoadMoreCellId);
    // Remembered so that loadMoreTableViewDataSource can switch this cell to its loading state and
    // setMoreCellIdle can end it.
    m_moreCell = cell;
    cell->finishedLoad();
    return cell;
}

void FocusViewController::layoutCell(UserInfoCell& cell)
{
    cell.setType(kReadMailRowStyle);
    cell.createLayout();
}

void FocusViewController::didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    if (isLoadMoreRow(indexPath))
        return loadMoreTableViewDataSource();
    RelationListViewController::didSelectRowAtIndexPath(tableView, indexPath);
}

void FocusViewController::clickOnSendMailBtn(kit::ui::Control& sender)
{
    if (!signedIn())
        return showLoginView();
    // The tag is used as the row. The negative test comes first, since -1 cast to size_t would be
    // a huge index.
    if (sender.tag() < 0 || size_t(sender.tag()) >= m_entriesList.size())
        return;
    ScreenRequest request("FocusMailReadController");
    request.member = m_entriesList[size_t(sender.tag())];
    pushScreen(std::move(request), true);
}

void FocusViewController::clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex)
{
    if (sheet.tag() == kBuyCenterSheetTag && buttonIndex == 0)
        return gotoBuyCenter();
    RelationListViewController::clickedButtonAtIndex(sheet, buttonIndex);
}

} // namespace zelmora
