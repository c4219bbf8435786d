/*
 * Shows a mail or message draft as a page with two buttons and reports the button pressed to the
 * composer model. The first appearance builds the page through showDraft(), which takes its text
 * from the subclass's draftText(). A button press goes to the subclass's finish(), which turns the
 * flag into that model's own result value.
 */
#include "kit/services/ComposeViewController.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"

namespace kit::services {

void ComposeViewController::showDraft()
{
    auto page = ui::ViewController::create();
    auto root = page->view();
    root->setBackgroundColor(ui::Color::whiteColor());
    // Leaves a margin of 8 on each side: a view 320 wide gets a label 304 wide.
    auto draft = ui::Label::create({ 8, 8, root->bounds().width() - 16, root->bounds().height() - 16 });
    draft->setNumberOfLines(0);
    draft->setText(draftText());
    root->addSubview(draft);
    // The handlers hold the controller weakly because they belong to buttons on a page it shows; a
    // strong capture would tie the two in a cycle. A press after the controller is gone does
    // nothing.
    auto button = [weak = weakSelf<ComposeViewController>()](const char* title, bool send) {
        return ui::BarButtonItem::create(title, ui::BarButtonItemStyle::Plain, [weak, send](ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->finish(send);
        });
    };
    page->navigationItem()->setLeftBarButtonItem(button("Cancel", false));
    page->navigationItem()->setRightBarButtonItem(button("Send", true));
    setViewControllers({ page });
}

std::shared_ptr<MailComposeViewController> MailComposeViewController::create()
{
    return std::make_shared<MailComposeViewController>();
}

void MailComposeViewController::viewWillAppear(bool animated)
{
    // The page is built before the base class handles the appearance. A later appearance finds it
    // in place and keeps it, so changes made to the mail since then are not shown.
    if (viewControllers().empty())
        showDraft(); // The draft is complete once the caller presents it.
    NavigationController::viewWillAppear(animated);
}

std::string MailComposeViewController::draftText() const
{
    const auto& mail = m_composer->mail();
    // An empty subject adds no blank first line; subject "Hi" and body "Bye" give two lines.
    std::string text = mail.subject.empty() ? mail.body : mail.subject + "\n" + mail.body;
    for (const auto& attachment : mail.attachments)
        text += "\n[" + attachment.fileName + ", " + attachment.mimeType + "]";
    return text;
}

void MailComposeViewController::finish(bool send)
{
    m_composer->finishWithResult(send ? MailComposeResult::Sent : MailComposeResult::Cancelled);
}

std::shared_ptr<MessageComposeViewController> MessageComposeViewController::create()
{
    return std::make_shared<MessageComposeViewController>();
}

void MessageComposeViewController::viewWillAppear(bool animated)
{
    if (viewControllers().empty())
        showDraft();
    NavigationController::viewWillAppear(animated);
}

std::string MessageComposeViewController::draftText() const
{
    return m_composer->message().body;
}

void MessageComposeViewController::finish(bool send)
{
    m_composer->finishWithResult(send ? MessageComposeResult::Sent : MessageComposeResult::Cancelled);
}

} // namespace kit::services
