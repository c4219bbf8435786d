#include "App/BuiltScreens.h"

#include "App/ScreenRegistry.h"
#include "More/MoreScreens.h"

namespace zelmora {

// Each feature adds the call that registers its screens here as it is built.
void registerBuiltScreens(ScreenRegistry& registry)
{
    registerMoreScreens(registry);
}

} // namespace zelmora
