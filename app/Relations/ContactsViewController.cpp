/*
 * Fills a table with contacts fetched page by page and opens other screens from its rows. A load
 * runs through reloadTableViewDataSource, getEntriesFromNet and doSearch into the action queue;
 * the answer comes back through the tHttpAsyncAction methods, which pass it on by catalog.
 * pageIndex(), pageCount() and entries() carry the state between these steps, so the index has to
 * be right before a request goes out. Buttons in the cells keep a row position, and the click
 * handlers look the member up in entries() when pressed.
 */
#include "Relations/ContactsViewController.h"

#include "Common/EmptyContentView.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/CategoryButton.h"
#include "Custom/FriendUserCell.h"
#include "Custom/FriendUserView.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/TimerManager.h"
#include "Modal/UserInfo.h"
#include "Relations/ContactsReply.h"
#include "Relations/RelationRequests.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

#include <cmath>

namespace zelmora {

using kit::ui::IndexPath;
using kit::ui::TableView;

namespace {

constexpr const char* kContactsCellId = "ContactsCell";
constexpr double kMailButtonWidth = 102;

} // namespace

std::shared_ptr<ContactsViewController> ContactsViewController::create()
{
    return initWithNibName<ContactsViewController>();
}

ContactsViewController::ContactsViewController()
    : m_timerManager1(TimerManager::create())
{
    setTitle(kit::localized("MailContacts"));
    setNoConentImageName("no_friends");
    setNoConentTip(kit::localized("chat_nocontent_contacts"));
    setAdTag(kAdTag);
}

ContactsViewController::~ContactsViewController()
{
    m_timerManager1->stopTimer();
    actionQueue()->stopAllActions();
    actionQueue()->removeAllActions();
}

void ContactsViewController::viewDidLoad()
{
    ATUsersTableViewController::viewDidLoad();
    if (std::floor(kit::ui::foundationVersionNumber()) > kit::ui::FoundationVersionNumber6_1)
        setEdgesForExtendedLayout(kit::ui::RectEdge::None);
    noContentView()->setHidden(false);
    // The waiting box goes up before the load starts: the cancelling step inside the load leaves
    // it alone, and the answer closes it.
    showWaitingView(kit::localized("connect_loading"));
    set_reloading(true);
    reloadTableViewDataSource();
}

// Starts over from page 1. The rows on screen stay until the answer arrives, since
// searchUsersReturn clears them only for an accepted first page.
void ContactsViewController::reloadTableViewDataSource()
{
    setShowLoadMore(true);
    setPageIndex(1);
    getEntriesFromNet();
}

// Asks for the page that pageIndex() names. Cancelling comes before doSearch, as the other way
// round would drop the request just queued.
void ContactsViewController::getEntriesFromNet()
{
    set_reloading(true);
    cancelRequestsKeepingTheWaitingBox();
    doSearch();
}

void ContactsViewController::cancelRequestsKeepingTheWaitingBox()
{
    actionQueue()->stopAllActions();
    actionQueue()->removeAllActions();
    cancelImageDownloadActions();
}

void ContactsViewController::doSearch()
{
    auto request = RelationRequests::contactsPage(RelationRequester::current(), int(pageIndex()));
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void ContactsViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == RelationRequests::CATALOG_CONTACTS)
        searchUsersReturn(value);
}

void ContactsViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == RelationRequests::CATALOG_CONTACTS)
        searchUserFailed(err);
}

// Only a retcode of 1 counts as success; a reply without one reads as 0 and takes the failure
// path, with the page index stepped back.
void ContactsViewController::searchUsersReturn(const kit::Value& value)
{
    doneLoadingTableViewData();
    auto reply = ContactsReply::read(value);
    if (reply.retcode == 1) {
        if (pageIndex() == 1) {
            entries().clear();
            setPageCount(ContactsReply::pageCountFor(reply.total, RelationRequests::CONTACTS_PAGE_SIZE));
        }
        entries().insert(entries().end(), reply.members.begin(), reply.members.end());
        // With 13 to a page, a total of 27 makes 3 pages: the load-more row stays after pages 1
        // and 2 and goes after page 3. A total of 0 hides it at once.
        setShowLoadMore(pageIndex() < pageCount());
    } else {
        showFailedAlert(kit::localized("connect_loaded_err"));
        stepBackAfterAFailedPage();
    }
    freshViewWithConnectError(false);
}

void ContactsViewController::searchUserFailed(const std::string& err)
{
    stepBackAfterAFailedPage();
    doneLoadingTableViewData();
    showFailedAlert(err);
    freshViewWithConnectError(true);
}

// The load-more row was hidden when the page was asked for; without it the pages after the failed
// one could only be reached by a pull-down refresh.
void ContactsViewController::stepBackAfterAFailedPage()
{
    // Page 1 has no page before it, so the index stays at 1. A failed page 3 puts it back to 2,
    // the last page received.
    if (pageIndex() <= 1)
        return;
    setPageIndex(pageIndex() - 1);
    setShowLoadMore(true);
}

