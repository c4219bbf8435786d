#pragma once

// The screens of the features, by the system's class name. Each feature registers a factory for
// the screens it builds (App/BuiltScreens.cpp is the one place that calls them at start-up); the
// frame and the features ask for a screen with a ScreenRequest. Until a feature is built its jump
// codes open nothing (logged) and its tab shows a placeholder (App/PlaceholderScreen.h).
// Main thread only.

#include "Handoff/ScreenRequest.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit::ui {
class ViewController;
}

namespace zelmora {

class ScreenRegistry {
public:
    using Factory = std::function<std::shared_ptr<kit::ui::ViewController>(const ScreenRequest&)>;

    static ScreenRegistry& shared();
    // Forgets every factory (tests).
    static void resetShared();

    // A later registration for the same name replaces the earlier one.
    void registerScreen(std::string screen, Factory factory);
    bool hasScreen(std::string_view screen) const;
    // Every registered name, in order.
    std::vector<std::string> screenNames() const;

    // The screen built for the request, or null when no feature has registered it.
    std::shared_ptr<kit::ui::ViewController> makeScreen(const ScreenRequest& request) const;

private:
    std::map<std::string, Factory, std::less<>> m_factories;
};

} // namespace zelmora
