/*
 * Runs the base start first, then reloads the table if there is one.
 */
#include "Profile/PersonalEmptyController.h"

#include "kit/ui/TableView.h"

namespace zelmora {

void PersonalEmptyController::startWork()
{
    PersonalSwitchController::startWork();
    if (auto tableView = table())
        tableView->reloadData();
}

} // namespace zelmora
