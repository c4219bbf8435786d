/*
 * Loads the blocked members in one request and fills the shared relation list with them. The base
 * class draws the rows, asks before a removal and sends it; this class supplies the requests, the
 * texts and the row layout. Loading starts in viewDidLoad and again on each pull-down, and both
 * outcomes end with a redraw.
 */
#include "Relations/ProhibitPersonController.h"

#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/UserInfoCell.h"
#include "Relations/RelationMembersReply.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"

namespace zelmora {

std::shared_ptr<ProhibitPersonController> ProhibitPersonController::create()
{
    return std::make_shared<ProhibitPersonController>();
}

ProhibitPersonController::ProhibitPersonController()
{
    setTitle(kit::localized("more_prohibit"));
    setAdTag(kProhibitAdTag);
}

void ProhibitPersonController::viewDidLoad()
{
    RelationListViewController::viewDidLoad();
    showWaitingView(std::nullopt);
    getProhibitData();
}

void ProhibitPersonController::getProhibitData()
{
    // Signed out, no reply will come to close the waiting view, so it is closed at once.
    if (!signedIn())
        return closeWaitingAlertView();
    auto request = RelationRequests::blacklist(RelationRequester::current());
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void ProhibitPersonController::getProhibitDataReturn(const kit::Value& value)
{
    doneLoadingTableViewData();
    auto reply = RelationMembersReply::blacklist(value);
    if (reply.retcode > 0) {
        // Cleared before the reply's members are added, so a refresh replaces the rows instead of
        // repeating them. A retcode of 0 or below skips this and keeps the old rows.
        m_entriesList.clear();
        if (reply.count != 0)
            RelationMembersReply::addMembers(m_entriesList, reply.members);
        else
            showEndOfListTip("focus_result_empty");
    }
    freshViewWithConnectError(false);
}

void ProhibitPersonController::getProhibitDataFailed(const std::string& error)
{
    stopWaitingProcess();
    showFailureTip(error);
    freshViewWithConnectError(true);
}

void ProhibitPersonController::reloadTableViewDataSource()
{
    // Empties the queue first, so that an earlier reply cannot arrive after the refresh has begun.
    cancelAllActions();
    getProhibitData();
}

void ProhibitPersonController::layoutCell(UserInfoCell& cell)
{
    cell.setType(0);
    cell.setIsProhibit(true);
    cell.createLayout();
    cell.sendFate()->setAutoresizingMask(kit::ui::AutoresizingMask::None);
}

RelationListViewController::Removal ProhibitPersonController::removal() const
{
    // The sheet title, the success text, the failure text and the request, in the order the base
    // class reads them.
    return { "more_prohibit_cancelProhibit", "mail_sender_unblock_ok", "mail_sender_unblock_failed",
        &RelationRequests::unblock };
}

} // namespace zelmora
