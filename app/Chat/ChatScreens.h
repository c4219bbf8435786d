#pragma once

namespace zelmora {

class ScreenRegistry;

// The chat feature's screens: "ChatViewController" (`setCurUser:` from the request's member, or the
// stored chat friend with the request's member id).
void registerChatScreens(ScreenRegistry& registry);

} // namespace zelmora
