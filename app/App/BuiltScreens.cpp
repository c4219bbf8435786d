#include "App/BuiltScreens.h"

#include "Account/SignInScreens.h"
#include "App/ScreenRegistry.h"
#include "Fate/FateScreens.h"
#include "More/MoreScreens.h"

namespace zelmora {

// Each feature adds the call that registers its screens here as it is built.
void registerBuiltScreens(ScreenRegistry& registry)
{
    registerSignInScreens(registry);
    registerMoreScreens(registry);
    registerFateScreens(registry);
}

} // namespace zelmora
