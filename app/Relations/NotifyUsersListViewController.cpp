/*
 * Shows a given list of members and completes their profiles from the network. getEntriesFromNet
 * splits the uids into groups with a request for each, and every successful reply is merged into
 * the same UserInfo objects that the cells draw. Locked members lead to a purchase instead of
 * their usual screen, and a successful purchase unlocks all of them at once. The chat hub is told
 * that the notices conversation is open in viewDidLoad and that it has ended in the destructor.
 */
#include "Relations/NotifyUsersListViewController.h"

#include "Common/EmptyContentView.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/UserInfoCell.h"
#include "Handoff/ChatHub.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"
#include "Relations/MemberDetailsReply.h"
#include "Relations/RelationRequests.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

#include <algorithm>

namespace zelmora {

using kit::ui::IndexPath;
using kit::ui::TableView;
using kit::ui::TableViewCell;

namespace {

constexpr const char* kNotifyUsersListUserInfoCellId = "userInfoCell";
constexpr const char* kLockedProductKey = "wholookme";

} // namespace

std::shared_ptr<NotifyUsersListViewController> NotifyUsersListViewController::create(
    std::vector<std::shared_ptr<UserInfo>> members)
{
    auto screen = initWithNibName<NotifyUsersListViewController>();
    // The members have to be in place before viewDidLoad runs, as it decides on the empty text and
    // sends the detail requests from them.
    screen->entries() = std::move(members);
    return screen;
}

NotifyUsersListViewController::NotifyUsersListViewController()
{
    setDisableRefresh(true);
    setTitle(kit::localized("Notify"));
    setUserInfoType(kNoticeRowStyle);
}

NotifyUsersListViewController::~NotifyUsersListViewController()
{
    // Counterpart of beginChatWith in viewDidLoad. It also runs for a screen whose view was never
    // loaded, and the hub may be gone by then.
    if (auto hub = ChatHub::sharedInstance())
        hub->endChatWith(kNoticesUid);
}

void NotifyUsersListViewController::viewDidLoad()
{
    ATUsersTableViewController::viewDidLoad();
    if (auto hub = ChatHub::sharedInstance()) {
        hub->setNoticeUnReadCount(0);
        hub->beginChatWith(kNoticesUid);
    }
    // Opened without notices (only the console does that), the list says so rather than stay blank.
    noContentView()->setHidden(!entries().empty());
    noContentView()->text()->setText(kit::localized("focus_result_null"));
    getEntriesFromNet();
}

// Details

void NotifyUsersListViewController::getEntriesFromNet()
{
    std::vector<std::string> group;
    // Each group gets its own catalog number, counting up from CATALOG_DETAILS, so a finished
    // request can be removed from the queue without touching the others.
    uint32_t catalog = RelationRequests::CATALOG_DETAILS;
    const auto& members = entries();
    for (size_t index = 0; index < members.size(); ++index) {
        members[index]->checkLockInfo();
        auto uid = std::to_string(members[index]->uid);
        // Repeated uids are dropped within one group only. One request is enough for them, since
        // applyTo fills every entry that has the uid.
        if (std::find(group.begin(), group.end(), uid) == group.end())
            group.push_back(std::move(uid));
        // A group is sent when it is full or when the last member is reached. With a group size of
        // 3, seven different members would go out as 3, 3 and 1. The group is never empty here,
        // because the current member's uid is in it.
        if (group.size() == RelationRequests::DETAILS_GROUP_SIZE || index + 1 == members.size()) {
            makeHttpRequestForUids(group, catalog++);
            group.clear();
        }
    }
}

void NotifyUsersListViewController::makeHttpRequestForUids(const std::vector<std::string>& uids, uint32_t tag)
{
    set_reloading(true);
    auto request = RelationRequests::memberDetails(RelationRequester::current(), uids, tag);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void NotifyUsersListViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    (void)actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    finishLoading();
    getUserInfosReturn(value);
}

void NotifyUsersListViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    ATUsersTableViewController::tHttpAsyncActionFailed(catalog, err);
    finishLoading();
    // One failed group empties the whole list, including rows that other groups have already
    // filled. Replies that come later then find no members to fill.
    entries().clear();
    freshViewWithConnectError(true);
}

