/*
 * Runs a paged list of members: it fills the rows, loads their avatars, asks for further pages and
 * sends greetings. The search itself is left to doSearch, which works with m_pageIndex and
 * m_entries. Requests in the action queue mean the list is busy, which blocks further paging and
 * is copied to m_reloading when the refresh header asks. Avatars start loading only while the
 * table is at rest. A greeting carries its row in its catalog number, so that the answer can find
 * its member again.
 */
#include "Search/SearchMemberList.h"

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/UserInfoCell.h"
#include "Custom/UserInfoView.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/MemberScreens.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

namespace zelmora {

using kit::ui::IndexPath;
using kit::ui::TableView;
using kit::ui::TableViewCell;

namespace {

constexpr const char* kSearchMemberListUserInfoCellId = "userInfoCell";

} // namespace

SearchMemberList::~SearchMemberList()
{
    cancelImageDownloads();
    if (actionQueue())
        actionQueue()->stopAllActions();
}

// Resets the state for a new search from page 1; the table itself is not reloaded here.
void SearchMemberList::startList()
{
    m_entries.clear();
    m_avatars = {};
    m_pageIndex = 1;
    m_showLoadMore = true;
}

void SearchMemberList::makeEmptyView(int showType)
{
    m_noContentView = EmptyContentView::initWithFrame(view()->bounds());
    m_noContentView->setShowType(showType);
    m_noContentView->image()->setImage(kit::ui::Image::imageNamed("coffee.png"));
    m_noContentView->text()->setText("");
    tableView()->addSubview(m_noContentView);
}

// Needs makeEmptyView to have run, since the view it fills is created there.
void SearchMemberList::showEmptyView(const char* textKey, const char* imageName)
{
    m_noContentView->text()->setText(kit::localized(textKey));
    m_noContentView->image()->setImage(kit::ui::Image::imageNamed(imageName));
    m_noContentView->setHidden(false);
}

void SearchMemberList::viewWillAppear(bool animated)
{
    RefreshTableViewController::viewWillAppear(animated);
    // The remembered row may come from a longer list, so it is checked against the present one.
    if (m_lookingIndex < 0 || size_t(m_lookingIndex) >= m_entries.size())
        return;
    auto cell = std::dynamic_pointer_cast<UserInfoCell>(tableView()->cellForRowAtIndexPath({ 0, m_lookingIndex }));
    if (!cell)
        return;
    // The profile was opened with this same UserInfo object, so a greeting noted there shows here.
    // A row without a cell needs no update: memberCell reads the flag when it fills one.
    if (m_entries[size_t(m_lookingIndex)]->hasSendFate && cell->sendFate())
        cell->sendFate()->setEnabled(false);
    if (cell->infoView())
        cell->infoView()->setNeedsDisplay();
}

bool SearchMemberList::queueHoldsRequests() const
{
    return !actionQueue()->allActions().empty();
}

void SearchMemberList::stepPageBack()
{
    // Undoes the step loadMoreTableViewDataSource took before its request: page 3 goes back to 2,
    // while page 1 stays.
    if (m_pageIndex > 1)
        --m_pageIndex;
}

void SearchMemberList::cancelAllActions()
{
    actionQueue()->stopAllActions();
    // Stopped actions are also taken out, because queueHoldsRequests looks only at whether the
    // queue is empty and would otherwise keep paging blocked.
    actionQueue()->removeAllActions();
    cancelImageDownloads();
    closeWaitingAlertView();
}

void SearchMemberList::cancelImageDownloads()
{
    m_avatars.cancelImageDownloadActions();
}

void SearchMemberList::loadMoreTableViewDataSource()
{
    // One request at a time: a second call while a page is loading would raise the page number
    // again and skip a page.
    if (queueHoldsRequests() || !m_showLoadMore)
        return;
    loadMoreStarted();
    ++m_pageIndex;
    doSearch();
}

bool SearchMemberList::egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&)
{
    // The stored flag holds back avatar loading in loadImagesForOnscreenRows and startIconDownload
    // until it is worked out anew.
    m_reloading = queueHoldsRequests();
    return m_reloading;
}

// Rows

bool SearchMemberList::isLoadMoreRow(IndexPath indexPath) const
{
    // The extra row follows the last member: with 20 members in rows 0 to 19, it is row 20.
    return m_showLoadMore && size_t(indexPath.row) == m_entries.size();
}

int SearchMemberList::numberOfRowsInSection(TableView&, int)
{
    // An empty list has no load-more row either, which leaves the table bare for the empty view.
    if (m_entries.empty())
        return 0;
    return int(m_entries.size()) + (m_showLoadMore ? 1 : 0);
}

double SearchMemberList::heightForRowAtIndexPath(TableView&, IndexPath indexPath)
{
    return isLoadMoreRow(indexPath) ? kLoadMoreRowHeight : kMemberRowHeight;
}

std::shared_ptr<TableViewCell> SearchMemberList::cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    if (size_t(indexPath.row) < m_entries.size())
        return memberCell(tableView, indexPath);
    return loadMoreCell(tableView);
}

