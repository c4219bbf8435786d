/*
 * Loads the reminder list in one request and turns the reply into rows for the shared relation
 * list, which draws them and handles the row button. Loading starts in viewDidLoad and again on
 * each pull-down; a signed-out member gets no request. The base hands replies and failures back
 * through the return and failed handlers, both of which end by redrawing the table. Coming back
 * from a profile page also drops the looked-at member if the reminder was ended there.
 */
#include "Relations/OnlineAlterViewController.h"

#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/UserInfoCell.h"
#include "Modal/UserInfo.h"
#include "Relations/RelationMembersReply.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"

namespace zelmora {

namespace {

constexpr int kReminderRowStyle = 17;

} // namespace

std::shared_ptr<OnlineAlterViewController> OnlineAlterViewController::create()
{
    return std::make_shared<OnlineAlterViewController>();
}

OnlineAlterViewController::OnlineAlterViewController()
{
    setTitle(kit::localized("profile_remind_online"));
    setAdTag(kOnlineAlterAdTag);
}

void OnlineAlterViewController::viewDidLoad()
{
    RelationListViewController::viewDidLoad();
    showWaitingView(std::nullopt);
    getOnlineAlterData();
}

void OnlineAlterViewController::viewWillAppear(bool animated)
{
    // lookingMember() gives null when no profile was opened or the member has left the list since,
    // so an ordinary appearance changes nothing.
    RelationListViewController::viewWillAppear(animated);
    // The profile page clears the flag on the shared member when the reminder ends there.
    auto member = lookingMember();
    if (member && !member->isInMyReminderForSignin) {
        removeEntry(member);
        freshViewWithConnectError(false);
    }
}

void OnlineAlterViewController::getOnlineAlterData()
{
    // No request means no reply to close the waiting view that viewDidLoad opened, so it is closed
    // here.
    if (!signedIn())
        return closeWaitingAlertView();
    auto request = RelationRequests::reminders(RelationRequester::current());
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void OnlineAlterViewController::getOnlineAlterDataReturn(const kit::Value& value)
{
    doneLoadingTableViewData();
    auto reply = RelationMembersReply::reminders(value);
    // A retcode of 0 or below leaves the present rows as they are; only the redraw follows.
    if (reply.retcode > 0) {
        m_entriesList.clear();
        if (reply.count != 0)
            m_entriesList = std::move(reply.members);
        else
            showEndOfListTip("onlineAlter_result_empty");
    }
    freshViewWithConnectError(false);
}

void OnlineAlterViewController::getOnlineAlterDataFailed(const std::string& error)
{
    showFailureTip(error);
    freshViewWithConnectError(true);
}

void OnlineAlterViewController::reloadTableViewDataSource()
{
    // The old request is stopped first, so a late reply to it cannot land on top of the new one.
    cancelAllActions();
    getOnlineAlterData();
}

void OnlineAlterViewController::layoutCell(UserInfoCell& cell)
{
    cell.setType(kReminderRowStyle);
    cell.createLayout();
    cell.sendFate()->setAutoresizingMask(kit::ui::AutoresizingMask::None);
}

RelationListViewController::Removal OnlineAlterViewController::removal() const
{
    return { "more_online_hintCanle", "more_online_cancelalter", "more_online_cancelalter_fail",
        &RelationRequests::endReminder };
}

} // namespace zelmora
