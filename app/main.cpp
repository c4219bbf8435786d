// The zelmora program: the phone client on our own platform layer. It starts the application with
// ZelmoraAppDelegate and runs the main run loop until it is told to stop (SIGINT or SIGTERM). With
// --console, commands on standard input drive the application's key window and its view tree is
// printed after each, so a person or a script can use the application from a terminal.

#include "App/BuiltScreens.h"
#include "App/LaunchArguments.h"
#include "App/ZelmoraAppDelegate.h"
#include "Connect/ServiceHosts.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/ScreenRegistry.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/testing/Console.h"
#include "kit/testing/PickerCommands.h"
#include "kit/testing/StoreCommands.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace {

// Takes a flag out of the arguments; answers whether it was there.
bool takeFlag(std::vector<std::string>& arguments, const std::string& flag)
{
    auto found = std::find(arguments.begin(), arguments.end(), flag);
    if (found == arguments.end())
        return false;
    arguments.erase(found);
    return true;
}

std::string usage()
{
    return zelmora::LaunchArguments::usage()
        + "  --console               drive the application from standard input (type help for the commands)\n";
}

int fail(const std::string& message)
{
    std::cerr << "zelmora: " << message << "\n" << usage();
    return 2;
}

// Stops the main run loop when the process is asked to stop.
void stopOnSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr); // Before any thread starts, so all inherit it.
    std::thread([signals] {
        int received = 0;
        sigwait(&signals, &received);
        kit::RunLoop::main().post([] { kit::RunLoop::main().stop(); });
    }).detach();
}

// Background threads (image decoding, the network, the console's reader) may still be at work: the
// process ends without destroying the statics they use, after the delegate has heard of the end.
[[noreturn]] void endProcess()
{
    kit::ui::Application::sharedApplication().terminate();
    std::cout.flush();
    std::cerr.flush();
    std::quick_exit(0);
}

// Opens screens by their registered names, so that a screen whose way in belongs to a part of the
// application not built yet can still be reached from the terminal.
void addOpenCommand(kit::testing::Console& console)
{
    console.addCommand("open",
        "open <screen> [member]  push the screen of that class name (about that member id), over the tab bar",
        [](const std::vector<std::string>& arguments, kit::testing::UiDriver& driver) -> kit::Status {
            if (arguments.empty() || arguments.size() > 2)
                return kit::makeError("open: name one screen");
            zelmora::ScreenRequest request(arguments.front());
            if (arguments.size() == 2) {
                auto member = kit::longLongValueOfText(arguments[1]);
                if (member <= 0 || member > UINT32_MAX)
                    return kit::makeError("open: the member id must be a positive number");
                request.memberId = static_cast<uint32_t>(member);
            }
            auto screen = zelmora::ScreenRegistry::shared().makeScreen(request);
            if (!screen)
                return kit::makeError("open: no screen \"" + arguments.front() + "\" in this build");
            auto navigation = driver.visibleNavigationController();
            if (!navigation)
                return kit::makeError("open: no navigation on screen");
            screen->setHidesBottomBarWhenPushed(true); // All of it in sight, as most pushed screens are.
            navigation->pushViewController(std::move(screen), true);
            return kit::ok();
        });
}

// Follows a jump code as a notification or a web page would, with its optional parameter.
void addJumpCommand(kit::testing::Console& console)
{
    console.addCommand("jump", "jump <code> [value]   follow the jump code, as a pushed notice does",
        [](const std::vector<std::string>& arguments, kit::testing::UiDriver&) -> kit::Status {
            const bool codeOk = !arguments.empty() && !arguments.front().empty() && arguments.front().size() <= 6
                && arguments.front().find_first_not_of("0123456789") == std::string::npos;
            if (!codeOk || arguments.size() > 2)
                return kit::makeError("jump: give a code and at most one value");
            auto frame = zelmora::AppDelegateServices::current();
            if (!frame)
                return kit::makeError("jump: no application frame");
            std::optional<std::string> value;
            if (arguments.size() == 2)
                value = arguments[1];
            frame->gotoView(std::stoi(arguments.front()), value);
            return kit::ok();
        });
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    bool console = takeFlag(arguments, "--console");
    auto launch = zelmora::LaunchArguments::take(arguments);
    if (launch.isError())
        return fail(launch.error().message);
    if (launch.value().help) {
        std::cout << usage();
        return 0;
    }
    if (auto hosts = zelmora::ServiceHosts::configure(arguments); hosts.isError())
        return fail(hosts.error().message);
    if (!arguments.empty())
        return fail("unknown option " + arguments.front());

    stopOnSignals();
    launch.value().applyPlatformSettings();
    zelmora::registerBuiltScreens(zelmora::ScreenRegistry::shared());
    launch.value().launch(zelmora::ZelmoraAppDelegate::create());
    kit::log::info("zelmora: started");
    if (console) {
        kit::testing::Console front;
        addOpenCommand(front);
        addJumpCommand(front);
        kit::testing::addStoreCommands(front);
        kit::testing::addPickerCommands(front);
        front.runBesideMainLoop(std::cin, std::cout);
    } else {
        kit::RunLoop::main().run();
    }
    endProcess();
}