std::shared_ptr<TableViewCell> SearchMemberList::memberCell(TableView& tableView, IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCell<UserInfoCell>(kSearchMemberListUserInfoCellId);
    if (!cell) {
        cell = UserInfoCell::create(kit::ui::TableViewCellStyle::Default, kSearchMemberListUserInfoCellId);
        cell->setType(memberRowStyle());
        cell->createLayout();
        // The handler is added once, when the cell is made, so reuse does not stack up handlers.
        // It holds the list weakly and finds the member through the button's tag, set again for
        // each row below.
        cell->sendFate()->addTarget(kit::ui::ControlEvent::TouchUpInside,
            [weak = weakSelf<SearchMemberList>()](kit::ui::Control& sender) {
                if (auto self = weak.lock())
                    self->clickOnSendFateBtn(sender);
            });
    }
    const auto& member = m_entries.at(size_t(indexPath.row));
    // Rows filled during scrolling start no download; the scroll handlers below load the visible
    // ones once the table stops.
    if (loadsRowAvatars() && !tableView.isDragging() && !tableView.isDecelerating() && !member->avatarImage)
        startIconDownload(member, indexPath);
    cell->sendFate()->setTag(indexPath.row);
    // Set both ways, because a reused cell may still have the button disabled for another member.
    cell->sendFate()->setEnabled(!member->hasSendFate);
    cell->setUserInfo(member);
    return cell;
}

void SearchMemberList::didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    if (isLoadMoreRow(indexPath))
        return loadMoreTableViewDataSource();
    if (size_t(indexPath.row) >= m_entries.size())
        return;
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Remembered so that viewWillAppear can refresh this row on the way back from the profile.
    m_lookingIndex = indexPath.row;
    pushRegisteredScreen(MemberScreens::profile(m_entries[size_t(indexPath.row)], uint32_t(adTag())));
    profileOpened();
}

void SearchMemberList::scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate)
{
    RefreshTableViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
    // If the table is still gliding, the loading waits for scrollViewDidEndDecelerating.
    if (!willDecelerate)
        loadImagesForOnscreenRows();
}

void SearchMemberList::scrollViewDidEndDecelerating(kit::ui::ScrollView&)
{
    loadImagesForOnscreenRows();
}

void SearchMemberList::loadImagesForOnscreenRows()
{
    if (!m_reloading && loadsRowAvatars())
        m_avatars.loadImagesForOnscreenRows(*tableView(), m_entries, downloadDelegate());
}

std::weak_ptr<IconDownloaderDelegate> SearchMemberList::downloadDelegate()
{
    return std::static_pointer_cast<IconDownloaderDelegate>(sharedSelf<SearchMemberList>());
}

void SearchMemberList::startIconDownload(const std::shared_ptr<UserInfo>& user, IndexPath forIndexPath)
{
    if (!m_reloading)
        m_avatars.startIconDownload(user, forIndexPath, downloadDelegate());
}

void SearchMemberList::appImageDidLoad(IndexPath indexPath)
{
    m_avatars.appImageDidLoad(*tableView(), indexPath);
}

// Greetings

void SearchMemberList::clickOnSendFateBtn(kit::ui::Control& sender)
{
    // A uid of 0 means nobody is logged in: the login view is opened where possible, and no
    // greeting is sent.
    if (ShareData::sharedInstance().currentUid() == 0) {
        if (auto frame = AppDelegateServices::current())
            frame->switchToLoginView(unsigned(adTag()));
        return;
    }
    size_t row = size_t(sender.tag());
    if (row >= m_entries.size())
        return;
    // Uid and catalog are kept because resendFate repeats the greeting with them. Row 3 gets
    // catalog 103.
    m_toSayHiUid = m_entries[row]->uid;
    m_toSayHiCatalog = kRowGreetingCatalogBase + uint32_t(row);
    beginSendFate(m_toSayHiUid, m_toSayHiCatalog, fateStatId(), false, {}, adTag());
}

void SearchMemberList::sendFateSuccessed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog)
{
    // A catalog below 100 names no row: the difference wraps far past the end.
    size_t row = size_t(uint32_t(toSayHiCatalog - kRowGreetingCatalogBase));
    // The list may have changed while the greeting was under way, so the row counts only if it
    // still holds the greeted member. The base class is told in either case.
    if (row < m_entries.size() && m_entries[row]->uid == toSayHiUid)
        markGreeted(row);
    ATViewController::sendFateSuccessed(sender, toSayHiUid, toSayHiCatalog);
}

void SearchMemberList::markGreeted(size_t row)
{
    // The flag on the member comes first: it is what lasts when the row is off screen and has no
    // cell to change.
    m_entries[row]->hasSendFate = true;
    auto cell = std::dynamic_pointer_cast<UserInfoCell>(tableView()->cellForRowAtIndexPath({ 0, int(row) }));
    if (!cell)
        return;
    if (cell->sendFate())
        cell->sendFate()->setEnabled(false);
    if (cell->infoView())
        cell->infoView()->setNeedsDisplay();
}

void SearchMemberList::sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog,
    const std::string& error, int retcode)
{
    ATViewController::sendFateFailed(sender, toSayHiUid, toSayHiCatalog, error, retcode);
    // This one code also opens the product offer, after the base class has handled the failure.
    if (retcode == -1)
        popupProductsToBuyFor("fate", toSayHiUid);
}

void SearchMemberList::resendFate(const ParameterList& additionalParams)
{
    // Repeats the latest greeting from this list, with the extra parameters and without a
    // statistics id.
    beginSendFate(m_toSayHiUid, m_toSayHiCatalog, std::nullopt, true, additionalParams, adTag());
}

} // namespace zelmora
