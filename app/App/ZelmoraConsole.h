#pragma once

// The console of the zelmora program: the platform console's commands plus the application's own
// (open a screen by name, list the screens, picture them all, follow a jump code, answer the store
// and the photo picker), run beside the main run loop on standard input and output.

#include "Handoff/ScreenRequest.h"
#include "kit/testing/Console.h"

#include <iosfwd>

namespace zelmora {

class ZelmoraConsole {
public:
    static constexpr const char* prompt = "zelmora> ";

    ZelmoraConsole();

    // Until "quit", the end of the input or a stop of the main run loop.
    void run(std::istream& in, std::ostream& out);

    // Shows the registered screen: pushed over the tab bar, as most screens are; a visitor has no
    // tab bar, so there it comes up modally in a navigation of its own, which `back` dismisses.
    static kit::Status show(const ScreenRequest& request, kit::testing::UiDriver& driver);

private:
    void addOpenCommand();
    void addScreensCommand();
    void addGalleryCommand();
    void addJumpCommand();

    kit::testing::Console m_console;
};

} // namespace zelmora
