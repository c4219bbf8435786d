/*
 * Finds the services by casting the shared application's delegate, giving null when its class does
 * not implement them.
 */
#include "Handoff/AppDelegateServices.h"

#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"

namespace zelmora {

std::shared_ptr<AppDelegateServices> AppDelegateServices::current()
{
    return std::dynamic_pointer_cast<AppDelegateServices>(kit::ui::Application::sharedApplication().delegate());
}

} // namespace zelmora