void ContactsViewController::autoRefresh()
{
    getEntriesFromNet();
    setNextTimer(kAutoRefreshSeconds);
}

// A running timer is stopped first, so that refreshes do not pile up. autoRefresh calls this again
// after starting its load, which keeps the cycle going.
void ContactsViewController::setNextTimer(double seconds)
{
    m_timerManager1->stopTimer();
    m_timerManager1->startTimerWithTimeInterval(seconds, sharedSelf<ContactsViewController>(),
        &ContactsViewController::autoRefresh, false);
}

double ContactsViewController::heightForRowAtIndexPath(TableView&, IndexPath indexPath)
{
    return size_t(indexPath.row) < entries().size() ? kContactRowHeight : kLoadMoreRowHeight;
}

std::shared_ptr<kit::ui::TableViewCell> ContactsViewController::setUserInfoCellItem(TableView& tableView,
    IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCell<FriendUserCell>(kContactsCellId);
    if (!cell) {
        double width = view()->bounds().width();
        cell = FriendUserCell::initWithStyle(kit::ui::TableViewCellStyle::Default, kContactsCellId,
            { 0, 0, width, kContactRowHeight });
        // The handlers are attached once, when a cell is made, and stay with it through reuse.
        // They hold the screen weakly: the screen keeps the table and its cells, so a strong hold
        // would close a cycle.
        auto weak = weakSelf<ContactsViewController>();
        cell->userView()->avaterBtn()->addTarget(kit::ui::ControlEvent::TouchUpInside,
            [weak](kit::ui::Control& sender) {
                if (auto self = weak.lock())
                    self->clickOnUserAvatarBtn(sender);
            });
        auto mail = CategoryButton::create({ width - kMailButtonWidth, 40, kMailButtonWidth, 88 });
        mail->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleLeftMargin);
        mail->setImage(kit::ui::Image::imageNamed("more_list_readmail"), kit::ui::ControlState::Normal);
        mail->setImageEdgeInsets({ 12, 28, 65, 0 });
        mail->setTag(kMailButtonTag);
        mail->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control& sender) {
            if (auto self = weak.lock())
                self->clickOnSendMailBtn(sender);
        });
        cell->contentView()->addSubview(mail);
    }
    // Done outside the creation branch, because a recycled cell still carries the row of its last
    // use. The mail button keeps its position in indexPath, as its tag is needed to find it; the
    // avatar button uses its tag.
    if (auto mail = std::dynamic_pointer_cast<CategoryButton>(cell->contentView()->viewWithTag(kMailButtonTag)))
        mail->indexPath = indexPath;
    cell->userView()->avaterBtn()->setTag(indexPath.row);
    const auto& member = entries().at(size_t(indexPath.row));
    cell->setUser(member);
    // No download starts here while the table moves, so rows that only flash past cost no request.
    if (!tableView.isDragging() && !tableView.isDecelerating() && !member->avatarImage)
        startIconDownload(member, indexPath);
    return cell;
}

void ContactsViewController::appImageDidLoad(IndexPath indexPath)
{
    ATUsersTableViewController::appImageDidLoad(indexPath);
    if (size_t(indexPath.row) >= entries().size() || !tableView())
        return;
    if (auto cell = std::dynamic_pointer_cast<FriendUserCell>(tableView()->cellForRowAtIndexPath(indexPath)))
        cell->setAvatarImage(entries()[size_t(indexPath.row)]->avatarImage);
}

void ContactsViewController::didSelectUserAtIndexPath(IndexPath indexPath)
{
    push(ScreenRegistry::shared().makeScreen(MemberScreens::chat(entries().at(size_t(indexPath.row)))), true);
}

void ContactsViewController::clickOnUserAvatarBtn(kit::ui::Control& sender)
{
    // Negative tags are turned away before the cast to size_t, which would make them huge; the
    // upper check covers a list that shrank after the cell was filled.
    if (sender.tag() < 0 || size_t(sender.tag()) >= entries().size())
        return;
    push(ScreenRegistry::shared().makeScreen(MemberScreens::profile(entries()[size_t(sender.tag())], kAdTag)), false);
}

void ContactsViewController::clickOnSendMailBtn(kit::ui::Control& sender)
{
    auto* button = dynamic_cast<CategoryButton*>(&sender);
    if (!button || button->indexPath.row < 0 || size_t(button->indexPath.row) >= entries().size())
        return;
    ScreenRequest request("FocusMailReadController");
    request.member = entries()[size_t(button->indexPath.row)];
    push(ScreenRegistry::shared().makeScreen(request), true);
}

// Does nothing without a screen or a navigation controller. Passing false for `hidesBottomBar`
// leaves the screen's own setting as it is.
void ContactsViewController::push(std::shared_ptr<kit::ui::ViewController> screen, bool hidesBottomBar)
{
    auto navigation = navigationController();
    if (!screen || !navigation)
        return;
    if (hidesBottomBar)
        screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(std::move(screen), true);
}

} // namespace zelmora
