/*
 * Runs a list of members for its subclasses: rows, avatars, profile pages and a confirmed removal
 * per row. A subclass queues its list request; the reply arrives here, leaves the queue and is
 * passed on by catalog to listReturn or to the removal handling. After changing m_entriesList, the
 * code must call freshViewWithConnectError, since row counts, button tags and the placeholder all
 * follow from it. A removal runs from askToRemove through the sheet to confirmRemoval and
 * removalReturn, with m_toSayHiUid carrying the member between them.
 */
#include "Relations/RelationListViewController.h"

#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/UserInfoCell.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"
#include "Relations/RelationActionReply.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Notice.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

#include <algorithm>
#include <cmath>

namespace zelmora {

using kit::ui::IndexPath;
using kit::ui::TableView;
using kit::ui::TableViewCell;

namespace {

constexpr const char* kRelationListUserInfoCellId = "userInfoCell";

} // namespace

RelationListViewController::~RelationListViewController()
{
    // Stops downloads and requests that would otherwise go on after the list has gone.
    m_avatars.cancelImageDownloadActions();
    if (actionQueue())
        actionQueue()->stopAllActions();
}

void RelationListViewController::viewDidLoad()
{
    // The parent goes first, as the lines below use its refresh header and table without a null
    // check.
    RefreshTableViewController::viewDidLoad();
    if (kit::ui::isVersion7OrLater())
        refreshHeaderView()->setTopInSet(kTopInSet7);
    m_placeholder.layOver(*tableView(), firstImageName());
    tableView()->setSeparatorColor(kit::ui::Color::clear());
}

bool RelationListViewController::signedIn() const
{
    return ShareData::sharedInstance().currentUid() != 0;
}

bool RelationListViewController::queueHoldsRequests() const
{
    return !actionQueue()->allActions().empty();
}

// Loading

bool RelationListViewController::egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&)
{
    // Loading is judged by the queue, so any request still held there counts, a removal as well as
    // a list request. The result is kept in m_reloading, which also holds back avatar loading.
    m_reloading = queueHoldsRequests();
    return m_reloading;
}

void RelationListViewController::cancelAllActions()
{
    // Stopping and removing are both needed: queueHoldsRequests() looks at what the queue still
    // holds, and a leftover action would make the list seem to be loading.
    actionQueue()->stopAllActions();
    actionQueue()->removeAllActions();
    cancelImageDownloadActions();
    closeWaitingAlertView();
}

void RelationListViewController::freshViewWithConnectError(bool connectError)
{
    tableView()->reloadData();
    bool listed = !m_entriesList.empty();
    // A connection error picks the error text and picture; otherwise the subclass's empty text is
    // used. Whether rows are listed is passed along, so a failed refresh with old rows still tells
    // the placeholder that the list is not empty.
    m_placeholder.show(listed, connectError ? "connect_err_list" : emptyTextKey(),
        connectError ? "no_connect.png" : "search_no_result.png");
    tableView()->setSeparatorStyle(listed && separatorsWhileListed() ? kit::ui::TableViewCellSeparatorStyle::SingleLine
                                                                     : kit::ui::TableViewCellSeparatorStyle::None);
}

void RelationListViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    (void)actionQueue()->removeFinishedAction(catalog);
    // The waiting view is closed before the handlers run, because they may put up a tip or an
    // alert of their own.
    closeWaitingAlertView();
    if (catalog == RelationRequests::CATALOG_LIST)
        listReturn(value);
    else if (catalog == RelationRequests::CATALOG_REMOVE)
        removalReturn(value);
}

void RelationListViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    (void)actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == RelationRequests::CATALOG_LIST)
        listFailed(err);
    else if (catalog == RelationRequests::CATALOG_REMOVE)
        showFailedAlert(err);
}

void RelationListViewController::showEndOfListTip(const char* listedKey)
{
    // The caller's text is used only while rows are listed; an empty list gets the general one.
    showWaitingAlertView(kit::localized(m_entriesList.empty() ? "focus_result_null" : listedKey), kTipWarning,
        kEndOfListTipSeconds);
}

void RelationListViewController::showFailureTip(const std::string& error)
{
    showWaitingAlertView(error, kTipWarning, kFailureTipSeconds);
}

// Rows

int RelationListViewController::numberOfRowsInSection(TableView&, int)
{
    return int(m_entriesList.size());
}

double RelationListViewController::heightForRowAtIndexPath(TableView&, IndexPath)
{
    return kMemberRowHeight;
}

std::shared_ptr<TableViewCell> RelationListViewController::cellForRowAtIndexPath(TableView& tableView,
    IndexPath indexPath)
{
    return memberCell(tableView, indexPath);
}

std::shared_ptr<TableViewCell> RelationListViewController::memberCell(TableView& tableView, IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCell<UserInfoCell>(kRelationListUserInfoCellId);
    // Layout and button target are set once per cell. A reused cell already has them, and adding
    // the target again would make one tap act twice.
    if (!cell) {
        cell = UserInfoCell::create(kit::ui::TableViewCellStyle::Default, kRelationListUserInfoCellId);
        layoutCell(*cell);
        // The weak pointer keeps a cell from holding its controller alive, and a tap after the
        // controller has gone does nothing.
        cell->sendFate()->addTarget(kit::ui::ControlEvent::TouchUpInside,
            [weak = weakSelf<RelationListViewController>()](kit::ui::Control& sender) {
                if (auto self = weak.lock())
                    self->clickOnCellButton(sender);
            });
    }
    const auto& member = m_entriesList.at(size_t(indexPath.row));
    // The tag is how askToRemove finds the row from the button, so it must be renewed on each use
    // of the cell. When row 2 is removed, the old row 3 gets tag 2 on the reload.
    cell->sendFate()->setTag(indexPath.row);
    cell->setUserInfo(member);
    if (!m_reloading)
        m_avatars.rowLaidOut(tableView, member, indexPath, downloadDelegate());
    return cell;
}

