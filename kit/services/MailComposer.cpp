/*
 * Fills in one mail per composer and closes it with a single result. The sending ability and the
 * outbox are shared by all composers through one static state, which outlives each composer until
 * reset() replaces it.
 */
#include "kit/services/MailComposer.h"

namespace kit::services {

namespace {

struct MailState {
    bool canSend = true;
    std::vector<ComposedMail> outbox;
};

MailState& mailState()
{
    static MailState mail;
    return mail;
}

} // namespace

std::shared_ptr<MailComposer> MailComposer::create() { return std::make_shared<MailComposer>(Private {}); }

bool MailComposer::canSendMail()
{
    return mailState().canSend;
}
void MailComposer::setCanSendMail(bool canSend)
{
    mailState().canSend = canSend;
}

void MailComposer::setMessageBody(std::string_view body, bool isHTML)
{
    m_mail.body = body;
    m_mail.isHTML = isHTML;
}

void MailComposer::addAttachmentData(std::string data, std::string_view mimeType, std::string_view fileName)
{
    m_mail.attachments.push_back({ std::move(data), std::string(mimeType), std::string(fileName) });
}

void MailComposer::finishWithResult(MailComposeResult result)
{
    // Later results are ignored, so a mail cannot enter the outbox twice.
    if (m_finished)
        return;
    m_finished = true;
    // Recorded before the delegate is told, so a delegate reading outbox() already finds this
    // mail. The entry is a copy, and later setters do not alter it.
    if (result == MailComposeResult::Sent)
        mailState().outbox.push_back(m_mail);
    auto keepAlive = sharedSelf<MailComposer>(); // The delegate usually dismisses and drops the composer.
    if (auto delegate = m_delegate.lock())
        delegate->mailComposeControllerDidFinishWithResult(*this, result);
}

std::vector<ComposedMail> MailComposer::outbox()
{
    return mailState().outbox;
}
void MailComposer::reset()
{
    mailState() = MailState {};
}

} // namespace kit::services
