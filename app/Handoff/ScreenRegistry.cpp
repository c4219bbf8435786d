/*
 * Maps screen names to factories, so a screen can be opened by name; makeScreen() looks up the
 * request's name and gives the whole request to the factory found.
 */
#include "Handoff/ScreenRegistry.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/Notice.h"

namespace zelmora {

ScreenRegistry& ScreenRegistry::shared()
{
    static ScreenRegistry registry;
    return registry;
}

void ScreenRegistry::resetShared()
{
    // Empties the map in place, so references from shared() stay valid.
    shared().m_factories.clear();
}

void ScreenRegistry::registerScreen(std::string screen, Factory factory)
{
    // A second registration under the same name replaces the first.
    m_factories[std::move(screen)] = std::move(factory);
}

bool ScreenRegistry::hasScreen(std::string_view screen) const
{
    return m_factories.find(screen) != m_factories.end();
}

std::vector<std::string> ScreenRegistry::screenNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, factory] : m_factories)
        names.push_back(name);
    return names;
}

std::shared_ptr<kit::ui::ViewController> ScreenRegistry::makeScreen(const ScreenRequest& request) const
{
    auto found = m_factories.find(request.screen);
    // A name registered with an empty factory also yields null, although hasScreen() reports it.
    if (found == m_factories.end() || !found->second) {
        kit::log::notice("screen " + request.screen + " is not part of this build yet");
        return nullptr;
    }
    return found->second(request);
}

} // namespace zelmora
