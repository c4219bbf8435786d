#pragma once

// The mail reading screen as the mail lists reach it: made through the registry as
// "MailReadViewController", then given the mail it shows before it is pushed. The mail is the
// list's own row, so what the reader changes on it (replied, voice) shows in the list.

#include <memory>

namespace zelmora {

class Mail;

class MailReadScreen {
public:
    virtual ~MailReadScreen() = default;
    virtual void showMailInfo(std::shared_ptr<Mail> mail) = 0;
};

} // namespace zelmora
