#pragma once

// The platform's mail compose screen, as a model: recipients, subject, body and attachments, and
// the result the person chooses (cancel, save, send, or a failure). The view layer presents it
// like any screen; tests and the console make the choice with finishWithResult(). A "sent" mail is
// recorded in the outbox and goes nowhere.

#include "kit/foundation/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit::services {

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

struct MailAttachment {
    std::string data;
    std::string mimeType;
    std::string fileName;
    bool operator==(const MailAttachment&) const = default;
};

struct ComposedMail {
    std::vector<std::string> toRecipients;
    std::vector<std::string> ccRecipients;
    std::vector<std::string> bccRecipients;
    std::string subject;
    std::string body;
    bool isHTML = false;
    std::vector<MailAttachment> attachments;
    bool operator==(const ComposedMail&) const = default;
};

class MailComposer;

class MailComposeDelegate {
public:
    virtual ~MailComposeDelegate() = default;
    virtual void mailComposeControllerDidFinishWithResult(MailComposer& composer, MailComposeResult result) = 0;
};

class MailComposer final : public Object {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<MailComposer> create();
    explicit MailComposer(Private) { }

    // Whether the device has a mail account; the platform refuses to compose without one.
    static bool canSendMail();
    static void setCanSendMail(bool canSend);

    void setToRecipients(std::vector<std::string> recipients) { m_mail.toRecipients = std::move(recipients); }
    void setCcRecipients(std::vector<std::string> recipients) { m_mail.ccRecipients = std::move(recipients); }
    void setBccRecipients(std::vector<std::string> recipients) { m_mail.bccRecipients = std::move(recipients); }
    void setSubject(std::string_view subject) { m_mail.subject = subject; }
    void setMessageBody(std::string_view body, bool isHTML);
    void addAttachmentData(std::string data, std::string_view mimeType, std::string_view fileName);
    const ComposedMail& mail() const { return m_mail; }

    void setMailComposeDelegate(std::weak_ptr<MailComposeDelegate> delegate) { m_delegate = std::move(delegate); }

    // The person's choice: Sent puts the mail in the outbox. Only the first choice counts.
    void finishWithResult(MailComposeResult result);
    bool isFinished() const { return m_finished; }

    static std::vector<ComposedMail> outbox();
    // Can send, empty outbox (tests).
    static void reset();

private:
    ComposedMail m_mail;
    std::weak_ptr<MailComposeDelegate> m_delegate;
    bool m_finished = false;
};

} // namespace kit::services
