/*
 * Looks up the hub through a registered accessor.
 */
#include "Handoff/ChatHub.h"

#include <utility>

namespace zelmora {

namespace {

ChatHub::Provider& provider()
{
    static ChatHub::Provider accessor;
    return accessor;
}

} // namespace

void ChatHub::setProvider(Provider accessor)
{
    provider() = std::move(accessor);
}

std::shared_ptr<ChatHub> ChatHub::sharedInstance()
{
    // The accessor runs on each call and nothing is cached here, so the hub's lifetime is its
    // provider's concern.
    return provider() ? provider()() : nullptr;
}

} // namespace zelmora
