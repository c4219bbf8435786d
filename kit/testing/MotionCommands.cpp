/*
 * Adds a console command that injects one shake into the motion manager; any argument is refused
 * before that, so a mistyped command moves nothing.
 */
#include "kit/testing/MotionCommands.h"

#include "kit/services/MotionManager.h"
#include "kit/testing/Console.h"

namespace kit::testing {

void addMotionCommands(Console& console)
{
    console.addCommand("shake", "shake                 shake the phone (a jolt along its x axis)",
        [](const std::vector<std::string>& arguments, UiDriver&) -> Status {
            if (!arguments.empty())
                return makeError("shake: takes no value");
            services::MotionManager::injectShake();
            return ok();
        });
}

} // namespace kit::testing
