/*
 * Adds a console command that passes the answer to a waiting store payment on to the device
 * events.
 */
#include "kit/testing/StoreCommands.h"

#include "kit/services/DeviceEvents.h"
#include "kit/testing/Console.h"

namespace kit::testing {

void addStoreCommands(Console& console)
{
    console.addCommand("store", "store approve|decline|cancel [id]   answer the store's waiting payment",
        [](const std::vector<std::string>& arguments, UiDriver&) -> Status {
            if (arguments.empty() || arguments.size() > 2)
                return makeError("store: approve, decline or cancel, and an optional transaction");
            // The first word is not checked here: it goes on as typed, and the status that comes
            // back is the command's result.
            return services::DeviceEvents::answerStore(arguments.front(),
                arguments.size() == 2 ? arguments[1] : std::string());
        });
}

} // namespace kit::testing
