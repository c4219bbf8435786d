// zelmora-devservice: the local stand-in of the service. Prints one JSON line with the addresses it
// took on standard output, then serves until SIGINT or SIGTERM.

#include "tools/devservice/DevService.h"

#include "kit/foundation/Log.h"

#include <csignal>
#include <cstdio>
#include <iostream>

namespace {

int waitForStopSignal(const sigset_t& signals)
{
    int signal = 0;
    sigwait(&signals, &signal);
    return signal;
}

} // namespace

int main(int argc, char** argv)
{
    auto parsed = devservice::DevServiceOptions::parse(argc, argv);
    if (parsed.isError()) {
        std::fprintf(stderr, "zelmora-devservice: %s\n\n%s", parsed.error().message.c_str(),
            devservice::DevServiceOptions::helpText().c_str());
        return 2;
    }
    if (!parsed.value()) {
        std::cout << devservice::DevServiceOptions::helpText();
        return 0;
    }
    // Blocked before any server thread starts, so that every thread inherits the mask and the
    // signals reach only the sigwait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    auto service = devservice::DevService::start(std::move(*parsed.value()));
    if (service.isError()) {
        std::fprintf(stderr, "zelmora-devservice: %s\n", service.error().message.c_str());
        return 1;
    }
    std::cout << service.value()->readyLine() << std::endl;
    const auto& options = service.value()->options();
    kit::log::info("serving; sign in as " + options.demoAccount + " with the password " + options.demoPassword);
    waitForStopSignal(signals);
    service.value()->stop();
    return 0;
}
