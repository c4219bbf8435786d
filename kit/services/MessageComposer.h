#pragma once

// The platform's text-message compose screen, as a model: recipients and body, and the result the
// person chooses. Like MailComposer, the view layer presents it, tests and the console choose, and
// a "sent" message is recorded in the outbox only.

#include "kit/foundation/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit::services {

enum class MessageComposeResult { Cancelled, Sent, Failed };

struct ComposedMessage {
    std::vector<std::string> recipients;
    std::string body;
    bool operator==(const ComposedMessage&) const = default;
};

class MessageComposer;

class MessageComposeDelegate {
public:
    virtual ~MessageComposeDelegate() = default;
    virtual void messageComposeViewControllerDidFinishWithResult(MessageComposer& composer, MessageComposeResult result) = 0;
};

class MessageComposer final : public Object {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<MessageComposer> create();
    explicit MessageComposer(Private) { }

    // Whether the device can send text messages.
    static bool canSendText();
    static void setCanSendText(bool canSend);

    void setRecipients(std::vector<std::string> recipients) { m_message.recipients = std::move(recipients); }
    void setBody(std::string_view body) { m_message.body = body; }
    const ComposedMessage& message() const { return m_message; }

    void setMessageComposeDelegate(std::weak_ptr<MessageComposeDelegate> delegate) { m_delegate = std::move(delegate); }

    // The person's choice: Sent puts the message in the outbox. Only the first choice counts.
    void finishWithResult(MessageComposeResult result);
    bool isFinished() const { return m_finished; }

    static std::vector<ComposedMessage> outbox();
    // Can send, empty outbox (tests).
    static void reset();

private:
    ComposedMessage m_message;
    std::weak_ptr<MessageComposeDelegate> m_delegate;
    bool m_finished = false;
};

} // namespace kit::services