void RelationListViewController::didSelectRowAtIndexPath(TableView&, IndexPath indexPath)
{
    if (indexPath.row >= 0 && size_t(indexPath.row) < m_entriesList.size())
        openProfile(size_t(indexPath.row));
}

void RelationListViewController::openProfile(size_t row)
{
    tableView()->deselectRowAtIndexPath({ 0, int(row) }, true);
    const auto& member = m_entriesList.at(row);
    // Kept as a weak pointer so that a subclass can check this member on return, through
    // lookingMember(), without keeping it alive.
    m_lookingMember = member;
    pushScreen(MemberScreens::profile(member, uint32_t(adTag())));
}

std::shared_ptr<UserInfo> RelationListViewController::lookingMember() const
{
    auto member = m_lookingMember.lock();
    // Compares pointers, not uids: after a reload has put new objects in the list, the old one no
    // longer counts, even if the same member is listed again.
    if (!member || std::find(m_entriesList.begin(), m_entriesList.end(), member) == m_entriesList.end())
        return nullptr;
    return member;
}

bool RelationListViewController::removeEntry(const std::shared_ptr<UserInfo>& member)
{
    // Also matches the object itself, and returns false with the list unchanged when it is not
    // there. The caller must redraw the table.
    auto found = std::find(m_entriesList.begin(), m_entriesList.end(), member);
    if (found == m_entriesList.end())
        return false;
    m_entriesList.erase(found);
    return true;
}

void RelationListViewController::pushScreen(ScreenRequest request, bool hidesBottomBar)
{
    // Laid inside another screen's page, the list has no navigation of its own.
    auto navigation = navigationController();
    if (!navigation)
        navigation = m_navagationContainer.lock();
    auto screen = ScreenRegistry::shared().makeScreen(request);
    if (!screen)
        return; // The registry has told why.
    if (!navigation) {
        kit::log::notice("relation list: " + request.screen + " has no navigation to go on");
        return;
    }
    // Set before the push, since the bar's state is read from the screen as it is pushed.
    screen->setHidesBottomBarWhenPushed(hidesBottomBar);
    navigation->pushViewController(std::move(screen), true);
}

void RelationListViewController::showLoginView()
{
    if (auto frame = AppDelegateServices::current())
        frame->switchToLoginView(unsigned(adTag()));
}

// Avatars

void RelationListViewController::scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate)
{
    RefreshTableViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
    // If the list is still gliding, loading waits for scrollViewDidEndDecelerating, so rows that
    // only pass by are not fetched.
    if (!willDecelerate)
        loadImagesForOnscreenRows();
}

void RelationListViewController::scrollViewDidEndDecelerating(kit::ui::ScrollView&)
{
    loadImagesForOnscreenRows();
}

std::weak_ptr<IconDownloaderDelegate> RelationListViewController::downloadDelegate()
{
    // Handed out as a weak pointer, so a running download does not keep the list alive.
    return std::static_pointer_cast<IconDownloaderDelegate>(sharedSelf<RelationListViewController>());
}

void RelationListViewController::loadImagesForOnscreenRows()
{
    if (!m_reloading)
        m_avatars.loadImagesForOnscreenRows(*tableView(), m_entriesList, downloadDelegate());
}

void RelationListViewController::appImageDidLoad(IndexPath indexPath)
{
    m_avatars.appImageDidLoad(*tableView(), indexPath);
}

void RelationListViewController::cancelImageDownloadActions()
{
    m_avatars.cancelImageDownloadActions();
}

// Removal

void RelationListViewController::askToRemove(kit::ui::Control& sender)
{
    if (!signedIn())
        return showLoginView();
    // The tag dates from the last layout of the row, so it is checked against the present list.
    if (sender.tag() < 0 || size_t(sender.tag()) >= m_entriesList.size())
        return;
    // The uid is kept instead of the row number, because the rows may change while the sheet is
    // open or the request is running.
    m_toSayHiUid = m_entriesList[size_t(sender.tag())]->uid;
    auto sheet = kit::ui::ActionSheet::create(kit::localized(removal().sheetTitle),
        std::static_pointer_cast<kit::ui::ActionSheetDelegate>(sharedSelf<RelationListViewController>()),
        kit::localized("cancel"), kit::localized("ok"));
    sheet->setTag(kRemovalSheetTag);
    sheet->showFromTabBar(view());
}

void RelationListViewController::clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex)
{
    // Only button 0 confirms; any other index leaves the list and the server untouched.
    if (sheet.tag() == kRemovalSheetTag && buttonIndex == 0)
        confirmRemoval();
}

void RelationListViewController::confirmRemoval()
{
    if (!removal().request)
        return; // A list without a row removal.
    showWaitingView(kit::localized("doing_wait"));
    auto request = removal().request(RelationRequester::current(), m_toSayHiUid);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void RelationListViewController::removalReturn(const kit::Value& value)
{
    // Any result other than 1 shows the failure text and keeps the row.
    if (!RelationActionReply::read(value).succeeded())
        return showFailedAlert(kit::localized(removal().failed));
    showSucessAlert(kit::localized(removal().succeeded));
    // Looked up again by uid, since a refresh may have moved the member or replaced its object. If
    // it is no longer listed, nothing is erased and the table is simply redrawn.
    auto found = std::find_if(m_entriesList.begin(), m_entriesList.end(),
        [uid = m_toSayHiUid](const std::shared_ptr<UserInfo>& member) { return member->uid == uid; });
    if (found != m_entriesList.end())
        m_entriesList.erase(found);
    freshViewWithConnectError(false);
}

} // namespace zelmora
