#pragma once

// The messages that wait for work started under their id (a clip or photo fetched or sent, an
// animated image loaded), so that an outcome reported by id reaches exactly the messages the work
// was started for: never another row that happens to share the id, or that has none. Held weakly:
// a message the screen let go of waits for nothing. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class ChatMessage;

class PendingChatMessages {
public:
    // Waits under the message's id as it is now.
    void add(const std::shared_ptr<ChatMessage>& message);
    // The messages still waiting under `id`; they go on waiting.
    std::vector<std::shared_ptr<ChatMessage>> waiting(const std::string& id) const;
    // The messages waiting under `id`; they stop waiting.
    std::vector<std::shared_ptr<ChatMessage>> take(const std::string& id);

private:
    std::map<std::string, std::vector<std::weak_ptr<ChatMessage>>> m_waiting;
};

} // namespace zelmora
