/*
 * Maps each id to weak references, so waiting never keeps a message alive; `waiting` locks those
 * that still live, and `take` does the same before forgetting the id.
 */
#include "Chat/PendingChatMessages.h"

#include "Modal/ChatMessage.h"

#include <algorithm>

namespace zelmora {

void PendingChatMessages::add(const std::shared_ptr<ChatMessage>& message)
{
    auto& messages = m_waiting[message->msgId];
    // Expired references are removed only here and only for this id; `waiting` merely passes over
    // them. `message` must not be null, as its id is read above.
    std::erase_if(messages, [](const auto& weak) { return weak.expired(); });
    bool already =
        std::any_of(messages.begin(), messages.end(), [&](const auto& weak) { return weak.lock() == message; });
    if (!already)
        messages.push_back(message);
}

std::vector<std::shared_ptr<ChatMessage>> PendingChatMessages::waiting(const std::string& id) const
{
    std::vector<std::shared_ptr<ChatMessage>> messages;
    if (auto found = m_waiting.find(id); found != m_waiting.end()) {
        for (const auto& weak : found->second) {
            if (auto message = weak.lock())
                messages.push_back(std::move(message));
        }
    }
    return messages;
}

std::vector<std::shared_ptr<ChatMessage>> PendingChatMessages::take(const std::string& id)
{
    auto messages = waiting(id);
    m_waiting.erase(id);
    return messages;
}

} // namespace zelmora