void NotifyUsersListViewController::finishLoading()
{
    doneLoadingTableViewData();
    set_reloading(false);
}

void NotifyUsersListViewController::getUserInfosReturn(const kit::Value& value)
{
    auto reply = MemberDetailsReply::read(value);
    // A reply that counts as no answer leaves the rows as they are.
    if (!reply.answered)
        return;
    reply.applyTo(entries());
    freshViewWithConnectError(false);
}

// Rows

std::shared_ptr<TableViewCell> NotifyUsersListViewController::setUserInfoCellItem(TableView& tableView,
    IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCell<UserInfoCell>(kNotifyUsersListUserInfoCellId);
    if (!cell) {
        cell = UserInfoCell::create(kit::ui::TableViewCellStyle::Default, kNotifyUsersListUserInfoCellId);
        cell->setType(int(kNoticeRowStyle));
        cell->createLayout();
        // The handler is attached once per cell, not per row, so it must find the member through
        // the button's tag. The weak reference keeps the cell from holding the screen alive.
        cell->sendFate()->addTarget(kit::ui::ControlEvent::TouchUpInside,
            [weak = weakSelf<NotifyUsersListViewController>()](kit::ui::Control& sender) {
                if (auto self = weak.lock())
                    self->clickOnSendFateBtn(sender);
            });
    }
    const auto& member = entries().at(size_t(indexPath.row));
    cell->sendFate()->setTag(indexPath.row);
    cell->setTag(int(member->uid));
    // Button and lock picture are set both ways for every row, because a reused cell may come from
    // a member with the other lock state.
    cell->sendFate()->setHidden(member->isLocked);
    cell->setAccessoryView(
        member->isLocked ? kit::ui::ImageView::create(kit::ui::Image::imageNamed("searchlock")) : nullptr);
    // Avatars are not requested while the table moves, so fast scrolling doesn't start a download
    // for each row passed.
    if (!tableView.isDragging() && !tableView.isDecelerating() && !member->avatarImage)
        startIconDownload(member, indexPath);
    cell->setUserInfo(member);
    return cell;
}

void NotifyUsersListViewController::didSelectUserAtIndexPath(IndexPath indexPath)
{
    // A locked member's row offers the products that unlock the list and doesn't reach the base
    // class.
    if (entries().at(size_t(indexPath.row))->isLocked)
        return popupProductsToBuyFor(kLockedProductKey, 0);
    ATUsersTableViewController::didSelectUserAtIndexPath(indexPath);
}

void NotifyUsersListViewController::clickOnSendFateBtn(kit::ui::Control& sender)
{
    if (sender.tag() < 0 || size_t(sender.tag()) >= entries().size())
        return;
    auto chat = ScreenRegistry::shared().makeScreen(MemberScreens::chat(entries()[size_t(sender.tag())]));
    auto navigation = navigationController();
    if (!chat || !navigation)
        return; // The registry has told why.
    chat->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(std::move(chat), true);
}

// Unlocking

void NotifyUsersListViewController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    // The base class handles the purchase first. The product is moved into that call and must not
    // be used after it.
    ATUsersTableViewController::purchaseSuccessed(engine, std::move(product));
    freshViewAfterBuyVIPServer();
}

void NotifyUsersListViewController::freshViewAfterBuyVIPServer()
{
    for (const auto& member : entries()) {
        // Members that were not locked are skipped and keep the avatar they have already loaded.
        if (!member->isLocked)
            continue;
        member->isLocked = false;
        member->avatarImage = nullptr; // Loaded again, no longer blurred.
    }
    if (tableView())
        tableView()->reloadData();
}

} // namespace zelmora
