/*
 * Closes a text message with one result, keeping the sending ability and the outbox in a static
 * state shared by all composers. A sent message is copied to the outbox first, and the delegate
 * hears of it afterwards.
 */
#include "kit/services/MessageComposer.h"

namespace kit::services {

namespace {

struct MessageState {
    bool canSend = true;
    std::vector<ComposedMessage> outbox;
};

MessageState& messageState()
{
    static MessageState messages;
    return messages;
}

} // namespace

std::shared_ptr<MessageComposer> MessageComposer::create() { return std::make_shared<MessageComposer>(Private {}); }

bool MessageComposer::canSendText()
{
    return messageState().canSend;
}
void MessageComposer::setCanSendText(bool canSend)
{
    messageState().canSend = canSend;
}

void MessageComposer::finishWithResult(MessageComposeResult result)
{
    if (m_finished)
        return;
    // Set ahead of the callback, so a delegate that finishes the composer again changes nothing.
    m_finished = true;
    if (result == MessageComposeResult::Sent)
        messageState().outbox.push_back(m_message);
    // Holds the composer until the callback returns, even if the delegate drops the last other
    // reference.
    auto keepAlive = sharedSelf<MessageComposer>();
    if (auto delegate = m_delegate.lock())
        delegate->messageComposeViewControllerDidFinishWithResult(*this, result);
}

std::vector<ComposedMessage> MessageComposer::outbox()
{
    return messageState().outbox;
}
void MessageComposer::reset()
{
    messageState() = MessageState {};
}

} // namespace kit::services
