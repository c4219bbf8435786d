/*
 * Registers the recommended-applications screen by name and sets the factories behind two hand-off
 * interfaces, so that other code can open them without naming the concrete classes; nothing is
 * built until a factory runs.
 */
#include "Promotion/ShareScreens.h"

#include "Handoff/MessengerShareSheet.h"
#include "Handoff/ScreenRegistry.h"
#include "Handoff/ShareService.h"
#include "Promotion/AppsViewController.h"
#include "Promotion/ShareManager.h"
#include "Promotion/ShareSheetHandoff.h"

namespace zelmora {

void registerShareScreens(ScreenRegistry& registry)
{
    registry.registerScreen("AppsViewController", [](const ScreenRequest&) { return AppsViewController::init(); });
    ShareService::setFactory([] { return ShareManager::create(); });
    MessengerShareSheet::setFactory(&ShareSheetHandoff::make);
}

} // namespace zelmora
