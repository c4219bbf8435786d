/*
 * Plugs a page into its host's shared table and takes it out again. The host is looked up afresh
 * on each call, so once it has gone startWork(), stopWork() and the scroll handlers do nothing.
 */
#include "Parent/PersonalSwitchController.h"

#include "Parent/PersonalSwitchHost.h"

#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

PersonalSwitchController::PersonalSwitchController(std::weak_ptr<PersonalSwitchHost> personalViewController)
    : m_personalViewController(std::move(personalViewController))
{
}

std::shared_ptr<kit::ui::TableView> PersonalSwitchController::table() const
{
    auto host = personalViewController();
    return host ? host->tableView() : nullptr;
}

void PersonalSwitchController::startWork()
{
    auto tableView = table();
    if (!tableView)
        return;
    tableView->setDelegate(weakSelf<PersonalSwitchController>());
    tableView->setDataSource(weakSelf<PersonalSwitchController>());
}

// Clears the table's delegate and data source whichever page holds them, so it must run before the
// next page's startWork(); run after it, it would cut off the page just started.
void PersonalSwitchController::stopWork()
{
    auto tableView = table();
    if (!tableView)
        return;
    tableView->setDelegate({});
    tableView->setDataSource({});
}

std::shared_ptr<kit::ui::TableViewCell> PersonalSwitchController::cellForRowAtIndexPath(kit::ui::TableView&,
    kit::ui::IndexPath)
{
    // Goes with the base's zero rows; a subclass that returns rows must override this as well.
    return nullptr;
}

void PersonalSwitchController::scrollViewDidScroll(kit::ui::ScrollView&)
{
    if (auto host = personalViewController())
        host->updateImg();
}

void PersonalSwitchController::scrollViewDidEndDragging(kit::ui::ScrollView&, bool)
{
    if (auto host = personalViewController())
        host->personalTableDidEndDragging();
}

} // namespace zelmora
