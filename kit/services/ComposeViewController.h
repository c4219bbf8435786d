#pragma once

// The screens of the platform's mail and text-message composers: a navigation presented modally
// over the model it shows (MailComposer or MessageComposer), whose page shows the draft, with the
// two bar buttons a person ends it with, "Cancel" and "Send". A failure comes only through the model.

#include "kit/services/MailComposer.h"
#include "kit/services/MessageComposer.h"
#include "kit/ui/NavigationController.h"

#include <functional>
#include <memory>
#include <string>

namespace kit::services {

class ComposeViewController : public kit::ui::NavigationController {
protected:
    // Puts up the page of the draft, once the caller has written it.
    void showDraft();

    virtual std::string draftText() const = 0;
    virtual void finish(bool send) = 0;
};

class MailComposeViewController final : public ComposeViewController {
public:
    static std::shared_ptr<MailComposeViewController> create();
    const std::shared_ptr<MailComposer>& composer() const { return m_composer; }
    void viewWillAppear(bool animated) override;

private:
    std::string draftText() const override;
    void finish(bool send) override;

    std::shared_ptr<MailComposer> m_composer = MailComposer::create();
};

class MessageComposeViewController final : public ComposeViewController {
public:
    static std::shared_ptr<MessageComposeViewController> create();
    const std::shared_ptr<MessageComposer>& composer() const { return m_composer; }
    void viewWillAppear(bool animated) override;

private:
    std::string draftText() const override;
    void finish(bool send) override;

    std::shared_ptr<MessageComposer> m_composer = MessageComposer::create();
};

} // namespace kit::services
