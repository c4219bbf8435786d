#include "kit/testing/MotionCommands.h"

#include "kit/services/MotionManager.h"
#include "kit/testing/Console.h"

namespace kit::testing {

namespace {

constexpr double kJoltG = 2.5;

} // namespace

void addMotionCommands(Console& console)
{
    console.addCommand("shake", "shake                 shake the phone (a jolt along its x axis)",
        [](const std::vector<std::string>& arguments, UiDriver&) -> Status {
            if (!arguments.empty())
                return makeError("shake: takes no value");
            services::MotionManager::injectSample({ kJoltG, 0, 0 });
            return ok();
        });
}

} // namespace kit::testing
