#include "kit/services/MessageComposer.h"

namespace kit::services {

namespace {

struct MessageState {
    bool canSend = true;
    std::vector<ComposedMessage> outbox;
};

MessageState& state()
{
    static MessageState messages;
    return messages;
}

} // namespace

std::shared_ptr<MessageComposer> MessageComposer::create() { return std::make_shared<MessageComposer>(Private {}); }

bool MessageComposer::canSendText() { return state().canSend; }
void MessageComposer::setCanSendText(bool canSend) { state().canSend = canSend; }

void MessageComposer::finishWithResult(MessageComposeResult result)
{
    if (m_finished)
        return;
    m_finished = true;
    if (result == MessageComposeResult::Sent)
        state().outbox.push_back(m_message);
    auto keepAlive = sharedSelf<MessageComposer>();
    if (auto delegate = m_delegate.lock())
        delegate->messageComposeViewControllerDidFinishWithResult(*this, result);
}

std::vector<ComposedMessage> MessageComposer::outbox() { return state().outbox; }
void MessageComposer::reset() { state() = MessageState {}; }

} // namespace kit::services
